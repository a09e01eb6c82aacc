/*
 * Checks the spaced review of the new-word book on three levels: the pure scheduling rules, the
 * schedule file, and the review as the program's word data runs it. Day numbers replace the clock,
 * so a test moves ahead by setting today. A wrong answer can put a word into the book and the
 * schedule; right answers on later days stretch its interval until it counts as remembered and may
 * leave. Some checks read the SQLite files through connections of their own, to see what is stored
 * rather than what is held in memory.
 */
#include "data/NewWordReview.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "data/ReviewClock.h"
#include "data/ReviewModel.h"
#include "data/SQLData.h"
#include "engine/io/Settings.h"
#include "tests/data/DataEnvironment.h"

namespace {

using Outcome = ReviewModel::Outcome;

// An ordinary day number (some day in 2024), so nothing rests on day 0 being special.
constexpr int kDay0 = 19800;

// The settings store's row of a key exactly as stored: the value's bytes and its type.
struct StoredRow {
    std::string bytes;
    std::string type;
    bool operator==(const StoredRow&) const = default;
};

StoredRow storedRow(const std::string& settingsPath, const std::string& key) {
    StoredRow row{"<none>", "<none>"};
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(settingsPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        // The cast to BLOB hands out the stored bytes as they are, and typeof() tells text from a
        // blob or number that would read the same.
        sqlite3_prepare_v2(db,
                           "SELECT CAST(value AS BLOB), typeof(value) FROM settings WHERE key=?1",
                           -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* blob = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
            // SQLite returns a null pointer for a blob of length zero, so an empty literal stands
            // in for it.
            row.bytes.assign(blob ? blob : "",
                             static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
            row.type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        }
        sqlite3_finalize(stmt);
    }
    // The handle is closed after a failed open too, because SQLite may hand one out together with
    // the error.
    sqlite3_close(db);
    return row;
}

// Counts the rows of all books together. A result of -1 means that the file or its table could not
// be read, which keeps that case apart from an empty schedule with 0.
int scheduleRows(const std::string& path) {
    sqlite3* db = nullptr;
    int rows = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM schedule", -1, &stmt, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            rows = sqlite3_column_int(stmt, 0);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return rows;
}

class Review : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(env.package(FixtureBook::small()));
        // The day is fixed before a test first asks for the word data, so the results do not
        // depend on the date of the run.
        ReviewClock::setToday(kDay0);
    }
    // The day is shared by the whole program; without this, later tests would go on with the last
    // day set here.
    void TearDown() override { ReviewClock::useSystemDay(); }

    // The word data started afresh, as at the next start of the program.
    SQLData* restart() {
        // The word data is released before the settings are reopened. A pointer from an earlier
        // GetSQLData() must not be used afterwards, so callers go on with the returned one.
        ReleaseGetSQLData();
        env.restartSettings();
        return GetSQLData();
    }
    static std::vector<std::string> book() {
        std::vector<std::string> words;
        for (const SWord& word : GetSQLData()->newWords.words()) {
            words.push_back(word.word);
        }
        return words;
    }
    // Every word due today answered, right unless named in `wrong`.
    static void reviewDue(const std::vector<std::string>& wrong = {}) {
        // The answers are gathered first and handed over in one call, since applying them can take
        // words out of the book. The 1000 replaces the smaller run that DueWords() gives by
        // default.
        std::vector<std::pair<std::string, bool>> answers;
        for (const SWord& word : GetSQLData()->review.DueWords(1000)) {
            const bool right = std::find(wrong.begin(), wrong.end(), word.word) == wrong.end();
            answers.emplace_back(word.word, right);
        }
        GetSQLData()->review.ReviewAnswers(answers);
    }
    std::string schedulePath() const { return env.writableDir() + "/" + ReviewSchedule::kFileName; }

    DataEnvironment env;
};

}  // namespace

