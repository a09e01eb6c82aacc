/*
 * Turns a BMFont text file, or a picture holding a grid of characters, into glyph rectangles,
 * advances, kerning amounts and page textures that text layout looks up by code point. load()
 * resolves the name, tries the shared cache and on a miss hands the file's text and folder to
 * parse(). parse() collects the records first and loads the page textures once the whole text has
 * been read, so the order of the lines does not matter. fromCharMap() builds its font straight
 * from a texture and bypasses the cache. A font that cannot be built is reported as null.
 */
#include "engine/gfx/BitmapFont.h"

#include <charconv>
#include <map>
#include <sstream>

#include "engine/core/Backend.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/gfx/Texture.h"
#include "engine/gfx/TextureCache.h"
#include "engine/io/FileUtils.h"

namespace engine {
namespace {

// A font larger than this is not a real font but a broken or hostile file.
constexpr std::size_t kMaxGlyphs = 65536;
// Bounds both the page ids and the announced page count, so a number in the file cannot make the
// page list longer than this.
constexpr int kMaxPages = 64;

// One line of the text format: a tag followed by key=value pairs, values optionally quoted.
struct FntLine {
    std::string tag;
    // The transparent std::less<> lets a string_view key be looked up without building a string.
    std::map<std::string, std::string, std::less<>> values;

    // A missing key, a value that does not start with a number and one outside the int range all
    // give the fallback. from_chars stops at the first character that does not fit, so "12px"
    // reads as 12, and it accepts neither leading spaces nor a plus sign.
    int integer(std::string_view key, int fallback = 0) const {
        auto it = values.find(key);
        if (it == values.end()) {
            return fallback;
        }
        int value = fallback;
        const std::string& text = it->second;
        auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        return result.ec == std::errc() ? value : fallback;
    }
    // Tells an absent key from one whose value is 0, which integer() alone cannot do.
    bool has(std::string_view key) const { return values.find(key) != values.end(); }
    std::string text(std::string_view key) const {
        auto it = values.find(key);
        return it == values.end() ? std::string() : it->second;
    }
};

// For example, char id=65 x=3 gives the tag "char" and the values id "65" and x "3". A key without
// an equals sign gets an empty value, and a repeated key keeps its last value. A blank line gives
// an empty tag, which parse() ignores.
FntLine splitLine(const std::string& line) {
    FntLine out;
    std::size_t i = 0;
    auto skipSpaces = [&] {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
            ++i;
        }
    };
    skipSpaces();
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
        ++i;
    }
    out.tag = line.substr(start, i - start);
    while (true) {
        skipSpaces();
        if (i >= line.size()) {
            break;
        }
        start = i;
        while (i < line.size() && line[i] != '=' && line[i] != ' ' && line[i] != '\t') {
            ++i;
        }
        std::string key = line.substr(start, i - start);
        std::string value;
        if (i < line.size() && line[i] == '=') {
            ++i;
            // Quotes let a value contain spaces, as font names and page files may.
            if (i < line.size() && line[i] == '"') {
                std::size_t close = line.find('"', i + 1);
                if (close == std::string::npos) {
                    // An unclosed quote takes the rest of the line. i then ends one past the
                    // line's size, which the i >= line.size() test above accepts as the end.
                    close = line.size();
                }
                value = line.substr(i + 1, close - i - 1);
                i = close + 1;
            } else {
                start = i;
                while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                    ++i;
                }
                value = line.substr(start, i - start);
            }
        }
        // A stray equals sign gives an empty key. It is dropped, but i has moved past it, so the
        // loop still advances.
        if (!key.empty()) {
            out.values[key] = value;
        }
    }
    return out;
}

// The first character fills the high 32 bits, so order matters: the pair (1, 2) gives 0x100000002
// and (2, 1) gives 0x200000001.
std::uint64_t pairKey(char32_t first, char32_t second) {
    return (static_cast<std::uint64_t>(first) << 32) | second;
}

// The backend pointer is only compared, to tell whether the font's pages were made by the backend
// now in use.
struct CachedFont {
    const Backend* backend;
    std::shared_ptr<const BitmapFont> font;
};

// Built on first use. The map shares ownership, so a cached font and its pages stay alive until
// clearCache() or a replacement, even when no label uses them.
std::unordered_map<std::string, CachedFont>& fontCache() {
    static std::unordered_map<std::string, CachedFont> cache;
    return cache;
}

}  // namespace

