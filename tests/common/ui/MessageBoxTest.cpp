/*
 * Drives the message boxes through a host scene on the test stage and checks what is visible, what
 * the labels say and which handlers ran. The plain, confirm and resume boxes, the prompt and the
 * teaching overlay share one root widget, which blocks the scene below while it is visible. Much
 * of the file therefore checks that the root stays up as long as one user needs it and goes with
 * the last one. Parts must be loaded or created before they can be shown; until then, showing and
 * closing have no effect.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Director.h"
#include "engine/gfx/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/common/ui/MessageBoxFixture.h"

namespace {

// Shows one of the other users of the shared root and takes it away again.
struct Keeper {
    // Becomes the suffix of the generated test name, so it must be unique in the list and hold
    // only characters that GoogleTest accepts there.
    const char* name;
    std::function<void(MessageBox&)> show;
    // Must fully undo show, because the test expects the root to be hidden right after this call.
    std::function<void(MessageBox&)> remove;
};

class RootKeeperTest : public MessageBoxTest, public ::testing::WithParamInterface<Keeper> {};

}  // namespace

TEST_F(MessageBoxTest, EveryPartLoadsFromTheLayoutsOnBothDeviceClasses) {
    for (E_Display_Pad_Phone displayClass : {E_Display_Pad, E_Display_Phone}) {
        SCOPED_TRACE(displayClass == E_Display_Pad ? "tablet" : "phone");
        // Each pass builds a new stage and a new host, so no widget pointer may be carried over
        // from the pass before.
        boot(displayClass);
        createEverything(displayClass);
        // Any line logged while the parts load counts as a failure. ADD_FAILURE doesn't stop the
        // test, so all the lines get reported.
        for (const std::string& line : stage().logLines()) {
            ADD_FAILURE() << "unexpected log line: " << line;
        }
        // Fatal, because the checks below dereference the root.
        ASSERT_NE(host().getMessageBoxRoot(), nullptr);
        EXPECT_FALSE(rootVisible());
        EXPECT_FALSE(host().getXueSceneRoot()->isVisible());
        // The root covers the screen, and each box sits inside it.
        const engine::Rect screen = host().getMessageBoxRoot()->getWorldBoundingBox();
        const engine::Size visible = engine::Director::instance().getVisibleSize();
        EXPECT_EQ(screen.size, visible);
        // The boxes are measured while still hidden, so their bounds must be right before the
        // first show.
        for (engine::Widget* view : {host().getMessageBoxView(), host().getMessageBoxOKView(),
                                     host().getMessageBoxRetXueView(), host().getXueSceneView()}) {
            const engine::Rect box = view->getWorldBoundingBox();
            EXPECT_GT(box.size.width, 0);
            EXPECT_GE(box.minX(), 0);
            EXPECT_GE(box.minY(), 0);
            EXPECT_LE(box.maxX(), visible.width);
            EXPECT_LE(box.maxY(), visible.height);
        }
    }
}

TEST_F(MessageBoxTest, ShowMessageBoxConvertsTheTextAndTakesTheColour) {
    createEverything();
    // The text goes in as GBK and is expected back from the label as UTF-8.
    host().ShowMessageBox(kHelloGbk, engine::Color4B{0, 0, 0, 255});
    stage().frame();
    EXPECT_TRUE(rootVisible());
    EXPECT_TRUE(stage().isVisible("messagebox_view"));
    EXPECT_FALSE(stage().isVisible("messagebox_view_ok"));
    auto* label = stage().findAs<engine::Text>("messagebox_label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "你好，Veltaro");
    EXPECT_EQ(label->getTextColor(), (engine::Color4B{0, 0, 0, 255}));

    // No frame runs between this call and the checks, so text, colour and visibility have to be
    // set within the call itself.
    host().ShowMessageBoxOK(kOkGbk, engine::Color4B{10, 20, 30, 255});
    auto* confirm = stage().findAs<engine::Text>("messgaboxok_label");
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->getString(), "确定");
    EXPECT_EQ(confirm->getTextColor(), (engine::Color4B{10, 20, 30, 255}));
    // Showing one box leaves the other up.
    EXPECT_TRUE(stage().isVisible("messagebox_view"));
    EXPECT_TRUE(stage().isVisible("messagebox_view_ok"));
}

TEST_F(MessageBoxTest, ClosingTheConfirmBoxLeavesTheRootToThePlainBox) {
    createEverything();
    host().ShowMessageBox(kHelloGbk, engine::Color4B{0, 0, 0, 255});
    host().ShowMessageBoxOK(kOkGbk, engine::Color4B{0, 0, 0, 255});

    // The plain box is still up, so this may hide only the confirm view and has to leave the
    // shared root alone.
    host().CloseMessageBoxOK();
    EXPECT_TRUE(rootVisible());
    EXPECT_FALSE(host().getMessageBoxOKView()->isVisible());
    EXPECT_TRUE(host().getMessageBoxView()->isVisible());

    // Has to take down the remaining plain box and, with no user left, the root as well.
    host().AllCloseMessageBox();
    EXPECT_FALSE(rootVisible());
    EXPECT_FALSE(host().getMessageBoxView()->isVisible());
}

TEST_P(RootKeeperTest, ClosingABoxLeavesTheRootWhileAnotherUserShows) {
    createEverything();
    const Keeper& keeper = GetParam();
    // The other user comes first and the plain box second, so the root has two reasons to be
    // visible when the plain box closes.
    keeper.show(host());
    host().ShowMessageBox(kHelloGbk, engine::Color4B{0, 0, 0, 255});

    host().CloseMessageBox();
    EXPECT_TRUE(rootVisible());

    // Once that user is gone too, the empty root must not go on blocking the scene.
    keeper.remove(host());
    EXPECT_FALSE(rootVisible());
}

// The prompt is removed by time instead of a close call: it is shown for 1 second, and a single
// OffPromptTime(1) uses that up.
INSTANTIATE_TEST_SUITE_P(
    Keepers, RootKeeperTest,
    ::testing::Values(Keeper{"confirm",
                             [](MessageBox& b) {
                                 b.ShowMessageBoxOK(kOkGbk, {0, 0, 0, 255});
                             },
                             [](MessageBox& b) { b.CloseMessageBoxOK(); }},
                      Keeper{"prompt", [](MessageBox& b) { b.ShowPrompt(kHelloGbk, 1); },
                             [](MessageBox& b) { b.OffPromptTime(1); }},
                      Keeper{"resume", [](MessageBox& b) { b.ShowMessageBoxRetXue(); },
                             [](MessageBox& b) { b.CloseMessageBoxRetXue(); }},
                      Keeper{"teach", [](MessageBox& b) { b.ShowTeach(); },
                             [](MessageBox& b) { b.CloseTeach(); }}),
    [](const ::testing::TestParamInfo<Keeper>& info) { return std::string(info.param.name); });

TEST_F(MessageBoxTest, ButtonsReachTheHostsHandlersOnTouchEnded) {
    createEverything();
    host().ShowMessageBox(kHelloGbk, engine::Color4B{0, 0, 0, 255});
    stage().frame();
    ASSERT_TRUE(stage().tap("messagebox_ok_button"));
    EXPECT_EQ(host().ended, (std::vector<std::string>{"ok"}));
    // The host's handlers only record their name and close nothing, so the test has to close the
    // box itself.
    host().CloseMessageBox();

    host().ShowMessageBoxOK(kOkGbk, engine::Color4B{0, 0, 0, 255});
    stage().frame();
    // Cancel is tapped before OK, and both taps land because the box stays up after the first. The
    // recorded order below follows the taps.
    ASSERT_TRUE(stage().tap("messgaboxok_calloff_button"));
    ASSERT_TRUE(stage().tap("messgaboxok_ok_button"));
    host().CloseMessageBoxOK();

    host().ShowMessageBoxRetXue();
    stage().frame();
    ASSERT_TRUE(stage().tap("ret_xue_button"));
    ASSERT_TRUE(stage().tap("continue_xue_button"));
    EXPECT_EQ(host().ended, (std::vector<std::string>{"ok", "confirm_cancel", "confirm_ok",
                                                      "restart", "resume"}));
}

TEST_F(MessageBoxTest, TheRootTakesTouchesMeantForTheSceneBelow) {
    BoxHost& h = host();
    auto below = engine::Button::create("btn_ok.png");
    below->setPosition(200, 200);
    below->addTouchEventListener(h.handler("scene_button"));
    // Order 1 puts the button under the box's root, which sits at 200.
    h.addChild(below, 1);
    h.LoadMessageBox(&h, h.handler("ok"));
    stage().frame();

    // The root is loaded but not yet shown, and a hidden root must let the touch through.
    stage().tapAt({200, 200});
    EXPECT_EQ(h.ended, (std::vector<std::string>{"scene_button"}));

    h.ShowMessageBox(kHelloGbk, engine::Color4B{0, 0, 0, 255});
    stage().frame();
    stage().tapAt({200, 200});
    // The list hasn't grown: the scene button got nothing, and no "ok" was added, so the tap
    // missed the box's own button too.
    EXPECT_EQ(h.ended, (std::vector<std::string>{"scene_button"}));

    h.CloseMessageBox();
    stage().frame();
    stage().tapAt({200, 200});
    EXPECT_EQ(h.ended, (std::vector<std::string>{"scene_button", "scene_button"}));
}

TEST_F(MessageBoxTest, LoadingTheSameBoxTwiceKeepsOneRootAndTheFirstHandler) {
    BoxHost& h = host();
    h.LoadMessageBox(&h, h.handler("first"));
    // The repeated load must change nothing. Replacing the handler would record "second" below,
    // and adding it would record both names.
    h.LoadMessageBox(&h, h.handler("second"));
    h.LoadMessageBoxOK(&h, h.handler("confirm_ok"), h.handler("confirm_cancel"));
    int roots = 0;
    // Compares addresses, counting how often the host's current root occurs among its direct
    // children.
    for (const auto& child : h.getChildren()) {
        roots += child.get() == h.getMessageBoxRoot() ? 1 : 0;
    }
    EXPECT_EQ(roots, 1);
    EXPECT_EQ(h.getMessageBoxRoot()->getLocalZOrder(), 200);
    h.ShowMessageBox(kHelloGbk, engine::Color4B{0, 0, 0, 255});
    stage().frame();
    ASSERT_TRUE(stage().tap("messagebox_ok_button"));
    EXPECT_EQ(h.ended, (std::vector<std::string>{"first"}));
}

TEST_F(MessageBoxTest, ShowAndCloseBeforeLoadingDoNothing) {
    // createEverything is deliberately not called, so each call below meets a host without any
    // parts.
    BoxHost& h = host();
    h.ShowMessageBox(kHelloGbk, engine::Color4B{0, 0, 0, 255});
    h.ShowMessageBoxOK(kHelloGbk, engine::Color4B{0, 0, 0, 255});
    h.ShowMessageBoxRetXue();
    h.ShowLoading(kHelloGbk);
    h.ShowPrompt(kHelloGbk, 3);
    h.OffPromptTime(1);
    h.ShowTeach();
    h.ShowMessageBoxXueScene(true, 5, false, "");
    h.CloseMessageBox();
    h.CloseMessageBoxOK();
    h.CloseMessageBoxRetXue();
    h.CloseLoading();
    h.CloseTeach();
    h.CloseMessageBoxXueScene();
    EXPECT_EQ(h.getMessageBoxRoot(), nullptr);
    // The prompt asked for 3 seconds above, but without its widgets it must not start a countdown.
    EXPECT_EQ(h.getPromptTime(), 0);
    // Nothing may be created on demand either: the host still has no children.
    EXPECT_TRUE(h.getChildren().empty());
}
