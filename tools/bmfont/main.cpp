// veltaro_bmfont: writes the bitmap font of phonetic transcriptions.
//
//   veltaro_bmfont FONT.ttf SIZE RRGGBB OUTDIR NAME
//
// The glyph set is printable ASCII plus the IPA letters of English transcriptions. ':' and '`'
// are drawn as the length mark and the stress mark, because the program turns those two marks
// into these ASCII characters before it shows a transcription with this font.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tools/bmfont/GlyphAtlas.h"

namespace {

constexpr std::uint32_t kIpaLetters[] = {
    0x00E6,  // æ
    0x0251,  // ɑ
    0x0252,  // ɒ
    0x0254,  // ɔ
    0x0259,  // ə
    0x025A,  // ɚ
    0x025B,  // ɛ
    0x025C,  // ɜ
    0x0261,  // ɡ
    0x026A,  // ɪ
    0x0279,  // ɹ
    0x028A,  // ʊ
    0x028C,  // ʌ
    0x0283,  // ʃ
    0x0292,  // ʒ
    0x03B8,  // θ
    0x00F0,  // ð
    0x014B,  // ŋ
    0x02D0,  // ː
    0x02C8,  // ˈ
    0x02CC,  // ˌ
};

bool parseColour(const std::string& hex, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b) {
    if (hex.size() != 6) {
        return false;
    }
    char* end = nullptr;
    const unsigned long v = std::strtoul(hex.c_str(), &end, 16);
    if (end == nullptr || *end != '\0') {
        return false;
    }
    r = static_cast<std::uint8_t>((v >> 16) & 0xFF);
    g = static_cast<std::uint8_t>((v >> 8) & 0xFF);
    b = static_cast<std::uint8_t>(v & 0xFF);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s FONT SIZE RRGGBB OUTDIR NAME\n", argv[0]);
        return 2;
    }
    const std::string fontPath = argv[1];
    const int size = std::atoi(argv[2]);
    std::uint8_t r = 0, g = 0, b = 0;
    if (size <= 0 || !parseColour(argv[3], r, g, b)) {
        std::fprintf(stderr, "bad size or colour\n");
        return 2;
    }
    const std::string outDir = argv[4];
    const std::string name = argv[5];

    if (TTF_Init() != 0) {
        std::fprintf(stderr, "TTF_Init: %s\n", TTF_GetError());
        return 1;
    }
    TTF_Font* font = TTF_OpenFont(fontPath.c_str(), size);
    if (font == nullptr) {
        std::fprintf(stderr, "cannot open %s: %s\n", fontPath.c_str(), TTF_GetError());
        TTF_Quit();
        return 1;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);

    std::vector<std::pair<std::uint32_t, std::uint32_t>> wanted;  // (id, drawn as)
    for (std::uint32_t c = 0x20; c < 0x7F; ++c) {
        std::uint32_t drawn = c;
        if (c == ':') {
            drawn = 0x02D0;
        } else if (c == '`') {
            drawn = 0x02C8;
        }
        wanted.emplace_back(c, drawn);
    }
    for (std::uint32_t c : kIpaLetters) {
        wanted.emplace_back(c, c);
    }

    int status = 0;
    {
        GlyphAtlas atlas(font, r, g, b);
        for (const auto& [id, drawn] : wanted) {
            if (!atlas.add(id, drawn)) {
                std::fprintf(stderr, "glyph U+%04X missing or page full\n", drawn);
                status = 1;
            }
        }
        const char* family = TTF_FontFaceFamilyName(font);
        if (status == 0 &&
            !atlas.write(outDir, name, family != nullptr ? family : "unknown", size)) {
            std::fprintf(stderr, "cannot write %s/%s\n", outDir.c_str(), name.c_str());
            status = 1;
        }
    }
    TTF_CloseFont(font);
    TTF_Quit();
    return status;
}