TEST(ReviewModelTest, IntervalsGrowOnRightAnswersAndStartOverOnWrongOnes) {
    struct Step {
        int day;
        bool right;
        Outcome outcome;
        int interval;
        int due;
        int ease;
    };
    // A word that came into the book on day 0.
    const Step steps[] = {
        {0, true, Outcome::Advanced, 1, 1, 2500},
        // Right again the same day: no spacing, no move.
        {0, true, Outcome::Unchanged, 1, 1, 2500},
        {1, true, Outcome::Advanced, 6, 7, 2500},
        // Late is fine: the interval counts from the day of the answer.
        {9, true, Outcome::Advanced, 15, 24, 2500},
        // Forgotten before it was due: back tomorrow, a little less ease.
        {12, false, Outcome::Lapsed, 0, 13, 2300},
        {12, false, Outcome::Unchanged, 0, 13, 2300},
        {12, true, Outcome::Unchanged, 0, 13, 2300},
        {13, true, Outcome::Advanced, 1, 14, 2300},
        {14, true, Outcome::Advanced, 6, 20, 2300},
        {20, true, Outcome::Advanced, 14, 34, 2300},
        // 14 x 2.3 = 32 days: remembered.
        {34, true, Outcome::Remembered, 32, 66, 2300},
    };
    // One state runs through all the rows, so each row builds on those before it and none can be
    // moved or dropped alone.
    SReviewState state = ReviewModel::fresh("apple", 0);
    EXPECT_TRUE(ReviewModel::isDue(state, 0));
    for (const Step& step : steps) {
        EXPECT_EQ(ReviewModel::answer(state, step.right, step.day), step.outcome)
            << "day " << step.day;
        EXPECT_EQ(state.intervalDays, step.interval) << "day " << step.day;
        EXPECT_EQ(state.dueDay, step.due) << "day " << step.day;
        EXPECT_EQ(state.ease, step.ease) << "day " << step.day;
    }
    // The second wrong answer on day 12 is not counted again. The four reps are the right answers
    // since the lapse, on days 13, 14, 20 and 34.
    EXPECT_EQ(state.lapses, 1);
    EXPECT_EQ(state.reps, 4);
}

TEST(ReviewModelTest, EaseHasAFloorAndIntervalsStillGrowOnIt) {
    SReviewState state = ReviewModel::fresh("pen", 0);
    for (int day = 0; day < 10; ++day) {
        // Each wrong answer falls on a day of its own, as a repeat on the same day would not
        // count. Ten cuts of 200 would take 2500 down to 500, so the floor has to step in.
        ReviewModel::answer(state, false, day);
    }
    EXPECT_EQ(state.ease, ReviewModel::kMinEase);
    EXPECT_EQ(state.lapses, 10);
    int day = 10;
    std::vector<int> intervals;
    for (int i = 0; i < 6; ++i) {
        ReviewModel::answer(state, true, day);
        intervals.push_back(state.intervalDays);
        // The next answer comes on the very day the word is due, so each one moves the interval.
        day = state.dueDay;
    }
    // The numbers fit a factor of 1.3, rounded to the nearest day: 6 gives 7.8 and so 8, 8 gives
    // 10.4 and so 10, then 13, then 16.9 and so 17.
    EXPECT_EQ(intervals, (std::vector<int>{1, 6, 8, 10, 13, 17}));

    // Whatever a damaged file holds comes back into range.
    SReviewState odd;
    odd.ease = 99;
    odd.intervalDays = -4;
    odd.reps = -1;
    const SReviewState sane = ReviewModel::sane(odd);
    EXPECT_EQ(sane.ease, ReviewModel::kMinEase);
    EXPECT_EQ(sane.intervalDays, 0);
    EXPECT_EQ(sane.reps, 0);
}

