// The in-memory canvas that exported pictures are drawn on, and the draw node that shows the
// same shapes on screen.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/gfx/DrawNode.h"
#include "engine/gfx/PictureCanvas.h"
#include "engine/gfx/RecordingRenderer.h"

namespace {

using engine::Color4B;

constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kRed{200, 0, 0, 255};

// The Chinese face of the built resources.
std::string fontPath() {
    return std::string(VELTARO_RESOURCES_DIR) + "/public/MSYH.ttf";
}

TEST(PictureCanvas, ShapesCoverWhatTheyShouldAndEdgesAreBlended) {
    engine::PictureCanvas canvas(100, 50, kWhite);
    canvas.fillRect(engine::Rect(10, 10, 20, 10), kRed);
    // Inside, outside, y up from the bottom.
    EXPECT_EQ(canvas.pixel(15, 15), kRed);
    EXPECT_EQ(canvas.pixel(15, 25), kWhite);
    EXPECT_EQ(canvas.pixel(35, 15), kWhite);
    // Half a pixel covered: half the colour.
    canvas.fillRect(engine::Rect(50.5f, 10, 10, 10), Color4B{0, 0, 0, 255});
    EXPECT_NEAR(canvas.pixel(50, 15).r, 128, 2);
    // A thick diagonal line passes through its middle and not far beside it.
    canvas.drawLine({60, 30}, {90, 45}, 4, kRed);
    EXPECT_EQ(canvas.pixel(75, 37), kRed);
    EXPECT_EQ(canvas.pixel(75, 45), kWhite);
    // A triangle, and too few points for a shape.
    canvas.fillPolygon({{0, 30}, {20, 30}, {10, 49}}, kRed);
    EXPECT_EQ(canvas.pixel(10, 35), kRed);
    EXPECT_EQ(canvas.pixel(1, 47), kWhite);
    canvas.fillPolygon({{0, 0}, {99, 49}}, kRed);
    EXPECT_EQ(canvas.pixel(1, 1), kWhite);
    // Outside the picture: nothing, and no write beyond it.
    canvas.fillRect(engine::Rect(-50, -50, 30, 30), kRed);
    EXPECT_EQ(canvas.pixel(-1, 0), (Color4B{0, 0, 0, 0}));
}

TEST(PictureCanvas, TextIsDrawnWhereItIsAligned) {
    engine::PictureCanvas canvas(400, 100, kWhite);
    const float width = canvas.measureText("学习 abc", fontPath(), 40);
    EXPECT_GT(width, 100);
    ASSERT_TRUE(canvas.drawText("学习 abc", fontPath(), 40, {390, 50},
                                engine::TextHAlignment::Right, Color4B{0, 0, 0, 255}));
    int inked = 0;
    int leftOfText = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 400; ++x) {
            if (canvas.pixel(x, y).r < 128) {
                ++inked;
                leftOfText += x < 390 - width - 2 ? 1 : 0;
            }
        }
    }
    EXPECT_GT(inked, 200);
    EXPECT_EQ(leftOfText, 0);
    // A font that is not there draws nothing and says so.
    EXPECT_FALSE(canvas.drawText("x", "/nonexistent/font.ttf", 20, {10, 10},
                                 engine::TextHAlignment::Left, kRed));
}

TEST(PictureCanvas, PngDecodesToThePicture) {
    engine::PictureCanvas canvas(64, 32, kWhite);
    canvas.fillRect(engine::Rect(0, 0, 32, 32), kRed);
    const std::string png = canvas.encodePng();
    ASSERT_FALSE(png.empty());
    int w = 0;
    int h = 0;
    int channels = 0;
    unsigned char* pixels =
        stbi_load_from_memory(reinterpret_cast<const unsigned char*>(png.data()),
                              static_cast<int>(png.size()), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 32);
    // Top-left row first in the file: the red half is on the left.
    EXPECT_EQ(pixels[0], 200);
    EXPECT_EQ(pixels[(63) * 4], 255);
    stbi_image_free(pixels);
    EXPECT_TRUE(engine::PictureCanvas(0, 10, kWhite).encodePng().empty());
}

TEST(DrawNode, RectsAndSegmentsBecomeFills) {
    auto node = engine::DrawNode::create();
    node->drawRect(engine::Rect(10, 20, 30, 40), kRed);
    node->drawSegment({0, 0}, {0, 100}, 6, kRed);
    node->drawSegment({5, 5}, {5, 5}, 6, kRed);  // no length: nothing
    engine::RecordingRenderer recorder;
    node->draw(recorder, engine::AffineTransform::identity(), 1.0f);
    ASSERT_EQ(recorder.calls().size(), 2u);
    EXPECT_EQ(recorder.calls()[0].bounds, engine::Rect(10, 20, 30, 40));
    // The vertical segment is a 6-wide band around x = 0.
    const engine::Rect band = recorder.calls()[1].bounds;
    EXPECT_NEAR(band.minX(), -3, 0.01);
    EXPECT_NEAR(band.maxX(), 3, 0.01);
    EXPECT_NEAR(band.size.height, 100, 0.01);
    node->clear();
    engine::RecordingRenderer again;
    node->draw(again, engine::AffineTransform::identity(), 1.0f);
    EXPECT_TRUE(again.calls().empty());
}

}  // namespace
