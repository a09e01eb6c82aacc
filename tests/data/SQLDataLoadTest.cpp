/*
 * Checks how SQLData brings a packaged book into memory. Each test shapes a FixtureBook, has
 * DataEnvironment write it as the package, then constructs SQLData, which copies the databases to
 * the writable directory and reads from the copies. The order matters: changes to the package
 * count only if made before the first copy, and a LogCapture must exist before the constructor
 * runs to see its messages. Later tests cover the text helpers of NewWordData, the keys and names
 * derived from a book, and the shared instance.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include "data/NewWordData.h"
#include "data/SQLData.h"
#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "tests/data/DataEnvironment.h"

namespace fs = std::filesystem;

namespace {

// A directory is listed in no particular order, so the names are sorted to allow comparison with a
// fixed list.
std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Collects log lines for as long as it lives, then puts the earlier sink back. The sink is shared
// by the whole program, so captures have to end in the reverse of the order they began, which
// plain local variables do.
class LogCapture {
  public:
    LogCapture() {
        // The callback holds a pointer to this object, so the capture must stay where it was
        // constructed and must not be copied.
        previous_ = engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { engine::setLogSink(previous_); }
    bool contains(const std::string& part) const {
        for (const auto& line : lines) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    std::vector<std::string> lines;

  private:
    engine::LogSink previous_;
};

class SQLDataLoad : public ::testing::Test {
  protected:
    DataEnvironment env;
};

TEST_F(SQLDataLoad, FirstStartCopiesAndLaterStartsKeepTheCopies) {
    FixtureBook book = FixtureBook::small();
    ASSERT_TRUE(env.package(book));
    {
        SQLData data;
        EXPECT_EQ(data.upUnits.size(), 3u);
    }
    // The copies, the settings and the new-word book's review schedules.
    std::vector<std::string> expected = {
        "3.db",      "3l.db",       "liju.db",         "ovra.db",
        "review.db", "settings.db", "settings.db-shm", "settings.db-wal"};
    // The whole list is compared, so an unexpected extra file fails as well as a missing one. The
    // -shm and -wal names are SQLite's companion files for write-ahead logging.
    EXPECT_EQ(filesIn(env.writableDir()), expected);

    // An update of the package (new meaning, fewer units) does not reach the copies.
    book.upUnits[0][0].meaning = "新的意思";
    book.upUnits.pop_back();
    ASSERT_TRUE(env.package(book));
    SQLData again;
    // The new package has only two units; three show that the first copy was read again.
    ASSERT_EQ(again.upUnits.size(), 3u);
    EXPECT_EQ(again.upUnits[0][0].meaning, "苹果");
}

TEST_F(SQLDataLoad, ReadsBothVolumesListeningAndExamples) {
    ASSERT_TRUE(env.package(FixtureBook::small()));
    SQLData data;
    EXPECT_EQ(data.seriesTitle, "Veltaro英语");
    EXPECT_EQ(data.bookNumber, 3);
    EXPECT_EQ(data.upCurriculumId, 8);
    EXPECT_EQ(data.downCurriculumId, 9);
    EXPECT_EQ(data.upTitle, "三年级上册");
    EXPECT_EQ(data.downTitle, "三年级下册");
    // The code is the title in its encoded form, while upTitle holds the decoded text.
    EXPECT_EQ(data.upCode, FixtureBook::encode("三年级上册", true));
    EXPECT_EQ(data.upUnitCount, 3);
    EXPECT_EQ(data.downUnitCount, 2);

    ASSERT_EQ(data.upUnits.size(), 3u);
    ASSERT_EQ(data.downUnits.size(), 2u);
    const SWord& apple = data.upUnits[0][0];
    EXPECT_EQ(apple.word, "apple");
    EXPECT_EQ(apple.meaning, "苹果");  // cut at '&'
    EXPECT_EQ(apple.phonetic, "ˈæpl");
    EXPECT_EQ(apple.example, "I have an apple.");
    EXPECT_EQ(apple.exampleMeaning, "我有一个苹果。");
    // A word with an apostrophe is looked up like any other.
    EXPECT_EQ(data.upUnits[0][3].word, "o'clock");
    EXPECT_EQ(data.upUnits[0][3].example, "It's nine o'clock.");
    // No example known: empty fields.
    EXPECT_EQ(data.upUnits[0][2].example, "");
    EXPECT_EQ(data.downUnits[1][1].word, "fish");

    EXPECT_EQ(data.upHearingUnitCount, 2);
    EXPECT_EQ(data.downHearingUnitCount, 1);
    ASSERT_EQ(data.upHearingUnits.size(), 2u);
    EXPECT_EQ(data.upHearingUnits[0][1].word, "What's this?");
    EXPECT_EQ(data.upHearingUnits[0][1].meaning, "这是什么？");
    EXPECT_EQ(data.upHearingUnits[0][1].phonetic, "");
    EXPECT_EQ(data.downHearingUnits[0][0].word, "How many?");

    EXPECT_EQ(data.bookKey, "3-6");
    // Each book has its own new-word list, kept apart by putting the book key into the save key.
    EXPECT_EQ(data.newWords.saveKey(), "NewWord3-6");
    EXPECT_EQ(data.bookName, "三年级");
    EXPECT_EQ(data.gradeName, "三年级");
    EXPECT_EQ(data.selectedGame, 0);
}

TEST_F(SQLDataLoad, VolumeStopsAtItsFirstUnitWithoutRows) {
    FixtureBook book = FixtureBook::small();
    // The fourth unit, index 3, has no rows. Loading stops there, so the fifth and sixth are left
    // out although they do have rows.
    book.upUnits = {{{"a1", "一", ""}}, {{"a2", "二", ""}}, {{"a3", "三", ""}}, {},
                    {{"a5", "五", ""}}, {{"a6", "六", ""}}};
    book.upUnitCount = 6;
    ASSERT_TRUE(env.package(book));
    SQLData data;
    // The count is the number recorded for the book and may exceed the number of units loaded.
    // Code that walks the units has to go by the vector's size.
    EXPECT_EQ(data.upUnitCount, 6);
    EXPECT_EQ(data.upUnits.size(), 3u);
    // Index 3 is the empty unit, 4 and 5 were never reached, and 6 and -1 lie outside the book;
    // the getter answers 0 for each.
    for (int unit : {3, 4, 5, 6, -1}) {
        EXPECT_EQ(data.getBookUpUnitWordNum(unit), 0) << unit;
    }
    EXPECT_EQ(data.getBookUpUnitWordNum(2), 1);
    // The other volume is read on its own.
    EXPECT_EQ(data.downUnits.size(), 2u);
}

// The word file alone is enough to load a book. Examples and listening items are extras, and
// without their files the fields and lists stay empty while the key is still worked out.
TEST_F(SQLDataLoad, MissingExampleAndListeningFilesLeaveThoseEmpty) {
    FixtureBook book = FixtureBook::small();
    book.writeExampleFile = false;
    book.writeListeningFile = false;
    ASSERT_TRUE(env.package(book));
    LogCapture log;
    SQLData data;
    ASSERT_EQ(data.upUnits.size(), 3u);
    EXPECT_EQ(data.upUnits[0][0].example, "");
    EXPECT_TRUE(data.upHearingUnits.empty());
    EXPECT_EQ(data.bookKey, "3-6");
    EXPECT_TRUE(
        log.contains("open database failed,  number14, File:" + env.writableDir() + "/liju.db"));
    // Without the example file nothing can be added to the new-word book.
    EXPECT_FALSE(data.newWords.AddNewWord("apple"));
}

TEST_F(SQLDataLoad, NoPackageLeavesAnEmptyBookAndALogLine) {
    LogCapture log;
    SQLData data;
    // The path in the message is that of the writable copy, not of the package.
    EXPECT_TRUE(
        log.contains("open database failed,  number14, File:" + env.writableDir() + "/ovra.db"));
    EXPECT_TRUE(data.upUnits.empty());
    EXPECT_EQ(data.getBookUpUnitWordNum(0), 0);
    data.OpenUnitXue(0);
    EXPECT_TRUE(data.currentWords.empty());
    std::string a, b, c, d;
    // With no words to draw from, the builder must still return a place from 1 to 4 and put the
    // answer there.
    int place = data.setSelectedSubject(0, "answer", a, b, c, d);
    ASSERT_GE(place, 1);
    ASSERT_LE(place, 4);
    EXPECT_EQ((std::vector<std::string>{a, b, c, d})[static_cast<size_t>(place - 1)], "answer");
    // No copy was made of a package that does not exist.
    EXPECT_FALSE(fs::exists(env.writableDir() + "/ovra.db"));
}

// The small fixture sets no titles. That counts as normal, so a unit's title is empty and nothing
// is logged.
TEST_F(SQLDataLoad, AWordFileWithoutUnitTitlesLoadsUntitledUnits) {
    ASSERT_TRUE(env.package(FixtureBook::small()));
    LogCapture log;
    SQLData data;
    ASSERT_EQ(data.upUnits.size(), 3u);
    EXPECT_EQ(data.getUnitTitle(true, 0), "");
    EXPECT_EQ(data.getUnitTitle(false, 1), "");
    // The streamed front() is evaluated only when the check fails, which means there is a line to
    // show.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

TEST_F(SQLDataLoad, UnitTitlesAreReadByVolumeAndUnit) {
    FixtureBook book = FixtureBook::small();
    // An empty title leaves its unit untitled; the others keep theirs.
    book.upUnitTitles = {"Hello!", "", "Let's Eat!"};
    // One title for two units: the second down unit has none and reads as empty.
    book.downUnitTitles = {"My Family"};
    ASSERT_TRUE(env.package(book));
    SQLData data;
    EXPECT_EQ(data.getUnitTitle(true, 0), "Hello!");
    EXPECT_EQ(data.getUnitTitle(true, 1), "");
    EXPECT_EQ(data.getUnitTitle(true, 2), "Let's Eat!");
    EXPECT_EQ(data.getUnitTitle(false, 0), "My Family");
    EXPECT_EQ(data.getUnitTitle(false, 1), "");
    // Index 3 is one past the last unit; it and -1 give an empty title instead of reading outside
    // the list.
    EXPECT_EQ(data.getUnitTitle(true, 3), "");
    EXPECT_EQ(data.getUnitTitle(true, -1), "");
}

TEST_F(SQLDataLoad, MissingRowsStopLoadingWhereTheyAre) {
    FixtureBook book = FixtureBook::small();
    ASSERT_TRUE(env.package(book));
    sqlite3* db = nullptr;
    // The row is removed from the package before any SQLData exists, so the copy is made without
    // it.
    ASSERT_EQ(sqlite3_open((env.packageDir() + "/3.db").c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "DELETE FROM curriculum WHERE ID=9;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    SQLData data;
    // The up volume's row was read before the missing one was met, so its title is there. Loading
    // ends at that point, which leaves even the up volume without units and the book without a
    // key.
    EXPECT_EQ(data.upTitle, "三年级上册");
    EXPECT_EQ(data.downTitle, "");
    EXPECT_TRUE(data.upUnits.empty());
    EXPECT_EQ(data.bookKey, "");
}

// A copy that an older program cut short, or that is not a database at all, is the one case
// where the copy is replaced from the package.
TEST_F(SQLDataLoad, UnusableCopyIsReplacedOnce) {
    ASSERT_TRUE(env.package(FixtureBook::small()));
    std::ifstream in(env.packageDir() + "/3.db", std::ios::binary);
    // Kept in memory for two uses: half of it makes the truncated copy, and its size is what the
    // replaced copy must have.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 4096u);
    struct Case {
        const char* what;
        std::string content;
    };
    for (const Case& c : {Case{"cut in half", bytes.substr(0, bytes.size() / 2)}, Case{"empty", ""},
                          Case{"not a database", "hello, world"}}) {
        SCOPED_TRACE(c.what);
        {
            // The inner scope closes the stream, so the bad content is on disk before SQLData
            // opens the file.
            std::ofstream out(env.writableDir() + "/3.db", std::ios::binary | std::ios::trunc);
            out << c.content;
        }
        // A new capture for each case, so a message from the case before cannot satisfy this one.
        LogCapture log;
        SQLData data;
        EXPECT_EQ(data.upUnits.size(), 3u);
        EXPECT_TRUE(log.contains("copied again from the package"));
        EXPECT_EQ(fs::file_size(env.writableDir() + "/3.db"), bytes.size());
    }
}

// OpenDB makes the copy by itself, without an SQLData object. A file with ".tmp" in its name would
// mean the copying did not finish its cleanup.
TEST_F(SQLDataLoad, CopyLeavesNoTemporaryBehind) {
    ASSERT_TRUE(env.package(FixtureBook::small()));
    DatabaseHandle db = SQLData::OpenDB("liju.db");
    ASSERT_TRUE(db);
    for (const auto& name : filesIn(env.writableDir())) {
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    }
}

// Stored text writes a GBK byte as a bar and two hexadecimal digits, and decoding returns UTF-8.
// "|C8|FD" is two bytes and one character, 三. Text without bars passes through unchanged.
TEST(SQLDataText, Decoding) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"|C8|FD|C4|EA|BC|B6", "三年级"},
        {"", ""},
        {"n.|C6|BB|B9|FB", "n.苹果"},
        {"plain text", "plain text"},
        {"|ZZ|C8|FD", "|ZZ三"},  // not a byte: the bar stands for itself
        {"a|C", "a|C"},          // cut short at the end
        {"|c8|fd", "三"},        // small hexadecimal digits too
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NewWordData::Decoding(c.in), c.out) << c.in;
    }
    // The decoded text is bounded, whatever the database holds.
    std::string longText;
    // 300 characters would take 900 bytes in UTF-8 if nothing limited them.
    for (int i = 0; i < 300; ++i) {
        longText += "|C8|FD";
    }
    // 255 / 2 is 127 in whole numbers: at most 127 two-byte characters, each three bytes in UTF-8,
    // which makes 381.
    EXPECT_LE(NewWordData::Decoding(longText).size(), 255u / 2 * 3);
}

// getStringWordPH keeps what stands before the '&', so a leading one leaves nothing. DeleteStrNull
// removes spaces wherever they are, including the double one inside the text.
TEST(SQLDataText, CuttingAndSpaces) {
    EXPECT_EQ(NewWordData::getStringWordPH("苹果&n."), "苹果");
    EXPECT_EQ(NewWordData::getStringWordPH("&x"), "");
    EXPECT_EQ(NewWordData::getStringWordPH("no cut"), "no cut");
    EXPECT_EQ(NewWordData::getStringWordPH(""), "");
    EXPECT_EQ(NewWordData::DeleteStrNull(" ice  cream "), "icecream");
}

// The first three fields go into the fixture book; the last three are what SQLData must derive
// from them.
struct KeyCase {
    int book;
    int upId;
    std::string downTitle;
    std::string key;
    std::string bookName;
    std::string gradeName;
};

class SQLDataBookKey : public ::testing::TestWithParam<KeyCase> {
  protected:
    DataEnvironment env;
};

TEST_P(SQLDataBookKey, KeyAndNames) {
    const KeyCase& c = GetParam();
    FixtureBook book = FixtureBook::small();
    book.bookNumber = c.book;
    book.upId = c.upId;
    book.downTitle = c.downTitle;
    ASSERT_TRUE(env.package(book));
    SQLData data;
    EXPECT_EQ(data.bookKey, c.key);
    EXPECT_EQ(data.newWords.saveKey(), "NewWord" + c.key);
    EXPECT_EQ(data.bookName, c.bookName);
    EXPECT_EQ(data.gradeName, c.gradeName);
}

// The names come from the down volume's title. Usually 下 and 册 are dropped, so "五年级下册上" becomes
// "五年级上". For book 10 each capital B is dropped and "AB" appended, so "Book 1B" becomes "ook 1AB",
// and 下 stays. There the grade follows the up volume's ID instead: 1, 3 and 5 give grades one, two
// and three.
INSTANTIATE_TEST_SUITE_P(Books, SQLDataBookKey,
                         ::testing::Values(KeyCase{3, 8, "三年级下册", "3-6", "三年级", "三年级"},
                                           KeyCase{4, 8, "四年级下册", "4-4", "四年级", "四年级"},
                                           KeyCase{2, 2, "二年级下册", "2-3", "二年级", "二年级"},
                                           KeyCase{8, 11, "五年级下册上", "8-8", "五年级上",
                                                   "五年级上"},
                                           KeyCase{10, 1, "Book 1B", "10-1", "ook 1AB", "一年级"},
                                           KeyCase{10, 3, "2B下", "10-2", "2下AB", "二年级"},
                                           KeyCase{10, 5, "3B", "10-3", "3AB", "三年级"}));

TEST(SQLDataSingleton, OneInstanceUntilReleased) {
    DataEnvironment env;
    ASSERT_TRUE(env.package(FixtureBook::small()));
    SQLData* first = GetSQLData();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetSQLData(), first);
    EXPECT_EQ(first->upUnits.size(), 3u);
    ReleaseGetSQLData();
    ReleaseGetSQLData();  // a second release is harmless
    // After a release the next call builds a new instance and loads the book again. Pointers
    // obtained before the release must not be used any more.
    EXPECT_EQ(GetSQLData()->upUnits.size(), 3u);
}

}  // namespace