TEST_F(Review, AWrongAnswerFillsTheBookOnceInTheFormAHandAddedWordHas) {
    SQLData* data = GetSQLData();
    const std::string key = data->newWords.saveKey();
    ASSERT_TRUE(data->newWords.AddNewWord("apple"));
    ASSERT_TRUE(data->newWords.AddNewWord("o'clock"));
    // The row left by two hand-added words is the yardstick for the automatic way below.
    const StoredRow byHand = storedRow(env.settingsPath(), key);
    EXPECT_EQ(byHand, (StoredRow{"apple|o'clock|", "text"}));

    // Removing the key and restarting empties the book, so both ways of filling it begin from the
    // same state.
    engine::Settings::instance().remove(key);
    data = restart();
    ASSERT_TRUE(book().empty());
    // The result tells whether the word has just come into the book, not whether the answer had an
    // effect on the schedule.
    EXPECT_TRUE(data->review.WrongAnswer("apple"));
    EXPECT_FALSE(data->review.WrongAnswer("apple")) << "already in the book";
    EXPECT_TRUE(data->review.WrongAnswer("o'clock"));
    EXPECT_FALSE(data->review.WrongAnswer("o'clock"));
    EXPECT_EQ(storedRow(env.settingsPath(), key), byHand);
    EXPECT_EQ(data->newWords.keys(), (std::vector<std::string>{"apple", "o'clock"}));
    EXPECT_EQ(data->review.DueCount(), 2) << "new words are due the day they come in";

    // Words the book cannot hold stay out, as they do by hand.
    EXPECT_FALSE(data->review.WrongAnswer("ruler")) << "no example sentence";
    EXPECT_FALSE(data->review.WrongAnswer("zebra")) << "not a word of the book";
    EXPECT_FALSE(data->review.WrongAnswer(""));
    // Refused words leave no trace: the string is as before, and the schedule has one row each for
    // apple and o'clock.
    EXPECT_EQ(storedRow(env.settingsPath(), key), byHand);
    // The schedule is a file of its own; the settings store holds nothing else of it.
    EXPECT_EQ(scheduleRows(schedulePath()), 2);
}

TEST_F(Review, TheSwitchesAreSettingsOnByDefault) {
    EXPECT_TRUE(NewWordReview::getAutoAdd());
    EXPECT_TRUE(NewWordReview::getAutoLeave());
    NewWordReview::setAutoAdd(false);
    NewWordReview::setAutoLeave(false);
    // The switches are read with the default true, so a false result proves that the value is
    // really stored.
    EXPECT_FALSE(engine::Settings::instance().getBool(NewWordReview::kAutoAddKey, true));
    EXPECT_FALSE(engine::Settings::instance().getBool(NewWordReview::kAutoLeaveKey, true));

    SQLData* data = GetSQLData();
    EXPECT_FALSE(data->review.WrongAnswer("apple"));
    EXPECT_TRUE(book().empty());
    // By hand still works.
    ASSERT_TRUE(data->newWords.AddNewWord("apple"));
    // A word of the book answered wrong starts over whatever the switch says.
    data->review.ReviewAnswers({{"apple", true}});
    EXPECT_EQ(data->review.StateOf("apple").reps, 1);
    // The result is false because nothing was added, yet the schedule moves. A wrong answer counts
    // even on the same day as a right one: reps falls from 1 to 0 and the word is due tomorrow.
    EXPECT_FALSE(data->review.WrongAnswer("apple"));
    EXPECT_EQ(data->review.StateOf("apple").reps, 0);
    EXPECT_EQ(data->review.StateOf("apple").lapses, 1);
    EXPECT_EQ(data->review.StateOf("apple").dueDay, kDay0 + 1);
    EXPECT_EQ(book(), std::vector<std::string>{"apple"});
}

