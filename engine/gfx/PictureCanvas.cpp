/*
 * Paints shapes and text in software into an RGBA buffer and encodes it as a PNG. Callers use
 * coordinates with y pointing up from the bottom edge, while the buffer is stored top row first;
 * blend and pixel do the flip. Rectangles and lines become polygons, fillPolygon turns those into
 * per-pixel coverage, and glyph bitmaps supply coverage for text. Both paths end in blend, which
 * clips to the canvas and mixes the colour in. Parsed fonts are shared by all canvases through a
 * cache guarded by a mutex.
 */
#include "engine/gfx/PictureCanvas.h"

#include <stb_image_write.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "engine/core/Log.h"
#include "engine/gfx/Utf8.h"
#include "engine/io/FileUtils.h"

namespace engine {

namespace {

// Sample lines per pixel row: coverage is exact across a row but comes in quarters vertically.
constexpr int kSubRows = 4;

// A font file read once and kept for the process: exports draw the same face again and again.
struct Face {
    // info points into these bytes, so they must stay unchanged and in place as long as it is
    // used.
    std::string bytes;
    stbtt_fontinfo info{};
};

// Returns null for a font that cannot be used. The null is cached too, so a bad path is logged
// once and not read again. Entries are not removed, so the returned pointer stays valid after the
// lock is released.
const Face* faceOf(const std::string& path) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<Face>> faces;
    std::lock_guard<std::mutex> lock(mutex);
    auto found = faces.find(path);
    if (found != faces.end()) {
        return found->second.get();
    }
    auto face = std::make_unique<Face>();
    std::optional<std::string> bytes = FileUtils::instance().readFile(path);
    const Face* result = nullptr;
    if (bytes) {
        // Moved into its final place before stbtt_InitFont, which keeps pointers into the data.
        face->bytes = std::move(*bytes);
        const auto* data = reinterpret_cast<const unsigned char*>(face->bytes.data());
        const int offset = stbtt_GetFontOffsetForIndex(data, 0);
        if (offset >= 0 && stbtt_InitFont(&face->info, data, offset)) {
            result = face.get();
        }
    }
    if (!result) {
        log("PictureCanvas: font %s cannot be read", path.c_str());
        face.reset();
    }
    faces.emplace(path, std::move(face));
    return result;
}

void appendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
}

}  // namespace

PictureCanvas::PictureCanvas(int width, int height, Color4B background)
    : width_(std::max(width, 0)), height_(std::max(height, 0)) {
    // Multiplied as size_t, so that large dimensions do not overflow an int.
    rgba_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    for (std::size_t i = 0; i < rgba_.size(); i += 4) {
        rgba_[i] = background.r;
        rgba_[i + 1] = background.g;
        rgba_[i + 2] = background.b;
        rgba_[i + 3] = background.a;
    }
}

void PictureCanvas::fillRect(const Rect& rect, Color4B color) {
    fillPolygon({{rect.minX(), rect.minY()},
                 {rect.maxX(), rect.minY()},
                 {rect.maxX(), rect.maxY()},
                 {rect.minX(), rect.maxY()}},
                color);
}

// Builds a rectangle around the segment by moving both ends half the thickness to either side.
// From (0, 0) to (10, 0) with thickness 2 the offset is (0, 1), so it covers y from -1 to 1. The
// ends are flat and do not reach past the points.
void PictureCanvas::drawLine(Vec2 from, Vec2 to, float thickness, Color4B color) {
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length <= 0 || thickness <= 0) {
        return;
    }
    const float nx = -dy / length * thickness / 2;
    const float ny = dx / length * thickness / 2;
    fillPolygon({{from.x + nx, from.y + ny},
                 {to.x + nx, to.y + ny},
                 {to.x - nx, to.y - ny},
                 {from.x - nx, from.y - ny}},
                color);
}

