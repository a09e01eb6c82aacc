// BMFont text files: every input either gives a font whose lookups are safe or none.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/gfx/BitmapFont.h"
#include "tests/fuzz/FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzEngine& fuzz = FuzzEngine::instance();
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto font = engine::BitmapFont::parse(text, fuzz.folder(), "fuzz.fnt");
    if (font) {
        if (font->pageCount() == 0 || font->lineHeight() < 0) {
            std::abort();
        }
        for (char32_t c : {U'\0', U'A', U'a', U'\u0259', U'\U0010FFFF'}) {
            if (const engine::BitmapGlyph* glyph = font->glyph(c)) {
                // Every glyph must point at a page the font holds.
                if (!font->page(glyph->page)) {
                    std::abort();
                }
            }
            (void)font->kerning(c, U'A');
        }
        (void)font->page(-1);
        (void)font->page(static_cast<int>(font->pageCount()));
    }
    fuzz.forgetCaches();
    return 0;
}
