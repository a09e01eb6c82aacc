#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

// One glyph placed in the atlas, in the units of the BMFont text format.
struct AtlasGlyph {
    std::uint32_t id = 0;  // the character the label asks for
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int xoffset = 0;
    int yoffset = 0;
    int xadvance = 0;
};

// Rasterises glyphs of one TrueType face into a single RGBA page and writes the page and its
// BMFont text description. A character may be drawn with the outline of another one, which is
// how the phonetic font shows ':' and '`' as the length and stress marks.
class GlyphAtlas {
  public:
    GlyphAtlas(TTF_Font* font, std::uint8_t r, std::uint8_t g, std::uint8_t b);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Adds the character `id`, drawn with the glyph of `drawn`. False when the face has no
    // such glyph or the page is full.
    bool add(std::uint32_t id, std::uint32_t drawn);

    // Writes DIR/NAME.fnt and DIR/NAME_0.png. False when a file cannot be written.
    bool write(const std::string& dir, const std::string& name, const std::string& face,
               int size) const;

    const std::vector<AtlasGlyph>& glyphs() const { return glyphs_; }

  private:
    static constexpr int kPageSize = 512;
    static constexpr int kSpacing = 2;

    TTF_Font* font_;
    std::uint8_t r_, g_, b_;
    SDL_Surface* page_ = nullptr;
    std::vector<AtlasGlyph> glyphs_;
    int penX_ = kSpacing;
    int penY_ = kSpacing;
    int rowHeight_ = 0;
};
