/*
 * Opens the about page, fills in its feedback form and checks what is sent, what is shown and what
 * stays in the form. The opinion button swaps the about view for the form, and ending an edit
 * moves the text from the edit box into the form's text, from where it is sent. The answer comes
 * from a scripted server, from a running service process or from an address that refuses the
 * connection. It arrives from outside the frame loop, so tests wait for the message instead of
 * counting frames.
 */
#include <gtest/gtest.h>

#include <string>

#include "ServiceProcess.h"
#include "data/SQLData.h"
#include "engine/gfx/Sprite.h"
#include "engine/ui/EditBox.h"
#include "scenes/home/AboutScene.h"
#include "scenes/home/LoginScene.h"
#include "support/AccountSteps.h"
#include "support/SceneStage.h"
#include "tests/support/ScriptedServer.h"

namespace {

// False when no message turned up within the limit, so callers assert on it before they read the
// text.
bool waitForMessage(SceneStage& stage) {
    return stage.waitFor([&] { return !MessageText(stage).empty(); }, 15);
}

// Typing into the form's box and ending the edit with a tap beside the box.
void typeOpinion(SceneStage& stage, const std::string& text) {
    stage.tap("opinion_input");
    stage.type(text);
    stage.tap("opinion_title_text");
}

}  // namespace

// The server would accept a feedback, so an empty request list shows that the form itself turned
// the empty text away.
TEST(AboutScene, EmptyFormSendsNothing) {
    ScriptedServer server;
    server.always("/add.do", "501");
    SceneStage stage;
    EndpointsAt endpoints(server.base());
    stage.run(AboutScene::createScene());
    EXPECT_TRUE(stage.isVisible("about_view"));
    EXPECT_FALSE(stage.isVisible("opinion_view"));
    ASSERT_TRUE(stage.tap("opinion_button"));
    EXPECT_FALSE(stage.isVisible("about_view"));
    EXPECT_TRUE(stage.isVisible("opinion_view"));
    ASSERT_TRUE(stage.tap("submit_button"));
    EXPECT_EQ(MessageText(stage), "请输入意见内容后，点击提交！");
    // The condition never holds, so this waits the full 0.3 s and gives a wrongly sent request
    // time to arrive.
    stage.waitFor([] { return false; }, 0.3);
    EXPECT_TRUE(server.requests().empty());
}

// The text lives in two widgets. While the box is being edited the form's text is empty; when the
// edit ends it gets the whole text again, with the box keeping its own copy. Further typing
// therefore adds to the first text and does not replace it.
TEST(AboutScene, TypedTextMovesIntoTheFormAndBack) {
    SceneStage stage;
    stage.run(AboutScene::createScene());
    auto* about = RunningLayer<AboutScene>(stage);
    ASSERT_NE(about, nullptr);
    ASSERT_TRUE(stage.tap("opinion_button"));
    typeOpinion(stage, "单词很好记");
    EXPECT_EQ(TextOf(stage, "Text_Opinion"), "单词很好记");
    // The box keeps showing what was typed, where it was typed.
    EXPECT_EQ(about->getInputBox()->getText(), "单词很好记");
    // Editing again starts from what was typed so far.
    ASSERT_TRUE(stage.tap("opinion_input"));
    EXPECT_EQ(about->getInputBox()->getText(), "单词很好记");
    EXPECT_EQ(TextOf(stage, "Text_Opinion"), "");
    stage.type("！");
    stage.tap("opinion_title_text");
    EXPECT_EQ(TextOf(stage, "Text_Opinion"), "单词很好记！");

    // Back with the form open closes the form; back again leaves for the home scene.
    stage.pressBack();
    stage.advance(0.1);
    EXPECT_TRUE(stage.isVisible("about_view"));
    EXPECT_FALSE(stage.isVisible("opinion_view"));
    // The same object as before: the back key closed the form without building the page anew.
    EXPECT_EQ(RunningLayer<AboutScene>(stage), about);
    stage.pressBack();
    stage.advance(0.1);
    EXPECT_NE(RunningLayer<LoginScene>(stage), nullptr);
}

