/*
 * Renders strings to textures through the SDL backend and checks both the reported texture sizes
 * and the pixels that end up in a 400 × 200 offscreen window. In the fixture, style() builds a
 * white style on one font file, show() puts a texture in the scene and draws a frame, and
 * inkBounds() scans the window for a colour. A test that measures ink has to call show() first,
 * because inkBounds() reads whatever was drawn last.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "SdlTestSupport.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/TextStyle.h"
#include "engine/gfx/Texture.h"

namespace engine::sdltest {
namespace {

class SdlTextTest : public OffscreenTest {
  protected:
    void SetUp() override {
        OffscreenTest::SetUp();
        font_ = std::string(VELTARO_RESOURCES_DIR) + "/public/arial.ttf";
        // The skip also returns from SetUp, so open() is not reached, and gtest does not run the
        // test body.
        if (!std::filesystem::exists(font_)) {
            GTEST_SKIP() << "built fonts missing: " << font_;
        }
        open(400, 200);
    }

    // The drawn text's bounds in window pixels: every pixel brighter than the background.
    struct Bounds {
        // The extremes start inverted, so the first matching pixel replaces all four through min
        // and max. With no match right stays -1, which is what empty() tests.
        int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
        bool empty() const { return right < 0; }
    };
    // Pixels are compared with the given ink rather than with the background, so an outline and
    // its fill can be measured separately in the same frame. The loop limits repeat the size
    // passed to open() in SetUp and must change with it.
    Bounds inkBounds(Color4B ink) {
        Bounds b;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 400; ++x) {
                if (closeTo(backend_->pixelAt(x, y), ink, 40)) {
                    b.left = std::min(b.left, x);
                    b.right = std::max(b.right, x);
                    b.top = std::min(b.top, y);
                    b.bottom = std::max(b.bottom, y);
                }
            }
        }
        return b;
    }
    // Shows a text texture with its bottom-left corner at the window's bottom left.
    void show(const std::shared_ptr<Texture>& texture) {
        // Removes the sprite of an earlier call, so a test that shows several textures measures
        // only the latest one.
        scene_->removeAllChildren();
        auto sprite = Sprite::createWithTexture(texture);
        sprite->setAnchorPoint({0, 0});
        scene_->addChild(sprite);
        drawFrame();
    }

    TextStyle style(float size) const {
        TextStyle s;
        s.fontFile = font_;
        s.fontSize = size;
        s.color = kWhite;
        return s;
    }

    std::string font_;
};

TEST_F(SdlTextTest, OneLineIsAsWideAsItsText) {
    auto text = backend_->renderText(style(32), "Hello");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->key(), "text:Hello");
    EXPECT_GT(text->size().width, 40);
    EXPECT_LT(text->size().width, 160);
    EXPECT_GE(text->size().height, 32);
    EXPECT_LT(text->size().height, 60);
    auto longer = backend_->renderText(style(32), "Hello Hello");
    // The longer string holds the word twice plus a space; the factor 1.8 leaves room for padding
    // that does not double.
    EXPECT_GT(longer->size().width, text->size().width * 1.8f);
    show(text);
    Bounds ink = inkBounds(kWhite);
    ASSERT_FALSE(ink.empty());
    // Pixel rows count down from the top while the sprite stands on the bottom edge, so a texture
    // 40 high may only have ink from row 160 on.
    EXPECT_GE(ink.top, 200 - static_cast<int>(text->size().height));
}

TEST_F(SdlTextTest, WidthWrapsIntoLinesAndNewlinesBreak) {
    auto one = backend_->renderText(style(24), "one two three four five six");
    TextStyle narrow = style(24);
    // A height of 0 leaves the height to the text: the width stays at exactly 120 and the texture
    // grows with the number of lines.
    narrow.dimensions = Size(120, 0);
    auto wrapped = backend_->renderText(narrow, "one two three four five six");
    ASSERT_TRUE(one && wrapped);
    EXPECT_EQ(wrapped->size().width, 120);
    // Two lines would come to about twice the single height, so 2.5 asks for at least three
    // without fixing the exact line spacing.
    EXPECT_GE(wrapped->size().height, one->size().height * 2.5f);
    auto broken = backend_->renderText(style(24), "one\ntwo");
    EXPECT_GE(broken->size().height, one->size().height * 1.8f);
    // Chinese has no spaces and still wraps.
    TextStyle chinese = narrow;
    chinese.fontFile = std::string(VELTARO_RESOURCES_DIR) + "/public/MSYH.ttf";
    if (std::filesystem::exists(chinese.fontFile)) {
        auto cjk = backend_->renderText(chinese, "我们一起学习英语单词吧");
        ASSERT_TRUE(cjk);
        EXPECT_GE(cjk->size().height, one->size().height * 1.8f);
    }
}

TEST_F(SdlTextTest, TextIsAlignedInsideItsBox) {
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        // Where the ink must lie in the 400 × 200 box (window pixels).
        bool leftHalf, topHalf;
    };
    for (const Case& c : {Case{TextHAlignment::Left, TextVAlignment::Top, true, true},
                          Case{TextHAlignment::Right, TextVAlignment::Bottom, false, false},
                          Case{TextHAlignment::Right, TextVAlignment::Top, false, true}}) {
        TextStyle s = style(24);
        s.dimensions = Size(400, 200);
        s.hAlign = c.h;
        s.vAlign = c.v;
        auto text = backend_->renderText(s, "Hi");
        ASSERT_TRUE(text);
        EXPECT_EQ(text->size(), Size(400, 200));
        show(text);
        Bounds ink = inkBounds(kWhite);
        ASSERT_FALSE(ink.empty());
        // Testing the far edge proves that all the ink is in that half: right < 200 means nothing
        // crosses the middle column, and bottom < 100 does the same for rows, which count from the
        // top.
        EXPECT_EQ(ink.right < 200, c.leftHalf) << ink.left << ".." << ink.right;
        EXPECT_EQ(ink.bottom < 100, c.topHalf) << ink.top << ".." << ink.bottom;
    }
    TextStyle centred = style(24);
    centred.dimensions = Size(400, 200);
    centred.hAlign = TextHAlignment::Center;
    centred.vAlign = TextVAlignment::Center;
    show(backend_->renderText(centred, "Hi"));
    Bounds ink = inkBounds(kWhite);
    // The tolerances are needed because the ink of "Hi" does not fill its line evenly; the space
    // for descenders below it stays empty.
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 200, 6);
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 100, 8);
}

TEST_F(SdlTextTest, OutlineLiesUnderTheFill) {
    TextStyle plain = style(40);
    TextStyle outlined = plain;
    outlined.outlineSize = 3;
    outlined.outlineColor = kRed;
    auto a = backend_->renderText(plain, "O");
    auto b = backend_->renderText(outlined, "O");
    ASSERT_TRUE(a && b);
    // An outline of 3 adds 3 pixels on each of two opposite sides, so 3 + 3 = 6 in both
    // directions.
    EXPECT_EQ(b->size().width, a->size().width + 6);
    EXPECT_EQ(b->size().height, a->size().height + 6);
    show(b);
    Bounds red = inkBounds(kRed);
    Bounds white = inkBounds(kWhite);
    ASSERT_FALSE(red.empty());
    ASSERT_FALSE(white.empty());
    // The outline reaches beyond the fill on every side.
    EXPECT_LT(red.left, white.left);
    EXPECT_GT(red.right, white.right);
    EXPECT_LT(red.top, white.top);
    EXPECT_GT(red.bottom, white.bottom);
}

TEST_F(SdlTextTest, MissingFontLogsOnceAndGivesNoTexture) {
    LogCapture logs;
    TextStyle s = style(24);
    s.fontFile = font_ + ".missing";
    EXPECT_FALSE(backend_->renderText(s, "a"));
    EXPECT_FALSE(backend_->renderText(s, "b"));
    // Two different strings with the same missing font leave one entry, so the failure has to be
    // remembered per font and not per text.
    EXPECT_EQ(logs.count("cannot open font"), 1u);
}

TEST_F(SdlTextTest, EmptyTextHasASizeAndDrawsNothing) {
    TextStyle s = style(24);
    auto empty = backend_->renderText(s, "");
    ASSERT_TRUE(empty);
    // Empty text still gives a texture, unlike a missing font, which gives null. It has no width
    // but keeps a height, and a fixed box keeps its full size.
    EXPECT_EQ(empty->size().width, 0);
    EXPECT_GT(empty->size().height, 0);
    s.dimensions = Size(100, 40);
    auto boxed = backend_->renderText(s, "");
    ASSERT_TRUE(boxed);
    EXPECT_EQ(boxed->size(), Size(100, 40));
    show(boxed);
    EXPECT_TRUE(inkBounds(kWhite).empty());
}

TEST_F(SdlTextTest, FontsAreOpenedOncePerFileSizeAndOutline) {
    TextStyle s = style(24);
    for (const char* text : {"a", "b", "c"}) {
        backend_->renderText(s, text);
    }
    EXPECT_EQ(backend_->openFontCount(), 1u);
    s.outlineSize = 2;
    backend_->renderText(s, "d");
    // The outlined text adds only one font, the one with outline 2, since the plain font of size
    // 24 for the fill is already open.
    EXPECT_EQ(backend_->openFontCount(), 2u);
    s.fontSize = 30;
    backend_->renderText(s, "e");
    // Size 30 needs both a plain and an outlined font, so the count rises by two: 24 and 30, each
    // with outline 0 and 2.
    EXPECT_EQ(backend_->openFontCount(), 4u);
}

}  // namespace
}  // namespace engine::sdltest
