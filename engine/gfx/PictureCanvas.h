#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Types.h"
#include "engine/gfx/TextStyle.h"

namespace engine {

// A picture drawn in memory, without a window or a backend: filled rectangles, thick lines,
// polygons and one-line texts, written out as PNG. It makes the pictures a program hands to
// its user as files; the screen draws through the Renderer as ever. Coordinates are those of
// the design space: pixels, y up from the bottom left. Edges are smoothed (coverage of four
// sub-rows per pixel row).
class PictureCanvas {
  public:
    PictureCanvas(int width, int height, Color4B background);

    int width() const { return width_; }
    int height() const { return height_; }

    void fillRect(const Rect& rect, Color4B color);
    void drawLine(Vec2 from, Vec2 to, float thickness, Color4B color);
    // Even-odd fill; fewer than three points draw nothing.
    void fillPolygon(const std::vector<Vec2>& points, Color4B color);
    // One line of text whose vertical middle is at `at.y`, placed left of, around or right of
    // `at.x` by `align`. False (nothing drawn) when the font file (a full path; .ttf or the
    // first face of a .ttc) cannot be read.
    bool drawText(const std::string& utf8, const std::string& fontPath, float size, Vec2 at,
                  TextHAlignment align, Color4B color);
    // The width the text would take.
    float measureText(const std::string& utf8, const std::string& fontPath, float size);

    // The pixel at (x, y), y up; transparent black outside the picture.
    Color4B pixel(int x, int y) const;
    // The picture as PNG bytes; empty when it cannot be encoded.
    std::string encodePng() const;

  private:
    // Adds the share of each pixel of the row that [x0, x1) covers, times weight.
    void addSpan(std::vector<float>& coverage, float x0, float x1, float weight, int& leftmost,
                 int& rightmost) const;
    void blend(int x, int row, Color4B color, float coverage);

    int width_ = 0;
    int height_ = 0;
    // RGBA, rows from the top, as PNG stores them.
    std::vector<std::uint8_t> rgba_;
};

}  // namespace engine
