/*
 * Checks where widgets take their content size from, be it the picture, the characters of a string
 * or a size set by hand, and what is left when a file is missing.
 */
#include "UiTest.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextBMFont.h"

using engine::Size;

namespace {

TEST_F(UiTest, PictureWidgetsTakeThePictureSizeUnlessStretched) {
    writePng("pic.png", 120, 80);
    auto image = engine::ImageView::create("pic.png");
    EXPECT_EQ(image->getContentSize(), Size(120, 80));
    // The size is kept though not yet reported: the picture's 120 × 80 wins until scale-9 is
    // switched on, then 300 × 300 shows.
    image->setContentSize({300, 300});
    EXPECT_EQ(image->getContentSize(), Size(120, 80));
    image->setScale9Enabled(true);
    EXPECT_EQ(image->getContentSize(), Size(300, 300));
    EXPECT_EQ(image->getVirtualRendererSize(), Size(120, 80));

    scene->addChild(image);
    frame();
    const auto& calls = backend_->recorder.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].bounds.size, Size(300, 300));

    // A missing picture leaves an empty view and one log line.
    auto missing = engine::ImageView::create("nothing.png");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getContentSize(), Size(0, 0));
    // Has to come before the next load, whose file name contains this one and would match as well.
    EXPECT_TRUE(logged("nothing.png"));
    EXPECT_FALSE(missing->loadTexture("still_nothing.png"));
}

TEST_F(UiTest, TextsMeasureTheirContent) {
    auto atlasPicture = "digits.png";
    writePng(atlasPicture, 80, 16);
    // Each character is 8 wide, so three make 24 and five make 40. The 80 wide picture holds ten,
    // counted from "0".
    auto atlas = engine::TextAtlas::create("123", atlasPicture, 8, 16, "0");
    EXPECT_EQ(atlas->getContentSize(), Size(24, 16));
    atlas->setString("12345");
    EXPECT_EQ(atlas->getContentSize(), Size(40, 16));

    auto bitmap = engine::TextBMFont::create("x", "missing.fnt");
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->getContentSize(), Size(0, 0));

    auto text = engine::Text::create("hello", "", 40);
    text->setTextAreaSize({300, 100});
    EXPECT_EQ(text->getContentSize(), Size(300, 100));
    // An area of 0 × 0 means no fixed area, so the widget goes back to the size of its content.
    text->setTextAreaSize({0, 0});
    EXPECT_TRUE(text->isIgnoreContentAdaptWithSize());
    EXPECT_EQ(text->getString(), "hello");

    auto button = engine::Button::create();
    button->setTitleText("OK");
    EXPECT_EQ(button->getTitleText(), "OK");
    button->setTitleFontSize(50);
    EXPECT_FLOAT_EQ(button->getTitleFontSize(), 50);
}

}  // namespace
