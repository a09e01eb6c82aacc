/*
 * Checks the parts of the message box that run on time or cover the screen: the prompt, the exit
 * notice, the busy indicator and the teaching overlay. The prompt and the exit notice count down
 * only when the test calls their tick methods, which makes the countdowns exact and independent of
 * real time. The busy animation is instead moved on by advancing the stage. Positions are checked
 * against the visible size of the running stage.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Director.h"
#include "engine/gfx/Label.h"
#include "engine/gfx/Sprite.h"
#include "engine/ui/Button.h"
#include "tests/common/ui/MessageBoxFixture.h"

namespace {

// Image and label are separate nodes that must appear and vanish together. Both pointers are used
// unchecked, so the prompt must have been created first.
bool promptShowing(const MessageBox& box) {
    return box.getPromptImage()->isVisible() && box.getPromptLabel()->isVisible();
}

}  // namespace

TEST_F(MessageBoxTest, APromptOfThreeSecondsGoesAtTheThirdTick) {
    createEverything();
    host().ShowPrompt(kHelloGbk, 3);
    EXPECT_TRUE(promptShowing(host()));
    EXPECT_EQ(host().getPromptLabel()->getString(), "你好，Veltaro");
    EXPECT_EQ(host().getPromptImage()->getLocalZOrder(), 200);
    EXPECT_EQ(host().getPromptLabel()->getLocalZOrder(), 201);

    // The count goes from 3 to 2 to 1 with the prompt still up, and the third tick brings it to 0
    // and hides both nodes.
    host().OffPromptTime(1);
    host().OffPromptTime(1);
    EXPECT_TRUE(promptShowing(host()));
    host().OffPromptTime(1);
    EXPECT_FALSE(host().getPromptImage()->isVisible());
    EXPECT_FALSE(host().getPromptLabel()->isVisible());
    // A tick after the end must leave the count at 0 and not take it below.
    host().OffPromptTime(1);
    EXPECT_EQ(host().getPromptTime(), 0);
}

TEST_F(MessageBoxTest, ANewPromptRestartsTheCountdown) {
    createEverything();
    host().ShowPrompt(kHelloGbk, 3);
    host().OffPromptTime(1);
    host().OffPromptTime(1);
    // One second of the first prompt is left here. The new time replaces it: adding would give 3,
    // and the prompt would outlast the two ticks below.
    host().ShowPrompt(kOkGbk, 2);
    EXPECT_EQ(host().getPromptLabel()->getString(), "确定");
    host().OffPromptTime(1);
    EXPECT_TRUE(promptShowing(host()));
    host().OffPromptTime(1);
    EXPECT_FALSE(promptShowing(host()));
}

TEST_F(MessageBoxTest, TheExitNoticeAsksForASecondPressWithinTwoTicks) {
    createEverything();
    engine::Sprite* notice = host().getExitImage();
    EXPECT_FALSE(notice->isVisible());
    EXPECT_EQ(notice->getLocalZOrder(), 11);

    // This call is more than a query: with no notice up it returns false, shows the notice and
    // starts a window of two ticks.
    EXPECT_FALSE(host().isExitPrompt());
    EXPECT_TRUE(notice->isVisible());
    host().ExitPromptTime();
    EXPECT_TRUE(host().isExitPrompt());  // second press inside the window: leave

    // The second tick since the notice appeared closes the window. The true answer in between
    // didn't extend it.
    host().ExitPromptTime();
    EXPECT_FALSE(notice->isVisible());
    EXPECT_FALSE(host().isExitPrompt());  // the window closed: the notice shows again
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(host().getExitPromptTime(), 2);
}

TEST_F(MessageBoxTest, TheExitNoticeSitsWhollyOnScreenLowerOnATabletThanOnAPhone) {
    struct Case {
        E_Display_Pad_Phone displayClass;
        float factor;
    };
    // The factor applies to half the height, so the gap is 2.5% of the screen on a tablet and 3.5%
    // on a phone. At a height of 1536, the tablet's gap is 38.4.
    for (const Case& c : {Case{E_Display_Pad, 0.05f}, Case{E_Display_Phone, 0.07f}}) {
        boot(c.displayClass);
        createEverything(c.displayClass);
        const engine::Size visible = engine::Director::instance().getVisibleSize();
        const engine::Vec2 at = host().getExitImage()->getPosition();
        const float height = host().getExitImage()->getContentSize().height;
        // An image without a size would make the edge check below meaningless.
        EXPECT_GT(height, 0);
        EXPECT_FLOAT_EQ(at.x, visible.width * 0.5f);
        // Its lower edge is the factor's gap above the screen's bottom.
        EXPECT_FLOAT_EQ(at.y - height * 0.5f, visible.height * 0.5f * c.factor);
    }
}

TEST_F(MessageBoxTest, TheBusyIndicatorAnimatesInTheMiddleWithItsText) {
    createEverything();
    engine::Sprite* sprite = host().getLoadingSprite();
    engine::Label* text = host().getLoadingText();
    EXPECT_FALSE(sprite->isVisible());
    EXPECT_FALSE(text->isVisible());
    EXPECT_EQ(sprite->getPosition(), (engine::Vec2{1024, 768}));
    // Dividing by 1.1 puts the text at about 698, some 70 units below the sprite's centre at 768.
    EXPECT_FLOAT_EQ(text->getPositionY(), 768 / 1.1f);
    EXPECT_EQ(text->getFontSize(), 36);
    EXPECT_TRUE(text->hasFont());

    host().ShowLoading(kHelloGbk);
    EXPECT_TRUE(sprite->isVisible());
    EXPECT_TRUE(text->isVisible());
    EXPECT_EQ(text->getString(), "你好，Veltaro");
    auto first = sprite->getTexture();
    ASSERT_NE(first, nullptr);
    // A quarter of a second must be enough to reach a frame with a different texture.
    stage().advance(0.25);
    EXPECT_NE(sprite->getTexture(), first);  // the frames run

    host().CloseLoading();
    EXPECT_FALSE(sprite->isVisible());
    EXPECT_FALSE(text->isVisible());
}

TEST_F(MessageBoxTest, TheTeachingOverlayCatchesATouchAnywhere) {
    createEverything();
    EXPECT_FALSE(host().getTeachSprite()->isVisible());
    EXPECT_FALSE(host().getTeachButton()->isVisible());
    host().ShowTeach();
    stage().frame();
    EXPECT_TRUE(host().getTeachSprite()->isVisible());
    // The two taps lie near opposite corners of the 2048 by 1536 stage, so the button has to span
    // the screen.
    stage().tapAt({40, 1500});
    stage().tapAt({2000, 30});
    EXPECT_EQ(host().ended, (std::vector<std::string>{"teach", "teach"}));
    host().CloseTeach();
    EXPECT_FALSE(host().getTeachSprite()->isVisible());
    EXPECT_FALSE(host().getTeachButton()->isVisible());
    stage().tapAt({40, 1500});
    // Still the two touches from before: the closed overlay no longer takes any.
    EXPECT_EQ(host().ended.size(), 2u);
}
