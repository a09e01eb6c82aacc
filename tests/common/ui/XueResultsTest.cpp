/*
 * Checks the result panel of a scene: whether it shows a score or a notice, how it is layered
 * against the message boxes, and which handler each of its buttons calls. The panel has its own
 * root, separate from the one the boxes share, so a box can open above it while it stays up. A
 * table of learners covers the choice between score and notice.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "tests/common/ui/MessageBoxFixture.h"

namespace {

// One call of ShowMessageBoxXueScene and what the panel must then show. The texts are compared
// only when their flag says they are visible, so rows leave the others empty.
struct ResultCase {
    const char* name;
    bool loggedIn;
    int points;
    // This flag is passed separately from the text.
    bool hasMessage;
    std::string messageGbk;
    bool noticeShown;
    std::string notice;  // UTF-8
    bool scoreShown;
    std::string scoreText;
};

class XueResultsTest : public MessageBoxTest, public ::testing::WithParamInterface<ResultCase> {};

// "本单元已经奖励过积分" in GBK.
const std::string kRewardedGbk =
    "\xB1\xBE\xB5\xA5\xD4\xAA\xD2\xD1\xBE\xAD\xBD\xB1\xC0\xF8\xB9\xFD\xBB\xFD\xB7\xD6";

}  // namespace

TEST_P(XueResultsTest, ThePanelShowsTheScoreOrItsNotice) {
    const ResultCase& c = GetParam();
    createEverything();
    host().ShowMessageBoxXueScene(c.loggedIn, c.points, c.hasMessage, c.messageGbk);
    stage().frame();
    EXPECT_TRUE(stage().isVisible("messagebox_view_xuescene"));
    EXPECT_EQ(stage().isVisible("Text_No_Login"), c.noticeShown);
    // The caption and the number belong together, so both follow the same flag.
    EXPECT_EQ(stage().isVisible("Text_Scroe_Name"), c.scoreShown);
    EXPECT_EQ(stage().isVisible("Text_Scroe"), c.scoreShown);
    if (c.noticeShown) {
        EXPECT_EQ(stage().findAs<engine::Text>("Text_No_Login")->getString(), c.notice);
    }
    if (c.scoreShown) {
        EXPECT_EQ(stage().findAs<engine::Text>("Text_Scroe")->getString(), c.scoreText);
    }
}

// A message comes first, then the login state, then the score. With 15 points and a message, the
// message shows and the score is hidden; without a login or a message, the panel shows its own
// notice.
INSTANTIATE_TEST_SUITE_P(
    Learners, XueResultsTest,
    ::testing::Values(ResultCase{"NotLoggedIn", false, 0, false, "", true,
                                 "您未登录帐号无法获得奖励积分！", false, ""},
                      ResultCase{"LoggedInWithScore", true, 15, false, "", false, "", true, "15"},
                      ResultCase{"MessageWinsOverScore", true, 15, true, kRewardedGbk, true,
                                 "本单元已经奖励过积分", false, ""},
                      ResultCase{"MessageWhenNotLoggedIn", false, 0, true, kRewardedGbk, true,
                                 "本单元已经奖励过积分", false, ""}),
    [](const ::testing::TestParamInfo<ResultCase>& info) { return std::string(info.param.name); });

TEST_F(MessageBoxTest, TheResultPanelShowsAboveTheSceneAndUnderTheBoxes) {
    createEverything();
    engine::Widget* root = host().getXueSceneRoot();
    EXPECT_FALSE(root->isVisible());
    EXPECT_FALSE(host().getXueSceneView()->isVisible());
    // 50 lies below the 200 of the boxes' root, which is what lets a box cover the panel.
    EXPECT_EQ(root->getLocalZOrder(), 50);

    host().ShowMessageBoxXueScene(true, 3, false, "");
    EXPECT_TRUE(root->isVisible());
    // A box shown from the panel ("no wrong words") comes up over it.
    host().ShowMessageBox(kHelloGbk, engine::Color4B{0, 0, 0, 255});
    stage().frame();
    // The tap reaching "ok" shows that the panel below doesn't take the touch away from the box.
    ASSERT_TRUE(stage().tap("messagebox_ok_button"));
    EXPECT_EQ(host().ended, (std::vector<std::string>{"ok"}));
    host().CloseMessageBox();

    host().CloseMessageBoxXueScene();
    EXPECT_FALSE(root->isVisible());
    EXPECT_FALSE(host().getXueSceneView()->isVisible());
}

TEST_F(MessageBoxTest, EachResultButtonCallsItsOwnHandler) {
    createEverything();
    host().ShowMessageBoxXueScene(true, 3, false, "");
    stage().frame();
    // Pairs a button's name in the layout with the name its handler records. createEverything
    // passes the handlers by position, so a swapped argument would show up here.
    const std::vector<std::pair<const char*, const char*>> buttons = {
        {"messagebox_xuescene_off_button", "close"},
        {"messagebox_res_error_unit_button", "review_wrong"},
        {"messagebox_res_unit_button", "relearn"},
        {"messagebox_test_unit_button", "unit_test"},
        {"messagebox_next_unit_button", "next_unit"},
        {"dqq_button", "balloon"},
        {"dds_button", "mole"},
        {"hearing_button", "listening"},
    };
    for (const auto& [button, handler] : buttons) {
        // Clearing before each tap lets the comparison demand exactly one entry, which also
        // catches a button that calls a second handler. The panel is shown just once, because the
        // recording handlers never close it.
        host().ended.clear();
        ASSERT_TRUE(stage().tap(button)) << button;
        EXPECT_EQ(host().ended, (std::vector<std::string>{handler})) << button;
    }
}
