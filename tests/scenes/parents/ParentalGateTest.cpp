/*
 * Checks the question first and then the gate that asks it. The question tests call GateQuestion
 * directly. The gate tests run the home scene on a stage, lay the gate over it with
 * ParentalGate::guard and leave it by its keys or by the other ways out. The guarded action only
 * raises the fixture's counter, which shows whether it was let through and how often.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/Random.h"
#include "engine/gfx/Label.h"
#include "engine/gfx/Sprite.h"
#include "engine/ui/Button.h"
#include "scenes/GateQuestion.h"
#include "scenes/ParentalGate.h"
#include "scenes/home/LoginScene.h"
#include "support/GateSteps.h"
#include "support/SceneStage.h"
#include "tests/support/RunningLayer.h"

namespace {

TEST(GateQuestion, NumbersReadAsWords) {
    // The cases sit where the wording changes: 10 is 十 but 110 needs 一 before its 十, an empty tens
    // place is spoken as 零 in 105, and 1000 comes back as digits.
    const struct {
        int n;
        const char* words;
    } cases[] = {{0, "零"},         {7, "七"},         {10, "十"},          {17, "十七"},
                 {40, "四十"},      {47, "四十七"},    {100, "一百"},       {105, "一百零五"},
                 {110, "一百一十"}, {120, "一百二十"}, {178, "一百七十八"}, {1000, "1000"}};
    for (const auto& c : cases) {
        EXPECT_EQ(GateQuestion::chineseNumber(c.n), c.words) << c.n;
    }
    EXPECT_EQ(GateQuestion(47, 38).text(), "四十七 加 三十八 等于几？");
    EXPECT_EQ(GateQuestion(47, 38).answer(), 85);
}

// Two-digit numbers whose ones carry, written without a digit, and never the same question
// twice in a row.
TEST(GateQuestion, EveryQuestionCarriesAndNoneRepeatsItsPredecessor) {
    // A fixed seed gives the same run of questions each time, so a failure can be repeated.
    engine::seedRandom(7);
    GateQuestion previous;
    std::set<int> answers;
    for (int i = 0; i < 500; ++i) {
        const GateQuestion q = GateQuestion::next(previous);
        ASSERT_FALSE(q == previous);
        EXPECT_GE(q.first(), 20);
        EXPECT_LE(q.first(), 89);
        EXPECT_GE(q.second(), 20);
        EXPECT_LE(q.second(), 89);
        // The carry rule by example: 47 and 38 pass because 7 + 8 = 15, while 41 and 32 would fail
        // with 3.
        EXPECT_GE(q.first() % 10 + q.second() % 10, 10) << q.first() << "+" << q.second();
        EXPECT_EQ(q.text().find_first_of("0123456789"), std::string::npos) << q.text();
        answers.insert(q.answer());
        previous = q;
    }
    // With these limits sums run from 50 (21 + 29) to 178 (89 + 89), so more than 50 different
    // answers shows that the questions are well spread.
    EXPECT_GT(answers.size(), 50u);
}

class GateTest : public ::testing::Test {
  protected:
    // Returns the gate itself, so tests can read its question and compare it with what GateUp
    // finds.
    ParentalGate* openGate() {
        stage.run(LoginScene::createScene());
        home = RunningLayer<LoginScene>(stage);
        return ParentalGate::guard(*home, [this] { ++ran; });
    }
    SceneStage stage;
    LoginScene* home = nullptr;
    int ran = 0;
};

TEST_F(GateTest, RightAnswerOnThePadRunsTheActionOnce) {
    ParentalGate* gate = openGate();
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(stage.isVisible("gate_question"));
    EXPECT_EQ(stage.findAs<engine::Label>("gate_question")->getString(), gate->question().text());
    // A second request while one is up is the same gate.
    EXPECT_EQ(ParentalGate::guard(*home, [this] { ran += 100; }), gate);
    ASSERT_TRUE(AnswerGate(stage, true));
    stage.frame();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(GateUp(stage), nullptr);
}

TEST_F(GateTest, TypingErasingAndTheDigitLimit) {
    ParentalGate* gate = openGate();
    // OK with nothing typed does nothing.
    ASSERT_TRUE(stage.tap("gate_key_ok"));
    EXPECT_EQ(GateUp(stage), gate);
    // Four digits are typed and the fourth is ignored. Three are enough, as no sum goes above 178.
    for (const char* key : {"gate_key_1", "gate_key_2", "gate_key_3", "gate_key_4"}) {
        ASSERT_TRUE(stage.tap(key));
    }
    EXPECT_EQ(gate->typed(), "123");
    EXPECT_EQ(stage.findAs<engine::Label>("gate_typed")->getString(), "123");
    // Two erasures take the last digits away one at a time: 123, 12, 1.
    ASSERT_TRUE(stage.tap("gate_key_erase"));
    ASSERT_TRUE(stage.tap("gate_key_erase"));
    EXPECT_EQ(gate->typed(), "1");
    // The keys are big enough for a finger.
    const engine::Size key = stage.findAs<engine::Button>("gate_key_5")->getContentSize();
    EXPECT_GE(key.width, 94);
    EXPECT_GE(key.height, 94);
}

// Every way out of the gate but the right answer runs nothing, and the next gate asks
// another question.
TEST_F(GateTest, WrongAnswerCloseButtonVeilAndBackKeyOpenNothing) {
    // The lambdas capture nothing, so they fit a plain function pointer, and they return void,
    // which ASSERT needs.
    const struct {
        const char* way;
        void (*leave)(SceneStage&);
    } ways[] = {
        {"wrong answer", [](SceneStage& s) { ASSERT_TRUE(AnswerGate(s, false)); }},
        {"close button", [](SceneStage& s) { ASSERT_TRUE(s.tap("gate_close")); }},
        {"tap beside the window",
         [](SceneStage& s) {
             s.tapAt({20, 20});
         }},
        {"back key", [](SceneStage& s) { s.pressBack(); }},
    };
    ParentalGate* gate = openGate();
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        if (!gate) {
            gate = ParentalGate::guard(*home, [this] { ++ran; });
        }
        ASSERT_NE(gate, nullptr);
        // Copied by value because the gate is closed before the comparison below.
        const GateQuestion asked = gate->question();
        way.leave(stage);
        stage.frame();
        EXPECT_EQ(GateUp(stage), nullptr);
        EXPECT_EQ(ran, 0);
        // The home stays: back closed the gate, not the program.
        EXPECT_FALSE(home->getExitImage()->isVisible());
        // This gate is left up and is the one the next pass leaves.
        gate = ParentalGate::guard(*home, [this] { ++ran; });
        ASSERT_NE(gate, nullptr);
        EXPECT_FALSE(gate->question() == asked);
    }
}

}  // namespace
