/*
 * Sends key presses to the spelling exercise of the word test and checks what they do to its cards
 * and slots. spellingTest() puts the scene on that exercise, typeText() turns a text into single
 * presses through the event dispatcher, and cardOn() finds by position which card lies on a slot.
 * The state of slots and cards is read from the scene after the presses, as they change under the
 * test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestSteps.h"
#include "data/SQLData.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Events.h"
#include "engine/ui/Button.h"
#include "scenes/test/TestUnitScene.h"

namespace {

void press(int code) {
    engine::Director::instance().getEventDispatcher().keyPressed(code);
}

void typeText(const std::string& text) {
    for (char c : text) {
        press(engine::KeyCode::character(static_cast<char>(std::tolower(c))));
    }
}

// The word test on the spelling exercise of the first word of unit 1.
TestUnitScene* spellingTest(SceneStage& stage) {
    SQLData* data = GetSQLData();
    data->OpenUnitXue(0);
    // Takes a copy of the first two words, as the next OpenUnitXue() call sets the unit that
    // currentWords belongs to. The unit must have at least two words.
    std::vector<SWord> words(data->currentWords.begin(), data->currentWords.begin() + 2);
    data->OpenUnitXue(words, "UNIT1");
    stage.run(TestUnitScene::createScene());
    auto* test = runningLayer<TestUnitScene>(stage);
    if (test) {
        // Goes straight to the spelling exercise, which visibleExercise() reports as 2.
        test->UpdateAnswer2();
    }
    return test;
}

// A card still at its home position is not counted, even if its box should cover the slot. The
// pointer returned leads into the test's own list of cards, so it is good while that list stands;
// null means no card lies there.
const SSelectKaButtonData* cardOn(const TestUnitScene& test, const SSelectKaButtonData& slot) {
    for (const SSelectKaButtonData& card : test.getCards()) {
        if (card.button && card.button->getPosition() == card.homePosition) {
            continue;
        }
        if (card.button &&
            card.button->getWorldBoundingBox().containsPoint(CentreOf(slot.button))) {
            return &card;
        }
    }
    return nullptr;
}

}  // namespace

TEST(SpellingKeysTest, TypingPlacesTheCardsAndBackspaceTakesTheLastBack) {
    SceneStage stage;
    TestUnitScene* test = spellingTest(stage);
    ASSERT_NE(test, nullptr);
    ASSERT_EQ(test->visibleExercise(), 2);
    // A copy, kept for the texts. Whether a slot is filled is asked of the scene again each time,
    // since the copy does not follow it.
    const std::vector<SSelectKaButtonData> slots = test->getSlots();
    ASSERT_GE(slots.size(), 2u);

    typeText(slots[0].text);
    EXPECT_TRUE(test->getSlots()[0].filled);
    const SSelectKaButtonData* first = cardOn(*test, test->getSlots()[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text, slots[0].text);
    // A card lying in a slot is disabled, and taking it back must enable it again.
    EXPECT_FALSE(first->button->isEnabled());

    press(engine::KeyCode::Backspace);
    EXPECT_FALSE(test->getSlots()[0].filled);
    EXPECT_TRUE(first->button->isEnabled());
    EXPECT_EQ(first->button->getPosition(), first->homePosition);

    // Upper or lower case, every piece in turn: the word is spelt.
    for (const SSelectKaButtonData& slot : slots) {
        std::string upper = slot.text;
        for (char& c : upper) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        typeText(upper);
    }
    ASSERT_EQ(test->getRightList().size(), 1u);
    EXPECT_TRUE(test->getWrongList().empty());
    // Solved: the keys do nothing more.
    press(engine::KeyCode::Backspace);
    // Had Backspace still worked, the last slot would have been emptied.
    EXPECT_TRUE(test->getSlots().back().filled);
}

TEST(SpellingKeysTest, AWrongCardTypedCountsWrongAndGoesHome) {
    SceneStage stage;
    TestUnitScene* test = spellingTest(stage);
    ASSERT_NE(test, nullptr);
    const SSelectKaButtonData slot = test->getSlots().front();
    // A distractor that does not begin as the slot's piece does.
    auto first = [](const std::string& t) {
        // Compares first letters without regard to case. A distractor sharing its first letter
        // with the slot's piece could not be told apart by that key.
        return std::tolower(static_cast<unsigned char>(t[0]));
    };
    auto wrong = std::find_if(test->getCards().begin(), test->getCards().end(),
                              [&](const SSelectKaButtonData& c) {
                                  // An order of 0 marks a card that belongs to no slot.
                                  return c.order == 0 && first(c.text) != first(slot.text);
                              });
    if (wrong == test->getCards().end()) {
        GTEST_SKIP() << "every distractor begins like the word";
    }
    // A key that names no card does nothing.
    press(engine::KeyCode::character('.'));
    EXPECT_TRUE(test->getWrongList().empty());

    typeText(wrong->text);
    EXPECT_FALSE(test->getSlots().front().filled);
    ASSERT_EQ(test->getWrongList().size(), 1u);
    EXPECT_TRUE(stage.isVisible("test_next_button"));
    // The order matters: the card is looked for on the slot before time is advanced, because after
    // 1.3 s it must be gone from there.
    EXPECT_NE(cardOn(*test, slot), nullptr) << "the typed card lies on the slot";
    // After its moment it goes home, to be typed again.
    stage.advance(1.3);
    EXPECT_EQ(cardOn(*test, slot), nullptr);
    // No card was placed rightly, so the whole set must be back home and enabled, not just the
    // wrong one.
    for (const SSelectKaButtonData& card : test->getCards()) {
        EXPECT_TRUE(card.button->isEnabled()) << card.text;
        EXPECT_EQ(card.button->getPosition(), card.homePosition) << card.text;
    }
}