std::shared_ptr<const BitmapFont> BitmapFont::load(const std::string& fntFile) {
    std::string fullPath = FileUtils::instance().fullPathForFilename(fntFile);
    if (fullPath.empty()) {
        log("BitmapFont: font not found: %s", fntFile.c_str());
        return nullptr;
    }
    const Backend* backend = Director::instance().getBackend();
    auto& cache = fontCache();
    // The key is the resolved path, so two names that lead to the same file share one font. An
    // entry from another backend counts as a miss and is overwritten below.
    if (auto hit = cache.find(fullPath); hit != cache.end() && hit->second.backend == backend) {
        return hit->second.font;
    }
    std::optional<std::string> text = FileUtils::instance().readFile(fullPath);
    if (!text) {
        log("BitmapFont: cannot read %s", fullPath.c_str());
        return nullptr;
    }
    std::size_t slash = fullPath.rfind('/');
    // The folder keeps its trailing slash because parse() simply puts it before the page name:
    // "fonts/a.fnt" gives "fonts/".
    std::string folder = slash == std::string::npos ? std::string() : fullPath.substr(0, slash + 1);
    std::shared_ptr<const BitmapFont> font = parse(*text, folder, fntFile);
    // Failures are not cached, so a later call tries the file again.
    if (font) {
        cache[fullPath] = {backend, font};
    }
    return font;
}

// Lines with other tags are skipped. A bad page line, too many characters or a page that cannot be
// loaded rejects the font, while an incomplete char or kerning line only loses that entry.
std::shared_ptr<BitmapFont> BitmapFont::parse(const std::string& text, const std::string& folder,
                                              const std::string& name) {
    auto font = std::make_shared<BitmapFont>();
    bool sawCommon = false;
    int pageCount = 0;
    std::vector<std::string> pageFiles;
    std::istringstream in(text);
    std::string raw;
    while (std::getline(in, raw)) {
        FntLine line = splitLine(raw);
        if (line.tag == "info") {
            // A negative size means the same height in BMFont files; widen first so the
            // most negative int does not overflow.
            font->size_ =
                static_cast<float>(std::llabs(static_cast<long long>(line.integer("size"))));
        } else if (line.tag == "common") {
            sawCommon = true;
            font->lineHeight_ = static_cast<float>(std::max(0, line.integer("lineHeight")));
            font->base_ = static_cast<float>(line.integer("base"));
            // A missing count means one page, 0 becomes 1 and 500 becomes 64.
            pageCount = std::clamp(line.integer("pages", 1), 1, kMaxPages);
        } else if (line.tag == "page") {
            int id = line.integer("id", -1);
            std::string file = line.text("file");
            if (id < 0 || id >= kMaxPages || file.empty()) {
                log("BitmapFont: %s has a bad page line: %s", name.c_str(), raw.c_str());
                return nullptr;
            }
            // Page ids may come in any order. The list grows to fit the highest one, and gaps stay
            // empty until the check after the loop.
            if (pageFiles.size() <= static_cast<std::size_t>(id)) {
                pageFiles.resize(static_cast<std::size_t>(id) + 1);
            }
            pageFiles[static_cast<std::size_t>(id)] = file;
        } else if (line.tag == "char") {
            int id = line.integer("id", -1);
            // 0x10FFFF is the last Unicode code point. The position is required, whereas the other
            // numbers default to 0.
            if (id < 0 || id > 0x10FFFF || !line.has("x") || !line.has("y")) {
                continue;
            }
            if (font->glyphs_.size() >= kMaxGlyphs) {
                log("BitmapFont: %s has more than %zu characters", name.c_str(), kMaxGlyphs);
                return nullptr;
            }
            BitmapGlyph glyph;
            // Width and height may be 0, as for a space: the glyph then still moves the pen but
            // has no picture.
            glyph.source = Rect(static_cast<float>(std::max(0, line.integer("x"))),
                                static_cast<float>(std::max(0, line.integer("y"))),
                                static_cast<float>(std::max(0, line.integer("width"))),
                                static_cast<float>(std::max(0, line.integer("height"))));
            glyph.xOffset = static_cast<float>(line.integer("xoffset"));
            glyph.yOffset = static_cast<float>(line.integer("yoffset"));
            glyph.xAdvance = static_cast<float>(line.integer("xadvance"));
            glyph.page = line.integer("page");
            font->glyphs_[static_cast<char32_t>(id)] = glyph;
        } else if (line.tag == "kerning") {
            int first = line.integer("first", -1);
            int second = line.integer("second", -1);
            // Pairs beyond the limit are left out without rejecting the font, unlike surplus
            // characters.
            if (first >= 0 && second >= 0 && font->kernings_.size() < kMaxGlyphs) {
                font->kernings_[pairKey(static_cast<char32_t>(first),
                                        static_cast<char32_t>(second))] =
                    static_cast<float>(line.integer("amount"));
            }
        }
    }
    if (!sawCommon || pageFiles.empty() || font->glyphs_.empty()) {
        log("BitmapFont: %s is not a bitmap font in the text format", name.c_str());
        return nullptr;
    }
    // Growing to the announced count exposes pages that were never listed: pages=3 with only ids 0
    // and 1 leaves entry 2 empty, and the loop rejects the font. The max keeps listed pages beyond
    // the count.
    pageFiles.resize(std::max(pageFiles.size(), static_cast<std::size_t>(pageCount)));
    for (std::size_t i = 0; i < pageFiles.size(); ++i) {
        if (pageFiles[i].empty()) {
            log("BitmapFont: %s lacks page %zu", name.c_str(), i);
            return nullptr;
        }
        // Pages are beside the .fnt file; a page name that is not there is looked up
        // through the search folders like any picture.
        std::string beside = folder + pageFiles[i];
        std::shared_ptr<Texture> texture = FileUtils::instance().fullPathForFilename(beside).empty()
                                               ? TextureCache::instance().addImage(pageFiles[i])
                                               : TextureCache::instance().addImage(beside);
        if (!texture) {
            log("BitmapFont: %s cannot load its page %s", name.c_str(), pageFiles[i].c_str());
            return nullptr;
        }
        font->pages_.push_back(std::move(texture));
    }
    // Pages may follow the characters in the text, so page numbers can be checked only now. Every
    // glyph that remains has a page that page() can return. erase() gives the next iterator, hence
    // no increment in that branch.
    for (auto it = font->glyphs_.begin(); it != font->glyphs_.end();) {
        if (it->second.page < 0 ||
            static_cast<std::size_t>(it->second.page) >= font->pages_.size()) {
            it = font->glyphs_.erase(it);
        } else {
            ++it;
        }
    }
    // Label divides by size() to scale its text, so a missing or zero size falls back to the line
    // height.
    if (font->size_ <= 0) {
        font->size_ = font->lineHeight_;
    }
    return font;
}