TEST_F(Review, TheScheduleOutlivesARestartAndForgetsWordsThatLeftTheBook) {
    SQLData* data = GetSQLData();
    data->review.WrongAnswer("apple");
    data->review.WrongAnswer("cat");
    data->review.ReviewAnswers({{"apple", true}, {"cat", true}});
    ReviewClock::setToday(kDay0 + 1);
    // This right answer comes a day after the first, so apple's interval grows from 1 day to 6.
    // cat gets no answer today and stays due.
    data->review.ReviewAnswers({{"apple", true}});
    const SReviewState apple = data->review.StateOf("apple");
    EXPECT_EQ(apple.intervalDays, 6);

    data = restart();
    EXPECT_EQ(data->review.StateOf("apple"), apple);
    EXPECT_EQ(data->review.DueCount(), 1) << "cat, due today";

    // Deleted by hand and added again: a new word, due today.
    data->newWords.DeleteNewWord("apple");
    // Deleting a word takes its row along, and the one left is cat's. If apple's row stayed, the
    // word would come back with its old 6 days instead of as a new one.
    EXPECT_EQ(scheduleRows(schedulePath()), 1);
    ASSERT_TRUE(data->newWords.AddNewWord("apple"));
    EXPECT_EQ(data->review.StateOf("apple").intervalDays, 0);
    EXPECT_EQ(data->review.DueCount(), 2);

    // Removed from the stored text behind the program's back: its row goes at the next start.
    data->review.ReviewAnswers({{"cat", true}});
    // The running word data still has cat in memory; the change takes effect when the restart
    // reads the string again.
    engine::Settings::instance().setString(data->newWords.saveKey(), "apple|");
    data = restart();
    // The count is 0 and not 1 because apple has no row either: it was added by hand and not
    // answered since, and it counts as new without one.
    EXPECT_EQ(scheduleRows(schedulePath()), 0);
}

TEST_F(Review, EachBookKeepsItsOwnSchedule) {
    SQLData* data = GetSQLData();
    data->review.WrongAnswer("apple");
    data->review.ReviewAnswers({{"apple", true}});

    // This schedule uses the same file while the program's own is open; the book key is what keeps
    // the two apart.
    ReviewSchedule other;
    ASSERT_TRUE(other.open(schedulePath(), "9-9"));
    EXPECT_EQ(other.find("apple"), nullptr);
    // The same word goes in with a due day a month earlier. If rows were found by word alone, this
    // would overwrite the first book's entry.
    other.put(ReviewModel::fresh("apple", kDay0 - 30));
    // A new object has to read the row from the file, so the check does not rest on what the
    // program holds in memory.
    ReviewSchedule same;
    ASSERT_TRUE(same.open(schedulePath(), data->bookKey));
    ASSERT_NE(same.find("apple"), nullptr);
    EXPECT_EQ(same.find("apple")->dueDay, kDay0 + 1);
}

