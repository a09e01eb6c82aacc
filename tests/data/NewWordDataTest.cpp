/*
 * Checks the new-word book, which is kept as one settings string with a bar after each word, and
 * the list of words shown from it. The fixture installs a small course book; a test then writes or
 * edits the string, opens a store and compares the raw string, the keys read from it and the words
 * found in the databases. Opening a second store stands for a restart, since the string is what
 * carries the book over.
 */
#include "data/NewWordData.h"

#include <gtest/gtest.h>

#include "data/SQLData.h"
#include "engine/io/Settings.h"
#include "tests/data/DataEnvironment.h"

namespace {

class NewWordStore : public ::testing::Test {
  protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs without the book
    // in place.
    void SetUp() override { ASSERT_TRUE(env.package(FixtureBook::small())); }

    // A store of book "3-6" on fresh handles, as the word data hands them over.
    std::unique_ptr<NewWordData> open(const std::string& bookKey = "3-6") {
        auto store = std::make_unique<NewWordData>();
        // The name comes first because it forms the settings key, NewWord3-6 for book 3-6, that
        // the load reads from.
        store->SetSaveNewWordName(bookKey);
        // EXPECT is used because ASSERT does not compile in a function that returns a value.
        EXPECT_TRUE(store->LoadNewWord(SQLData::OpenDB("3.db"), SQLData::OpenDB("liju.db")));
        return store;
    }
    std::string stored(const std::string& key = "NewWord3-6") {
        // The default tells a missing key from one that holds an empty string.
        return engine::Settings::instance().getString(key, "<none>");
    }
    static std::vector<std::string> wordsOf(const NewWordData& store) {
        std::vector<std::string> words;
        for (const auto& w : store.words()) {
            words.push_back(w.word);
        }
        return words;
    }

