#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Types.h"

namespace engine {

class Texture;

// One character of a bitmap font: where it sits on its page (texture pixels, y down from
// the top left) and how it is placed relative to the pen and the line's top.
struct BitmapGlyph {
    Rect source;
    float xOffset = 0;
    float yOffset = 0;
    float xAdvance = 0;
    int page = 0;
};

// A bitmap font: the BMFont text format (pages next to the .fnt file), or a character map
// (a grid of equal cells holding consecutive characters).
class BitmapFont {
  public:
    // Resolves and parses a .fnt file, loading its pages; null (and a log line naming the
    // file and the reason) when it is missing, not in the text format or its pages are
    // missing. Fonts are kept per file.
    static std::shared_ptr<const BitmapFont> load(const std::string& fntFile);
    // Parses BMFont text; page files are taken relative to `folder`. `name` names the
    // font in log lines.
    static std::shared_ptr<BitmapFont> parse(const std::string& text, const std::string& folder,
                                             const std::string& name);
    // Cells of itemWidth × itemHeight, left to right and top to bottom, from startChar on.
    static std::shared_ptr<BitmapFont> fromCharMap(std::shared_ptr<Texture> texture, int itemWidth,
                                                   int itemHeight, int startChar);
    // Forgets the fonts kept by load() (their pages belong to the backend that made them).
    static void clearCache();

    const BitmapGlyph* glyph(char32_t codePoint) const;
    float kerning(char32_t first, char32_t second) const;
    // The size the font was drawn at, its line height and the baseline from the line top.
    float size() const { return size_; }
    float lineHeight() const { return lineHeight_; }
    float base() const { return base_; }
    const std::shared_ptr<Texture>& page(int index) const;
    std::size_t pageCount() const { return pages_.size(); }
    std::size_t glyphCount() const { return glyphs_.size(); }

  private:
    float size_ = 0;
    float lineHeight_ = 0;
    float base_ = 0;
    std::vector<std::shared_ptr<Texture>> pages_;
    std::unordered_map<char32_t, BitmapGlyph> glyphs_;
    std::unordered_map<std::uint64_t, float> kernings_;
};

}  // namespace engine