// A 128 x 64 picture with 32 x 32 cells has 4 columns and 2 rows. With startChar 48 it holds
// characters 48 to 55, and index 5, character 53, has its cell at x 32, y 32.
std::shared_ptr<BitmapFont> BitmapFont::fromCharMap(std::shared_ptr<Texture> texture, int itemWidth,
                                                    int itemHeight, int startChar) {
    if (!texture || itemWidth <= 0 || itemHeight <= 0 || startChar < 0) {
        return nullptr;
    }
    Size size = texture->size();
    // Integer division ignores a partial cell at the right or bottom edge: a width of 100 with
    // 32-pixel cells gives 3 columns.
    int columns = static_cast<int>(size.width) / itemWidth;
    int rows = static_cast<int>(size.height) / itemHeight;
    if (columns <= 0 || rows <= 0) {
        return nullptr;
    }
    auto font = std::make_shared<BitmapFont>();
    font->size_ = static_cast<float>(itemHeight);
    font->lineHeight_ = static_cast<float>(itemHeight);
    font->base_ = static_cast<float>(itemHeight);
    // The size had to be read before this move. Glyphs keep their default page 0, which is this
    // texture.
    font->pages_.push_back(std::move(texture));
    long cells = std::min<long>(static_cast<long>(columns) * rows, kMaxGlyphs);
    for (long index = 0; index < cells && startChar + index <= 0x10FFFF; ++index) {
        BitmapGlyph glyph;
        glyph.source = Rect(static_cast<float>((index % columns) * itemWidth),
                            static_cast<float>((index / columns) * itemHeight),
                            static_cast<float>(itemWidth), static_cast<float>(itemHeight));
        glyph.xAdvance = static_cast<float>(itemWidth);
        font->glyphs_[static_cast<char32_t>(startChar + index)] = glyph;
    }
    return font;
}

// Fonts still held elsewhere live on; the next load() of their file parses it anew.
void BitmapFont::clearCache() {
    fontCache().clear();
}

// Null for a character the font lacks. The pointer refers into the font's own map, so the caller
// must keep the font alive while using it.
const BitmapGlyph* BitmapFont::glyph(char32_t codePoint) const {
    auto it = glyphs_.find(codePoint);
    return it == glyphs_.end() ? nullptr : &it->second;
}

// A pair that is not listed gives 0, so callers can add the result unconditionally.
float BitmapFont::kerning(char32_t first, char32_t second) const {
    if (kernings_.empty()) {
        return 0;
    }
    auto it = kernings_.find(pairKey(first, second));
    return it == kernings_.end() ? 0 : it->second;
}

const std::shared_ptr<Texture>& BitmapFont::page(int index) const {
    // The result is a reference, so an index out of range needs an empty pointer that outlives the
    // call.
    static const std::shared_ptr<Texture> none;
    if (index < 0 || static_cast<std::size_t>(index) >= pages_.size()) {
        return none;
    }
    return pages_[static_cast<std::size_t>(index)];
}

}  // namespace engine