TEST(AboutScene, AnswersToTheFeedback) {
    struct Case {
        const char* body;
        const char* message;  // empty: nothing shown
        bool formStays;
    };
    // "ok:501" shows that the code is accepted inside a longer answer. "0" brings a message and an
    // empty body brings none, yet both leave the form open with its text, so it can be sent again.
    const Case cases[] = {
        {"ok:501", "意见提交成功，谢谢您的反馈！", false},
        {"0", "提交失败，请稍后重试！", true},
        {"", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        ScriptedServer server;
        server.always("/add.do", c.body);
        // Held, so that the loopback answer cannot be handled within the submitting frame.
        server.hold("/add.do");
        SceneStage stage;
        EndpointsAt endpoints(server.base());
        // The phone number is not typed into the form; it is taken from here and has to turn up
        // among the request's parameters below.
        GetSQLData()->mobile = "13900001111";
        stage.run(AboutScene::createScene());
        auto* about = RunningLayer<AboutScene>(stage);
        ASSERT_TRUE(stage.tap("opinion_button"));
        stage.tap("opinion_input");
        stage.type("希望多一些游戏");
        // Straight to the button: the tap ends the edit, and what was typed is sent.
        ASSERT_TRUE(stage.tap("submit_button"));
        EXPECT_TRUE(about->getLoadingSprite()->isVisible());
        // The request has arrived while its answer is still held back, so the loading picture must
        // be showing at this point, however fast the machine is.
        ASSERT_TRUE(server.waitForRequests(1, "/add.do"));
        stage.frame();
        EXPECT_TRUE(about->getLoadingSprite()->isVisible());
        server.release("/add.do");
        ASSERT_TRUE(stage.waitFor([&] { return !about->getLoadingSprite()->isVisible(); }, 10));
        stage.advance(0.1);
        EXPECT_EQ(MessageText(stage), c.message);
        EXPECT_EQ(stage.isVisible("opinion_view"), c.formStays);
        EXPECT_EQ(TextOf(stage, "Text_Opinion"), c.formStays ? "希望多一些游戏" : "");
        // One tap, one request. The count is asserted before the first entry is read.
        ASSERT_EQ(server.requests().size(), 1u);
        const auto params = server.requests()[0].params;
        EXPECT_EQ(params.at("content"), "希望多一些游戏");
        EXPECT_EQ(params.at("phone"), "13900001111");
        EXPECT_EQ(params.at("product"), "Veltaro少儿英语");
    }
}

// Puts the scene against the running service instead of scripted answers, so both sides have to
// agree on the request and on the answer that means success.
TEST(AboutScene, FeedbackReachesTheService) {
    ServiceProcess service;
    ASSERT_TRUE(service.running());
    SceneStage stage(1920, 1080);
    EndpointsAt endpoints(service.port());
    stage.run(AboutScene::createScene());
    ASSERT_TRUE(stage.tap("opinion_button"));
    typeOpinion(stage, "谢谢你们");
    ASSERT_TRUE(stage.tap("submit_button"));
    ASSERT_TRUE(waitForMessage(stage));
    EXPECT_EQ(MessageText(stage), "意见提交成功，谢谢您的反馈！");
    EXPECT_TRUE(stage.isVisible("about_view"));
    EXPECT_EQ(TextOf(stage, "Text_Opinion"), "");
}

// A long opinion wraps into lines of the 905 × 300 box and the last line stays in sight;
// the failed send's message leaves the text where it was, on both device classes.
TEST(AboutScene, LongOpinionWrapsAndStaysPutAfterAnError) {
    const std::pair<int, int> windows[] = {{2048, 1536}, {1920, 1080}};
    for (const auto& [width, height] : windows) {
        SCOPED_TRACE(width);
        SceneStage stage(width, height);
        // Nothing is expected to listen on port 1, so the send fails without waiting for an
        // answer.
        EndpointsAt endpoints("http://127.0.0.1:1");
        stage.run(AboutScene::createScene());
        auto* about = RunningLayer<AboutScene>(stage);
        ASSERT_TRUE(stage.tap("opinion_button"));
        std::string opinion;
        // Twelve times 21 characters make 252, enough to overflow the box in both windows.
        for (int i = 0; i < 12; ++i) {
            opinion += "我家孩子每天都用它学单词，希望多一些游戏。";
        }
        typeOpinion(stage, opinion);
        const engine::EditBox* box = about->getInputBox();
        const auto lines = box->getLines();
        ASSERT_GT(lines.size(), 7u);  // more than the box shows at once
        const auto shown = box->getVisibleLines();
        // The pair is the first line shown and the one after the last. An end equal to the number
        // of lines means the last line is in view, and a start above 0 means the top has scrolled
        // out.
        EXPECT_EQ(shown.second, lines.size());
        EXPECT_GT(shown.first, 0u);
        EXPECT_LE(box->getCaretRect().maxY(), box->getContentSize().height);
        EXPECT_GE(box->getCaretRect().minY(), 0);
        // The box's place before the send, to compare with its place once the message has come and
        // gone.
        const engine::Rect firstShown = box->getWorldBoundingBox();

        ASSERT_TRUE(stage.tap("submit_button"));
        ASSERT_TRUE(waitForMessage(stage));
        EXPECT_EQ(MessageText(stage), "请检查您的网络是否可用，请稍后重试！");
        stage.tap("messagebox_ok_button");
        stage.advance(0.1);
        EXPECT_EQ(TextOf(stage, "Text_Opinion"), opinion);
        EXPECT_EQ(box->getText(), opinion);
        EXPECT_EQ(box->getLines(), lines);
        EXPECT_EQ(box->getVisibleLines(), shown);
        EXPECT_EQ(box->getWorldBoundingBox(), firstShown);
    }
}

// A failed connection has a message of its own, unlike the one for a service that answers "0". The
// form and its text stay in both cases.
TEST(AboutScene, FeedbackWithoutTheNetwork) {
    SceneStage stage;
    EndpointsAt endpoints("http://127.0.0.1:1");
    stage.run(AboutScene::createScene());
    ASSERT_TRUE(stage.tap("opinion_button"));
    typeOpinion(stage, "你好");
    ASSERT_TRUE(stage.tap("submit_button"));
    ASSERT_TRUE(waitForMessage(stage));
    EXPECT_EQ(MessageText(stage), "请检查您的网络是否可用，请稍后重试！");
    EXPECT_TRUE(stage.isVisible("opinion_view"));
    EXPECT_EQ(TextOf(stage, "Text_Opinion"), "你好");
}