// Scanline fill with the even-odd rule: the crossings of each sample line are sorted and filled in
// pairs, so a region that the outline encloses twice stays empty. The last point is joined to the
// first.
void PictureCanvas::fillPolygon(const std::vector<Vec2>& points, Color4B color) {
    if (points.size() < 3 || color.a == 0 || width_ == 0 || height_ == 0) {
        return;
    }
    float low = points[0].y;
    float high = points[0].y;
    for (const Vec2& p : points) {
        low = std::min(low, p.y);
        high = std::max(high, p.y);
    }
    const int first = std::max(0, static_cast<int>(std::floor(low)));
    const int last = std::min(height_ - 1, static_cast<int>(std::ceil(high)));
    std::vector<float> crossings;
    // Each row's coverage is summed over its sub-rows and blended once.
    std::vector<float> coverage(static_cast<std::size_t>(width_), 0.0f);
    for (int row = first; row <= last; ++row) {
        // Start values that leave the blending loop below empty when no span touches the row.
        int leftmost = width_;
        int rightmost = -1;
        for (int sub = 0; sub < kSubRows; ++sub) {
            const float y = static_cast<float>(row) + (static_cast<float>(sub) + 0.5f) / kSubRows;
            crossings.clear();
            for (std::size_t i = 0; i < points.size(); ++i) {
                const Vec2& a = points[i];
                const Vec2& b = points[(i + 1) % points.size()];
                // Counting a vertex on the sample line with one side only keeps the crossings
                // paired. Horizontal edges never pass the test, so the division below cannot be by
                // zero.
                if ((a.y <= y) != (b.y <= y)) {
                    crossings.push_back(a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x));
                }
            }
            std::sort(crossings.begin(), crossings.end());
            for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
                addSpan(coverage, crossings[i], crossings[i + 1], 1.0f / kSubRows, leftmost,
                        rightmost);
            }
        }
        for (int x = leftmost; x <= rightmost; ++x) {
            float& covered = coverage[static_cast<std::size_t>(x)];
            blend(x, row, color, covered);
            covered = 0;
        }
    }
}

// Adds the part of each pixel that the span covers, times the weight. A span from 1.25 to 3.5 with
// weight 0.25 adds 0.1875 to pixel 1, 0.25 to pixel 2 and 0.125 to pixel 3.
void PictureCanvas::addSpan(std::vector<float>& coverage, float x0, float x1, float weight,
                            int& leftmost, int& rightmost) const {
    x0 = std::max(x0, 0.0f);
    x1 = std::min(x1, static_cast<float>(width_));
    if (x1 <= x0) {
        return;
    }
    const int left = static_cast<int>(std::floor(x0));
    // A span ending exactly at 3.0 stops at pixel 2.
    const int right = std::min(static_cast<int>(std::ceil(x1)) - 1, width_ - 1);
    for (int x = left; x <= right; ++x) {
        const float covered =
            std::min(x1, static_cast<float>(x + 1)) - std::max(x0, static_cast<float>(x));
        coverage[static_cast<std::size_t>(x)] += covered * weight;
    }
    leftmost = std::min(leftmost, left);
    rightmost = std::max(rightmost, right);
}

// Row counts from the bottom. Pixels outside the canvas are ignored, which is what lets drawText
// pass glyphs that hang over an edge.
void PictureCanvas::blend(int x, int row, Color4B color, float coverage) {
    if (x < 0 || x >= width_ || row < 0 || row >= height_ || coverage <= 0) {
        return;
    }
    const std::size_t at =
        (static_cast<std::size_t>(height_ - 1 - row) * static_cast<std::size_t>(width_) +
         static_cast<std::size_t>(x)) *
        4;
    // Coverage and the colour's own alpha multiply: opaque white at coverage 0.5 over opaque black
    // gives 128 in each colour channel, and alpha stays 255.
    const float alpha = std::min(coverage, 1.0f) * static_cast<float>(color.a) / 255.0f;
    const float keep = 1 - alpha;
    const std::uint8_t source[3] = {color.r, color.g, color.b};
    for (std::size_t k = 0; k < 3; ++k) {
        rgba_[at + k] = static_cast<std::uint8_t>(std::lround(
            static_cast<float>(source[k]) * alpha + static_cast<float>(rgba_[at + k]) * keep));
    }
    rgba_[at + 3] = static_cast<std::uint8_t>(
        std::lround(255.0f * alpha + static_cast<float>(rgba_[at + 3]) * keep));
}

// Sums the scaled advances and the kerning between neighbours, as drawText does when it moves its
// pen; the two must stay in step or centred and right-aligned text shifts. An unusable font gives
// 0.
float PictureCanvas::measureText(const std::string& utf8, const std::string& fontPath, float size) {
    const Face* face = faceOf(fontPath);
    if (!face) {
        return 0;
    }
    const float scale = stbtt_ScaleForPixelHeight(&face->info, size);
    float width = 0;
    int previous = 0;
    for (char32_t code : utf8ToCodePoints(utf8)) {
        const int glyph = stbtt_FindGlyphIndex(&face->info, static_cast<int>(code));
        int advance = 0;
        int bearing = 0;
        stbtt_GetGlyphHMetrics(&face->info, glyph, &advance, &bearing);
        // Glyph 0 is the font's missing-glyph shape, so there is no kerning at the start or after
        // an unknown character.
        if (previous) {
            width +=
                scale * static_cast<float>(stbtt_GetGlyphKernAdvance(&face->info, previous, glyph));
        }
        width += scale * static_cast<float>(advance);
        previous = glyph;
    }
    return width;
}

