/*
 * Packs glyphs left to right in rows on one square page, then saves the page as a PNG beside a
 * text file that locates each glyph. add() renders a glyph, trims it to its inked pixels, copies
 * them at the pen position and moves the pen on. write() needs the entries collected by earlier
 * add() calls and reads the line metrics from the font. The font is borrowed and must stay open
 * for both, while the page surface is owned and freed here.
 */
#include "tools/bmfont/GlyphAtlas.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace {

// The tight box of the non-transparent pixels of an ARGB8888 surface; empty when blank.
SDL_Rect inkBox(SDL_Surface* s) {
    // The box starts inverted, so the first inked pixel sets all four edges, and maxX stays -1 if
    // there is none.
    int minX = s->w, minY = s->h, maxX = -1, maxY = -1;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        // The pitch is in bytes and may include padding, so rows are stepped as bytes before the
        // cast to pixels.
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            if ((row[x] >> 24) != 0) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    SDL_UnlockSurface(s);
    if (maxX < 0) {
        return SDL_Rect{0, 0, 0, 0};
    }
    // Both edges are inclusive: ink in columns 3 to 7 is 5 wide.
    return SDL_Rect{minX, minY, maxX - minX + 1, maxY - minY + 1};
}

}  // namespace

GlyphAtlas::GlyphAtlas(TTF_Font* font, std::uint8_t r, std::uint8_t g, std::uint8_t b)
    : font_(font), r_(r), g_(g), b_(b) {
    page_ = SDL_CreateRGBSurfaceWithFormat(0, kPageSize, kPageSize, 32, SDL_PIXELFORMAT_ARGB8888);
    if (page_ != nullptr) {
        // Empty pixels keep the glyph colour at zero alpha, so filtering at a glyph's edge does
        // not pull in another colour.
        SDL_FillRect(page_, nullptr, SDL_MapRGBA(page_->format, r_, g_, b_, 0));
    }
}

GlyphAtlas::~GlyphAtlas() {
    if (page_ != nullptr) {
        SDL_FreeSurface(page_);
    }
}

bool GlyphAtlas::add(std::uint32_t id, std::uint32_t drawn) {
    if (page_ == nullptr || !TTF_GlyphIsProvided32(font_, drawn)) {
        return false;
    }
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font_, drawn, &minx, &maxx, &miny, &maxy, &advance) != 0) {
        return false;
    }
    AtlasGlyph glyph;
    glyph.id = id;
    glyph.xadvance = advance;

    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font_, drawn, SDL_Color{r_, g_, b_, 255});
    if (rendered == nullptr) {
        return false;
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (argb == nullptr) {
        return false;
    }
    // The rendered surface spans the whole line (ascent to descent) with the pen at its left
    // edge, so the ink box gives the offsets directly.
    const SDL_Rect ink = inkBox(argb);
    if (ink.w > 0) {
        // With the pen at 490, ink 20 wide ends at 512 with its spacing and still fits, while 21
        // starts a new row.
        if (penX_ + ink.w + kSpacing > kPageSize) {
            penX_ = kSpacing;
            penY_ += rowHeight_ + kSpacing;
            rowHeight_ = 0;
        }
        if (penY_ + ink.h + kSpacing > kPageSize) {
            SDL_FreeSurface(argb);
            return false;
        }
        SDL_Rect src = ink;
        SDL_Rect dst{penX_, penY_, ink.w, ink.h};
        // Without blending, the copy replaces the page's pixels, alpha included.
        SDL_SetSurfaceBlendMode(argb, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(argb, &src, page_, &dst);
        glyph.x = penX_;
        glyph.y = penY_;
        glyph.width = ink.w;
        glyph.height = ink.h;
        glyph.xoffset = ink.x;
        glyph.yoffset = ink.y;
        penX_ += ink.w + kSpacing;
        rowHeight_ = std::max(rowHeight_, ink.h);
    }
    SDL_FreeSurface(argb);
    // A glyph without ink, such as a space, takes no room on the page but still gets an entry,
    // with zero size and its advance.
    glyphs_.push_back(glyph);
    return true;
}

bool GlyphAtlas::write(const std::string& dir, const std::string& name, const std::string& face,
                       int size) const {
    if (page_ == nullptr) {
        return false;
    }
    const std::string pageName = name + "_0.png";
    // The page is saved first, so the PNG stays behind when the description cannot be opened.
    if (IMG_SavePNG(page_, (dir + "/" + pageName).c_str()) != 0) {
        return false;
    }
    std::ofstream out(dir + "/" + name + ".fnt", std::ios::binary | std::ios::trunc);
    if (!out) {
        return false;
    }
    const int lineHeight = TTF_FontLineSkip(font_);
    const int base = TTF_FontAscent(font_);
    out << "info face=\"" << face << "\" size=" << size
        << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0"
        << " spacing=" << kSpacing << "," << kSpacing << "\n";
    out << "common lineHeight=" << lineHeight << " base=" << base << " scaleW=" << kPageSize
        << " scaleH=" << kPageSize << " pages=1 packed=0\n";
    out << "page id=0 file=\"" << pageName << "\"\n";
    out << "chars count=" << glyphs_.size() << "\n";
    for (const AtlasGlyph& g : glyphs_) {
        out << "char id=" << g.id << " x=" << g.x << " y=" << g.y << " width=" << g.width
            << " height=" << g.height << " xoffset=" << g.xoffset << " yoffset=" << g.yoffset
            << " xadvance=" << g.xadvance << " page=0 chnl=15\n";
    }
    return static_cast<bool>(out);
}