TEST_F(Review, ADamagedScheduleFileIsSetAsideAndTheBookGoesOn) {
    {
        // The junk has to be in place before GetSQLData() first opens the schedule, and the end of
        // the block closes the stream in time.
        std::ofstream junk(schedulePath(), std::ios::binary);
        junk << std::string(4096, 'x');
    }
    SQLData* data = GetSQLData();
    EXPECT_TRUE(data->review.schedule().isStored());
    EXPECT_TRUE(data->review.WrongAnswer("apple"));
    EXPECT_EQ(scheduleRows(schedulePath()), 1);
    int asides = 0;
    for (const auto& entry : std::filesystem::directory_iterator(env.writableDir())) {
        asides += entry.path().filename().string().rfind("review.db.corrupt-", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(asides, 1) << "the damaged file is kept, not deleted";
}

TEST_F(Review, RememberedWordsLeaveTheBookOnlyWhileTheSwitchIsOn) {
    SQLData* data = GetSQLData();
    data->review.WrongAnswer("apple");
    data->review.WrongAnswer("pen");
    NewWordReview::setAutoLeave(false);
    // Right on days 0, 1, 7 and 22: the fourth spaced recall reaches 38 days.
    int tallyRemembered = 0;
    for (int day : {0, 1, 7, 22}) {
        ReviewClock::setToday(kDay0 + day);
        // The switch is on for days 0, 1 and 7, when apple is not yet remembered and stays anyway,
        // and off on day 22, when it would otherwise leave.
        NewWordReview::setAutoLeave(day < 22 ? true : false);
        const auto tally = data->review.ReviewAnswers({{"apple", true}});
        tallyRemembered += tally.remembered;
        EXPECT_EQ(tally.left, 0);
    }
    EXPECT_EQ(tallyRemembered, 1);
    EXPECT_EQ(book(), (std::vector<std::string>{"apple", "pen"})) << "kept while the switch is off";
    // 15 x 2.5 = 37.5 is rounded to 38. The ease is still 2500, so the wrong answer that brought
    // apple in was not counted as a lapse.
    EXPECT_EQ(data->review.StateOf("apple").intervalDays, 38);

    NewWordReview::setAutoLeave(true);
    // Day 60 is 22 + 38, the day apple is due again. zebra is not in the book and must not add to
    // the tally.
    ReviewClock::setToday(kDay0 + 60);
    const auto tally = data->review.ReviewAnswers({{"apple", true}, {"zebra", true}});
    EXPECT_EQ(tally.left, 1);
    EXPECT_EQ(book(), std::vector<std::string>{"pen"});
    EXPECT_EQ(storedRow(env.settingsPath(), data->newWords.saveKey()).bytes, "pen|");
}

// apple and cat are due on days 0, 1, 7 and 22 and then leave. one and o'clock take the same steps
// from day 5: 5, 6, 12 and 27. pen, wrong on day 7, starts over with ease 2300 and is due on days
// 8, 9, 15 and, 14 days later, 29.
TEST_F(Review, DueCountsOverSixtyDaysOfDailyReviews) {
    // apple, pen and cat answered wrong on day 0, one and o'clock on day 5; every day the
    // child reviews what is due, right every time but pen on day 7.
    const std::map<int, int> dueOn = {{0, 3}, {1, 3},  {5, 2},  {6, 2},  {7, 3},  {8, 1},
                                      {9, 1}, {12, 2}, {15, 1}, {22, 2}, {27, 2}, {29, 1}};
    SQLData* data = GetSQLData();
    std::vector<int> counts;
    std::vector<int> expected;
    for (int day = 0; day < 60; ++day) {
        ReviewClock::setToday(kDay0 + day);
        if (day == 0) {
            for (const char* word : {"apple", "pen", "cat"}) {
                data->review.WrongAnswer(word);
            }
        }
        if (day == 5) {
            data->review.WrongAnswer("one");
            data->review.WrongAnswer("o'clock");
        }
        // The count is taken before the day's answers, which move the due words to later days.
        counts.push_back(data->review.DueCount());
        auto found = dueOn.find(day);
        expected.push_back(found == dueOn.end() ? 0 : found->second);
        reviewDue(day == 7 ? std::vector<std::string>{"pen"} : std::vector<std::string>{});
    }
    EXPECT_EQ(counts, expected);
    EXPECT_TRUE(book().empty()) << "every word remembered and gone by day 29";
    // Words that leave the book as remembered take their rows with them.
    EXPECT_EQ(scheduleRows(schedulePath()), 0);
}

TEST_F(Review, DueWordsComeLongestOverdueFirstUpToARunsWorth) {
    SQLData* data = GetSQLData();
    for (const char* word : {"apple", "pen", "cat", "one"}) {
        data->review.WrongAnswer(word);
    }
    data->review.ReviewAnswers({{"cat", true}, {"one", true}});
    ReviewClock::setToday(kDay0 + 3);
    data->review.ReviewAnswers({{"cat", true}});
    // apple and pen due since day 0, one since day 1, cat not before day 9.
    std::vector<std::string> due;
    for (const SWord& word : data->review.DueWords()) {
        due.push_back(word.word);
    }
    EXPECT_EQ(due, (std::vector<std::string>{"apple", "pen", "one"}));
    // A limit shortens the list, while DueCount() goes on reporting the full number.
    EXPECT_EQ(data->review.DueWords(2).size(), 2u);
    EXPECT_EQ(data->review.DueCount(), 3);
}