    DataEnvironment env;
};

TEST_F(NewWordStore, StoredTextIsReadUpToTheLastBar) {
    // A word counts once its bar follows, so apple|pen gives apple alone, and a lone bar gives one
    // empty key that matches no word.
    struct Case {
        std::string text;
        std::vector<std::string> keys;
        std::vector<std::string> words;
    } cases[] = {
        {"apple|pen", {"apple"}, {"apple"}},
        {"apple|pen|", {"apple", "pen"}, {"apple", "pen"}},
        {"", {}, {}},
        {"|", {""}, {}},
        // Not in the book, or without an example: kept as keys, not shown.
        {"zebra|ruler|o'clock|", {"zebra", "ruler", "o'clock"}, {"o'clock"}},
    };
    for (const auto& c : cases) {
        engine::Settings::instance().setString("NewWord3-6", c.text);
        auto store = open();
        EXPECT_EQ(store->keys(), c.keys) << c.text;
        EXPECT_EQ(wordsOf(*store), c.words) << c.text;
    }
}

TEST_F(NewWordStore, AddAndRemoveSequences) {
    struct Step {
        char op;  // '+' add, '-' remove
        std::string word;
        bool added;
        std::string stored;
    };
    // The last field is the whole string after the step. A refused add and a delete that finds
    // nothing leave the key unwritten. Duplicates are allowed: apple twice gives apple|apple|, and
    // one delete takes out one of them. Removing the last word leaves an empty string, not a
    // missing key.
    std::vector<std::vector<Step>> sequences = {
        {{'+', "apple", true, "apple|"},
         {'+', "pen", true, "apple|pen|"},
         {'-', "apple", false, "pen|"}},
        {{'+', "apple", true, "apple|"},
         {'+', "apple", true, "apple|apple|"},
         {'-', "apple", false, "apple|"}},
        {{'+', "ruler", false, "<none>"},
         {'+', "zebra", false, "<none>"},
         {'-', "pen", false, "<none>"}},
        {{'+', "o'clock", true, "o'clock|"},
         {'+', "cat", true, "o'clock|cat|"},
         {'-', "o'clock", false, "cat|"},
         {'-', "cat", false, ""}},
    };
    for (const auto& sequence : sequences) {
        engine::Settings::instance().remove("NewWord3-6");
        auto store = open();
        for (const auto& step : sequence) {
            if (step.op == '+') {
                EXPECT_EQ(store->AddNewWord(step.word), step.added) << step.word;
            } else {
                store->DeleteNewWord(step.word);
            }
            EXPECT_EQ(stored(), step.stored) << step.op << step.word;
        }
        // A restart shows the same book.
        std::vector<std::string> before = wordsOf(*store);
        // The old store goes before the settings restart, so the new one can draw on nothing but
        // the saved string.
        store.reset();
        env.restartSettings();
        EXPECT_EQ(wordsOf(*open()), before);
    }
}

TEST_F(NewWordStore, AddedRecordAndCheck) {
    auto store = open();
    EXPECT_FALSE(store->CheckNewWord("apple"));
    ASSERT_TRUE(store->AddNewWord("apple"));
    EXPECT_TRUE(store->CheckNewWord("apple"));
    // The match is exact: neither a prefix nor a trailing blank counts.
    EXPECT_FALSE(store->CheckNewWord("appl"));
    EXPECT_FALSE(store->CheckNewWord("apple "));
    const SWord& apple = store->words().back();
    EXPECT_EQ(apple.meaning, "苹果");
    EXPECT_EQ(apple.phonetic, "ˈæpl");
    EXPECT_EQ(apple.example, "I have an apple.");
    EXPECT_EQ(apple.exampleMeaning, "我有一个苹果。");
    // A word the book does not have.
    EXPECT_FALSE(store->AddNewWord("zebra"));
    store->DeleteNewWord("zebra");
    EXPECT_EQ(stored(), "apple|");
}

TEST_F(NewWordStore, TwoBooksAreIndependent) {
    auto third = open("3-6");
    auto fourth = open("4-4");
    ASSERT_TRUE(third->AddNewWord("apple"));
    ASSERT_TRUE(fourth->AddNewWord("pen"));
    ASSERT_TRUE(fourth->AddNewWord("cat"));
    // pen is in the other book alone, so this delete must change neither string.
    third->DeleteNewWord("pen");
    EXPECT_EQ(stored("NewWord3-6"), "apple|");
    EXPECT_EQ(stored("NewWord4-4"), "pen|cat|");
    EXPECT_EQ(wordsOf(*open("3-6")), std::vector<std::string>{"apple"});
}

TEST_F(NewWordStore, UnterminatedTailDoesNotSwallowTheNextWord) {
    engine::Settings::instance().setString("NewWord3-6", "apple|pe");
    auto store = open();
    ASSERT_TRUE(store->AddNewWord("pen"));
    // Appending to the raw string would give apple|pepen|. The unfinished pe is not among the keys
    // read at loading, so it is gone from the new string.
    EXPECT_EQ(stored(), "apple|pen|");
    EXPECT_EQ(wordsOf(*open()), (std::vector<std::string>{"apple", "pen"}));
}

TEST_F(NewWordStore, WithoutHandles) {
    NewWordData store;
    EXPECT_EQ(store.saveKey(), "NewWord");
    // The load fails without the word database, and the add refused after it leaves the key
    // unwritten.
    EXPECT_FALSE(store.LoadNewWord(nullptr, SQLData::OpenDB("liju.db")));
    EXPECT_FALSE(store.AddNewWord("apple"));
    EXPECT_TRUE(store.words().empty());
    EXPECT_EQ(stored("NewWord"), "<none>");
}

TEST_F(NewWordStore, TheWordDataHandsItsHandlesOver) {
    engine::Settings::instance().setString("NewWord3-6", "cat|ruler|one|");
    SQLData data;
    EXPECT_NE(data.newWords.wordDatabase(), nullptr);
    EXPECT_NE(data.newWords.exampleDatabase(), nullptr);
    // ruler is not shown but stays among the keys, so the add below writes it back instead of
    // losing it.
    EXPECT_EQ(wordsOf(data.newWords), (std::vector<std::string>{"cat", "one"}));
    EXPECT_TRUE(data.newWords.AddNewWord("pen"));
    EXPECT_EQ(stored(), "cat|ruler|one|pen|");
}

}  // namespace
