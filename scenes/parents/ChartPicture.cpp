/*
 * Paints a ChartDrawing onto a canvas of the drawing's own size and returns the encoded PNG bytes.
 * Painting goes from back to front, so a later group covers an earlier one where they overlap:
 * tiles, boxes, lines, stars, marks and finally captions. Nothing is kept between calls, and the
 * drawing is only read.
 */
#include "scenes/parents/ChartPicture.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/gfx/PictureCanvas.h"
#include "engine/io/FileUtils.h"

namespace {

constexpr engine::Color4B kCream{255, 254, 246, 255};
constexpr engine::Color4B kStarGold{255, 210, 63, 255};
constexpr engine::Color4B kStarEmpty{216, 178, 122, 255};
constexpr engine::Color4B kStarOutline{142, 55, 22, 255};

// A five-pointed star of the given width around its centre.
std::vector<engine::Vec2> starPoints(engine::Vec2 centre, float radius) {
    std::vector<engine::Vec2> points;
    // Ten points, 36 degrees apart, start at the top and alternate between tip and notch: a radius
    // of 30 puts the tips at 30 and the notches at 14.4.
    for (int i = 0; i < 10; ++i) {
        const float r = i % 2 == 0 ? radius : radius * 0.48f;
        constexpr float kPi = std::numbers::pi_v<float>;
        const float a = kPi / 2 + static_cast<float>(i) * kPi / 5;
        points.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
    return points;
}

}  // namespace

std::string ChartPicture::Png(const ChartDrawing& drawing) {
    const int width = static_cast<int>(std::lround(drawing.size.width));
    const int height = static_cast<int>(std::lround(drawing.size.height));
    if (width <= 0 || height <= 0) {
        return {};
    }
    engine::PictureCanvas canvas(width, height, kCream);
    for (const auto* boxes : {&drawing.tiles, &drawing.boxes}) {
        for (const auto& box : *boxes) {
            canvas.fillRect(box.rect, box.color);
        }
    }
    for (const auto& line : drawing.lines) {
        canvas.drawLine(line.from, line.to, line.thickness, line.color);
    }
    for (const auto& star : drawing.stars) {
        // The star is painted twice with the smaller one on top, so the rim of the larger stays
        // visible as an outline: a size of 60 gives radii of 30 and 25.2.
        canvas.fillPolygon(starPoints(star.centre, star.size * 0.5f), kStarOutline);
        canvas.fillPolygon(starPoints(star.centre, star.size * 0.42f),
                           star.earned ? kStarGold : kStarEmpty);
    }
    for (const auto& box : drawing.marks) {
        canvas.fillRect(box.rect, box.color);
    }
    const std::string font = engine::FileUtils::instance().fullPathForFilename("MSYH.ttf");
    for (const auto& caption : drawing.captions) {
        canvas.drawText(caption.text, font, caption.size, caption.at, caption.align, caption.color);
    }
    return canvas.encodePng();
}
