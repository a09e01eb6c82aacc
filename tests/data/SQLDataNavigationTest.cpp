/*
 * Follows the current position inside a loaded book: which unit is open, which word is shown, and
 * which words were answered wrongly. Opening a unit copies its words into the current list, and
 * the stepping, lookup and error-list calls then work on that list. The tests pin down what each
 * call leaves alone as much as what it changes, because unit, word index, name and listening items
 * do not always change together. Indices outside the loaded data give empty words, zero or false.
 */
#include <gtest/gtest.h>

#include "data/SQLData.h"
#include "tests/data/DataEnvironment.h"

namespace {

class SQLDataNavigation : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(env.package(FixtureBook::small()));
        data = std::make_unique<SQLData>();
    }
    DataEnvironment env;
    std::unique_ptr<SQLData> data;
};

TEST_F(SQLDataNavigation, OpenUnitMakesItCurrent) {
    // An item left from earlier, to show that opening a unit with listening items replaces the
    // list.
    data->currentHearingWords = {{"old", "", "", "", ""}};
    data->OpenUnitXue(1);
    ASSERT_EQ(data->currentWords.size(), 3u);
    EXPECT_EQ(data->currentWords[0].word, "cat");
    // Unit names count from 1 while indices count from 0.
    EXPECT_EQ(data->currentUnitName, "UNIT2");
    EXPECT_EQ(data->currentUnitIndex, 1);
    EXPECT_EQ(data->currentWordIndex, 0);
    ASSERT_EQ(data->currentHearingWords.size(), 1u);
    EXPECT_EQ(data->currentHearingWords[0].word, "I like cats.");

    // Unit 3 has no listening items: the previous ones stay.
    data->AddErrorWord(data->currentWords[0]);
    data->OpenUnitXue(2);
    EXPECT_EQ(data->currentHearingWords[0].word, "I like cats.");
    EXPECT_TRUE(data->errorWords.empty());
    EXPECT_EQ(data->currentUnitName, "UNIT3");

    // Selects the down volume for the next opening.
    data->setUpDownData(false);
    data->OpenUnitXue(0);
    EXPECT_EQ(data->currentWords[0].word, "one");
    EXPECT_EQ(data->currentHearingWords[0].word, "How many?");
}

TEST_F(SQLDataNavigation, OpenUnitOutOfRangeOnlyEmptiesTheWords) {
    data->OpenUnitXue(1);
    // Moves to word 1, so an index left alone can be told from one reset to 0.
    data->XueWordNext();
    data->AddErrorWord(data->currentWords[0]);
    // The up volume has three units, so 3 is the first index past the end. A failed opening still
    // empties the current words, so callers cannot go on with the old unit.
    for (int unit : {3, 99, -1}) {
        data->OpenUnitXue(unit);
        EXPECT_TRUE(data->currentWords.empty()) << unit;
        EXPECT_EQ(data->currentUnitIndex, 1);
        EXPECT_EQ(data->currentUnitName, "UNIT2");
        EXPECT_EQ(data->currentWordIndex, 1);
        EXPECT_EQ(data->errorWords.size(), 1u);
    }
    EXPECT_EQ(data->getWordData(0).word, "");
    EXPECT_FALSE(data->XueWordNext());
}

TEST_F(SQLDataNavigation, WordStepsStopAtBothEnds) {
    data->OpenUnitXue(1);  // three words
    EXPECT_FALSE(data->XueWordUp());
    EXPECT_EQ(data->currentWordIndex, 0);
    EXPECT_TRUE(data->XueWordNext());
    EXPECT_TRUE(data->XueWordNext());
    EXPECT_EQ(data->currentWordIndex, 2);
    EXPECT_FALSE(data->XueWordNext());
    EXPECT_EQ(data->currentWordIndex, 2);
    EXPECT_TRUE(data->XueWordUp());
    EXPECT_EQ(data->currentWordIndex, 1);

    // A bad index is ignored, not clamped: 3 and 100 leave the position at 1 instead of moving it
    // to the last word.
    for (int bad : {-1, 3, 100}) {
        data->setWordBookNum(bad);
        EXPECT_EQ(data->currentWordIndex, 1) << bad;
    }
    data->setWordBookNum(2);
    EXPECT_EQ(data->currentWordIndex, 2);
}

TEST_F(SQLDataNavigation, GettersGuardEveryIndex) {
    data->OpenUnitXue(0);
    // The unit has four words, so 3 is the last valid index and 4 gives an empty word.
    EXPECT_EQ(data->getWordData(3).word, "o'clock");
    EXPECT_EQ(data->getWordData(4).word, "");
    EXPECT_EQ(data->getWordData(-1).word, "");
    EXPECT_EQ(data->getWordHearingData(1).word, "What's this?");
    EXPECT_EQ(data->getWordHearingData(2).word, "");
    EXPECT_EQ(data->getWordHearingData(-5).word, "");

    // Word i of the second unit, checked against that unit's words only.
    EXPECT_EQ(data->getBookUpWordData(0).word, "cat");
    EXPECT_EQ(data->getBookUpWordData(2).word, "Ice cream");
    EXPECT_EQ(data->getBookUpWordData(3).word, "");
    EXPECT_EQ(data->getBookUpWordData(-1).word, "");
    EXPECT_EQ(data->getBookDownWordData(1).word, "fish");
    EXPECT_EQ(data->getBookDownWordData(2).word, "");
    EXPECT_EQ(data->getBookUpUnitWordNum(2), 5);
    EXPECT_EQ(data->getBookDownUnitWordNum(1), 2);
    EXPECT_EQ(data->getBookDownUnitWordNum(2), 0);
}