// Draws a single line, with at.y as its vertical middle and at.x as its left, centre or right
// according to align. False means only that the font was unusable.
bool PictureCanvas::drawText(const std::string& utf8, const std::string& fontPath, float size,
                             Vec2 at, TextHAlignment align, Color4B color) {
    const Face* face = faceOf(fontPath);
    if (!face) {
        return false;
    }
    const float scale = stbtt_ScaleForPixelHeight(&face->info, size);
    int ascent = 0;
    int descent = 0;
    int gap = 0;
    stbtt_GetFontVMetrics(&face->info, &ascent, &descent, &gap);
    const float width = measureText(utf8, fontPath, size);
    float pen = at.x;
    if (align == TextHAlignment::Center) {
        pen -= width / 2;
    } else if (align == TextHAlignment::Right) {
        pen -= width;
    }
    // Rows from the top, as the glyph boxes are given.
    const float baseline =
        static_cast<float>(height_) - (at.y - scale * static_cast<float>(ascent + descent) / 2);
    std::vector<unsigned char> bitmap;
    int previous = 0;
    for (char32_t code : utf8ToCodePoints(utf8)) {
        const int glyph = stbtt_FindGlyphIndex(&face->info, static_cast<int>(code));
        if (previous) {
            pen +=
                scale * static_cast<float>(stbtt_GetGlyphKernAdvance(&face->info, previous, glyph));
        }
        // The fraction of the pen goes into the rasteriser and the whole part into the position
        // below, so glyph spacing is not rounded to full pixels.
        const float shift = pen - std::floor(pen);
        int x0 = 0;
        int y0 = 0;
        int x1 = 0;
        int y1 = 0;
        stbtt_GetGlyphBitmapBoxSubpixel(&face->info, glyph, scale, scale, shift, 0, &x0, &y0, &x1,
                                        &y1);
        const int w = x1 - x0;
        const int h = y1 - y0;
        // A space has an empty box: nothing is drawn, but the pen still advances.
        if (w > 0 && h > 0) {
            bitmap.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
            stbtt_MakeGlyphBitmapSubpixel(&face->info, bitmap.data(), w, h, w, scale, scale, shift,
                                          0, glyph);
            const int left = static_cast<int>(std::floor(pen)) + x0;
            const int top = static_cast<int>(std::lround(baseline)) + y0;
            for (int by = 0; by < h; ++by) {
                for (int bx = 0; bx < w; ++bx) {
                    const unsigned char value = bitmap[static_cast<std::size_t>(by * w + bx)];
                    if (value) {
                        // Turns a row counted from the top into one counted from the bottom, as
                        // blend expects.
                        blend(left + bx, height_ - 1 - (top + by), color,
                              static_cast<float>(value) / 255.0f);
                    }
                }
            }
        }
        int advance = 0;
        int bearing = 0;
        stbtt_GetGlyphHMetrics(&face->info, glyph, &advance, &bearing);
        pen += scale * static_cast<float>(advance);
        previous = glyph;
    }
    return true;
}

// Counts y from the bottom like the drawing calls; outside the canvas it gives transparent black.
Color4B PictureCanvas::pixel(int x, int y) const {
    if (x < 0 || x >= width_ || y < 0 || y >= height_) {
        return {0, 0, 0, 0};
    }
    const std::size_t at =
        (static_cast<std::size_t>(height_ - 1 - y) * static_cast<std::size_t>(width_) +
         static_cast<std::size_t>(x)) *
        4;
    return {rgba_[at], rgba_[at + 1], rgba_[at + 2], rgba_[at + 3]};
}

// Empty when the canvas has no area or the encoder fails, so a partly written picture is never
// returned.
std::string PictureCanvas::encodePng() const {
    std::string png;
    if (width_ == 0 || height_ == 0 ||
        !stbi_write_png_to_func(appendBytes, &png, width_, height_, 4, rgba_.data(), width_ * 4)) {
        return {};
    }
    return png;
}

}  // namespace engine
