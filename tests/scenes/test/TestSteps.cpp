/*
 * Plays the child's part for the scene tests: it reads from a test layer what is asked, finds the
 * matching option or card and taps or drags it on the stage. The layer is only read; the answers
 * reach it as touches, so hidden or disabled buttons are passed over when one is chosen. Failures
 * are fatal assertions, which leave just the helper, so callers have to check HasFatalFailure
 * themselves.
 */
#include "TestSteps.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "data/SQLData.h"
#include "engine/ui/Button.h"

// Uses the world box, since touches are given in stage coordinates and the node may sit inside
// moved or scaled parents.
engine::Vec2 CentreOf(const engine::Node* node) {
    const engine::Rect box = node->getWorldBoundingBox();
    return {box.midX(), box.midY()};
}

namespace {

// Comparing the match with `right` serves both searches: true finds the option with the expected
// text, false the first one with another text. The result points into the caller's vector, so it
// holds only while that vector is unchanged; null means nothing suitable can be tapped.
const SSelectKaButtonData* option(const std::vector<SSelectKaButtonData>& options,
                                  const std::string& expected, bool right) {
    for (const SSelectKaButtonData& record : options) {
        if ((record.text == expected) == right && record.button->isEnabled() &&
            record.button->isVisible()) {
            return &record;
        }
    }
    return nullptr;
}

}  // namespace

void AnswerRight(SceneStage& stage, const TestUnitScene& test) {
    if (test.visibleExercise() == 1) {
        const SSelectKaButtonData* right =
            option(test.getOptions(), test.currentWord().meaning, true);
        ASSERT_NE(right, nullptr) << "no right option for " << test.currentWord().word;
        stage.tapAt(CentreOf(right->button));
        return;
    }
    ASSERT_EQ(test.visibleExercise(), 2);
    for (const SSelectKaButtonData& slot : test.getSlots()) {
        auto card = std::find_if(
            test.getCards().begin(), test.getCards().end(), [&slot](const SSelectKaButtonData& c) {
                // Cards without a positive order are left out even if their text fits. The enabled
                // check passes over cards that no longer take touches, which matters when two
                // slots carry the same text.
                return c.order > 0 && c.text == slot.text && c.button->isEnabled();
            });
        ASSERT_NE(card, test.getCards().end()) << "no card for slot " << slot.text;
        stage.drag(CentreOf(card->button), CentreOf(slot.button));
    }
}

void AnswerWrong(SceneStage& stage, const TestUnitScene& test) {
    if (test.visibleExercise() == 1) {
        const SSelectKaButtonData* wrong =
            option(test.getOptions(), test.currentWord().meaning, false);
        ASSERT_NE(wrong, nullptr);
        stage.tapAt(CentreOf(wrong->button));
        return;
    }
    ASSERT_EQ(test.visibleExercise(), 2);
    ASSERT_FALSE(test.getSlots().empty());
    const SSelectKaButtonData& first = test.getSlots().front();
    // A card whose text does not belong on the first slot.
    auto card = std::find_if(test.getCards().begin(), test.getCards().end(),
                             [&first](const SSelectKaButtonData& c) {
                                 // The order is not looked at here, so a distractor and a piece of
                                 // another slot serve equally well.
                                 return c.text != first.text && c.button->isEnabled();
                             });
    ASSERT_NE(card, test.getCards().end());
    stage.drag(CentreOf(card->button), CentreOf(first.button));
    // Without this wait, an answer that follows would read the card's position while it is still
    // moving.
    stage.advance(1.3);  // the card goes back home
}

void AnswerAllRight(SceneStage& stage, TestUnitScene& test) {
    const int count = static_cast<int>(GetSQLData()->currentWords.size());
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE("word " + std::to_string(i + 1));
        AnswerRight(stage, test);
        // An assertion in AnswerRight ends that function alone; without this check the loop would
        // go on answering.
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
        // The next word comes 2 s after a right answer; the last one ends the run at the
        // end of its pause.
        stage.advance(i + 1 < count ? 2.1 : 4.1);
    }
}

void TapHearingOption(SceneStage& stage, const TestHearingScene& test, bool right) {
    const TestQuestion* question = test.currentQuestion();
    ASSERT_NE(question, nullptr);
    // A listening question offers words to choose from, a word question offers meanings.
    const std::string& expected =
        question->listening ? question->word.word : question->word.meaning;
    const SSelectKaButtonData* chosen = option(test.getOptions(), expected, right);
    ASSERT_NE(chosen, nullptr) << "no " << (right ? "right" : "wrong") << " option";
    stage.tapAt(CentreOf(chosen->button));
}