TEST(SQLDataSecondUnit, VolumeWithOneLoadedUnitHasNoSecondUnit) {
    DataEnvironment env;
    FixtureBook book = FixtureBook::small();
    book.upUnits.resize(1);
    // The second down unit has no rows, so loading stops before the one with "z" and a single unit
    // remains.
    book.downUnits = {{{"x", "叉", ""}}, {}, {{"z", "", ""}}};
    ASSERT_TRUE(env.package(book));
    SQLData data;
    ASSERT_EQ(data.upUnits.size(), 1u);
    ASSERT_EQ(data.downUnits.size(), 1u);
    // Index 0 matters here: it is valid in the first unit, but these getters read the second,
    // which does not exist.
    for (int i : {0, 1, 3, -1}) {
        EXPECT_EQ(data.getBookUpWordData(i).word, "") << i;
        EXPECT_EQ(data.getBookDownWordData(i).word, "") << i;
    }
}

// OpenNextUnitXue returns 0 when it has moved on and 1 when there is no next unit; in the second
// case unit and words stay as they were.
TEST_F(SQLDataNavigation, NextUnitUntilTheLast) {
    data->OpenUnitXue(0);
    EXPECT_TRUE(data->CanOpenNextUnit());
    EXPECT_EQ(data->OpenNextUnitXue(), 0);
    EXPECT_EQ(data->currentUnitIndex, 1);
    EXPECT_EQ(data->currentUnitName, "UNIT2");
    EXPECT_EQ(data->OpenNextUnitXue(), 0);
    EXPECT_EQ(data->currentUnitIndex, 2);
    EXPECT_FALSE(data->CanOpenNextUnit());
    EXPECT_EQ(data->OpenNextUnitXue(), 1);
    EXPECT_EQ(data->currentUnitIndex, 2);
    EXPECT_EQ(data->currentWords.size(), 5u);
}

TEST(SQLDataNextUnit, StopsAtTheLoadedUnitsWhenTheCountSaysMore) {
    DataEnvironment env;
    FixtureBook book = FixtureBook::small();
    book.upUnitCount = 5;  // only three have rows
    ASSERT_TRUE(env.package(book));
    SQLData data;
    data.OpenUnitXue(2);
    // CanOpenNextUnit goes by the recorded count of five, while opening goes by the three loaded
    // units. A true answer is therefore no promise, and callers need the result of
    // OpenNextUnitXue.
    EXPECT_TRUE(data.CanOpenNextUnit());
    EXPECT_EQ(data.OpenNextUnitXue(), 1);
    EXPECT_EQ(data.currentUnitIndex, 2);
    EXPECT_EQ(data.currentWords.size(), 5u);
}

TEST_F(SQLDataNavigation, WordListUnderAName) {
    data->OpenUnitXue(1);
    data->AddErrorWord(data->currentWords[0]);
    std::vector<SWord> review = {data->upUnits[0][0], data->upUnits[2][1]};
    data->OpenUnitXue(review, "生词本");
    EXPECT_EQ(data->currentUnitName, "生词本");
    EXPECT_EQ(data->currentWords.size(), 2u);
    // A named list is not a unit of the book, so the unit index stays at the last unit opened. The
    // error list is cleared as for a unit.
    EXPECT_EQ(data->currentUnitIndex, 1);
    EXPECT_TRUE(data->errorWords.empty());
    // An older GBK text is converted.
    data->setXueUnitName("\xC9\xFA\xB4\xCA");
    EXPECT_EQ(data->currentUnitName, "生词");
    data->setXueUnitName("UNIT7");
    EXPECT_EQ(data->currentUnitName, "UNIT7");
}

TEST_F(SQLDataNavigation, ErrorListWithoutDuplicates) {
    data->OpenUnitXue(2);
    // Leaves the word index at 1, so that the 0 seen after opening the error list shows a reset.
    data->XueWordNext();
    data->AddErrorWord(data->currentWords[3]);
    data->AddErrorWord(data->currentWords[1]);
    // Same spelling with a different meaning. Duplicates are recognised by the word alone, so the
    // first entry and its meaning are kept.
    SWord sameText = data->currentWords[3];
    sameText.meaning = "another meaning";
    data->AddErrorWord(sameText);
    data->AddErrorWord(data->currentWords[1]);
    ASSERT_EQ(data->errorWords.size(), 2u);
    EXPECT_EQ(data->errorWords[0].word, "yellow");
    EXPECT_EQ(data->errorWords[0].meaning, "黄色");
    EXPECT_EQ(data->errorWords[1].word, "blue");

    // The errors become the current list in the order they were added, and the error list starts
    // again empty, ready for mistakes made during the repeat.
    data->OpenErrorWord();
    EXPECT_EQ(data->currentUnitName, "错误单词");
    ASSERT_EQ(data->currentWords.size(), 2u);
    EXPECT_EQ(data->currentWords[0].word, "yellow");
    EXPECT_EQ(data->currentWordIndex, 0);
    EXPECT_EQ(data->currentUnitIndex, 2);
    EXPECT_TRUE(data->errorWords.empty());

    data->AddErrorWord(data->currentWords[0]);
    data->ClearErrorWord();
    EXPECT_TRUE(data->errorWords.empty());
    // With no errors left, opening the list is allowed and gives no words, so stepping fails in
    // both directions.
    data->OpenErrorWord();
    EXPECT_TRUE(data->currentWords.empty());
    EXPECT_FALSE(data->XueWordNext());
    EXPECT_FALSE(data->XueWordUp());
}

}  // namespace
