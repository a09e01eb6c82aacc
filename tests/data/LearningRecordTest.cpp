/*
 * Checks the record of study events against real files in a temporary folder. A typical test
 * builds events with the helpers below, adds them and compares the record's answers with values
 * worked out by hand. Event times are seconds since 1970; where days matter they are built from
 * local dates, so the expected day names follow the machine's time zone. The last test works
 * differently: it forks, lets the child write through the event hub, and opens the child's record
 * after killing it.
 */
#include "data/LearningRecord.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/StudyEvents.h"
#include "engine/io/FileUtils.h"
#include "tests/support/TempFolder.h"

namespace {

// Seconds since 1970 of a local date and time.
long long LocalTime(int year, int month, int day, int hour, int minute = 0, int second = 0) {
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0, so December 2026 goes in as 126 and 11.
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // With -1 the library works out whether summer time applies on that date; a fixed 0 would put
    // summer times an hour off.
    tm.tm_isdst = -1;
    return static_cast<long long>(std::mktime(&tm));
}

// Fields without a parameter, such as millis, keep the defaults of StudyEvent; a test that needs
// other values sets them on the result.
StudyEvent Event(StudyKind kind, StudyPlace place, const std::string& item, long long at,
                 bool right = false, int score = 0, int unit = 0) {
    StudyEvent event;
    event.kind = kind;
    event.place = place;
    event.unit = StudyUnit{"3-6", true, unit};
    event.item = item;
    event.right = right;
    event.score = score;
    event.at = at;
    return event;
}

TEST(LearningRecord, KeepsEveryFieldAcrossAReopen) {
    TempFolder folder("record");
    const std::string path = folder / LearningRecord::kFileName;
    std::vector<StudyEvent> written = {
        Event(StudyKind::WordStudied, StudyPlace::Learning, "o'clock", 1000),
        Event(StudyKind::AnswerGiven, StudyPlace::ListeningTest, "I'm 9 years old.", 1001, true),
        Event(StudyKind::TestFinished, StudyPlace::WordTest, "", 1002, false, 80, 3),
        Event(StudyKind::PaperFinished, StudyPlace::Paper, "三年级上册期中测试", 1003, false, 95,
              -1),
        Event(StudyKind::GameFinished, StudyPlace::MoleGame, "", 1004, false, 70, 11),
    };
    // Event() cannot set these two, so they are changed here; otherwise a record that lost them
    // could go unnoticed.
    written[1].millis = 2345;
    written[2].unit.up = false;
    {
        // The inner scope destroys the first record before the second opens the same path, so what
        // comes back has been read from the file.
        LearningRecord record;
        ASSERT_TRUE(record.open(path));
        for (const StudyEvent& event : written) {
            EXPECT_TRUE(record.add(event));
        }
    }
    LearningRecord record;
    ASSERT_TRUE(record.open(path));
    EXPECT_EQ(record.events(), written);
    // The start time is inclusive: of 1000 to 1004, the events at 1003 and 1004 remain.
    EXPECT_EQ(record.events(1003).size(), 2u);
    EXPECT_EQ(record.eventCount(), 5);
}

TEST(LearningRecord, ReadsTheParentsPictures) {
    TempFolder folder("record");
    LearningRecord record;
    ASSERT_TRUE(record.open(folder / LearningRecord::kFileName));
    const long long dec23 = LocalTime(2026, 12, 23, 9);
    const long long dec25 = LocalTime(2026, 12, 25, 18);
    // ASSERT_TRUE returns from the lambda alone, so a failed add is reported but the test runs on.
    const auto add = [&](StudyEvent event) { ASSERT_TRUE(record.add(event)); };
    // 23rd: two words, one studied twice; 25th: one word. Late on the 24th nothing counts
    // for the 25th.
    add(Event(StudyKind::WordStudied, StudyPlace::Learning, "apple", dec23));
    add(Event(StudyKind::WordStudied, StudyPlace::Learning, "pen", dec23 + 30));
    add(Event(StudyKind::WordStudied, StudyPlace::Learning, "apple", dec23 + 60));
    add(Event(StudyKind::AnswerGiven, StudyPlace::Learning, "pen", dec23 + 1000, false));
    add(Event(StudyKind::AnswerGiven, StudyPlace::WordTest, "pen", LocalTime(2026, 12, 24, 23, 59),
              false));
    add(Event(StudyKind::WordStudied, StudyPlace::Learning, "ruler", dec25));
    add(Event(StudyKind::AnswerGiven, StudyPlace::MoleGame, "ruler", dec25 + 5, false));
    add(Event(StudyKind::AnswerGiven, StudyPlace::WordTest, "ruler", dec25 + 10, true));
    add(Event(StudyKind::AnswerGiven, StudyPlace::WordTest, "apple", dec25 + 20, false));
    add(Event(StudyKind::TestFinished, StudyPlace::WordTest, "", dec25 + 30, false, 60, 2));
    add(Event(StudyKind::TestFinished, StudyPlace::WordTest, "", dec25 + 40, false, 100, 2));
    add(Event(StudyKind::TestFinished, StudyPlace::ListeningTest, "", dec25 + 50, false, 90, 2));
    add(Event(StudyKind::GameFinished, StudyPlace::BalloonGame, "", dec25 + 60, false, 300, 2));

    using Day = LearningRecord::DayAmount;
    const long long now = dec25 + 3600;
    // Distinct words of WordStudied events are counted, so the second apple on the 23rd adds
    // nothing, and answers alone do not make a word learned. The days run oldest first, end with
    // the day of now, and include empty days as 0.
    EXPECT_EQ(record.wordsLearnedPerDay(3, now),
              (std::vector<Day>{{"2026-12-23", 2}, {"2026-12-24", 0}, {"2026-12-25", 1}}));
    EXPECT_EQ(record.wordsLearnedPerDay(1, now), (std::vector<Day>{{"2026-12-25", 1}}));
    EXPECT_EQ(record.wordsLearnedPerDay(30, now).size(), 30u);
    // 23rd: 30 + 30 and the gap of 940 s counts 120; the 24th has one event alone; the
    // 25th has events 5, 5, 10, 10, 10, 10, 10 s apart.
    EXPECT_EQ(record.secondsSpentPerDay(3, now),
              (std::vector<Day>{{"2026-12-23", 180}, {"2026-12-24", 0}, {"2026-12-25", 60}}));

    const std::vector<StudyEvent> scores = record.scores();
    // The game's 300 is left out; the three finished tests remain.
    ASSERT_EQ(scores.size(), 3u);
    EXPECT_EQ(scores[0].score, 60);
    EXPECT_EQ(scores[2].place, StudyPlace::ListeningTest);
    const StudyUnit unit2{"3-6", true, 2};
    // The unit's word tests scored 60 and 100, and the listening test's 90 belongs to another
    // place. Changing only the up flag finds no score, which reads as -1.
    EXPECT_EQ(record.bestScore(unit2, StudyKind::TestFinished, StudyPlace::WordTest), 100);
    EXPECT_EQ(
        record.bestScore(StudyUnit{"3-6", false, 2}, StudyKind::TestFinished, StudyPlace::WordTest),
        -1);

    using Wrong = LearningRecord::WrongWord;
    // An entry ends with the wrong count, the right count and the time of the last wrong answer.
    // pen was missed on the 23rd and the 24th, so it leads with 2; ruler's time stays at dec25 + 5
    // although a right answer followed at dec25 + 10.
    EXPECT_EQ(record.mostOftenWrong(20),
              (std::vector<Wrong>{{"3-6", "pen", 2, 0, LocalTime(2026, 12, 24, 23, 59)},
                                  {"3-6", "apple", 1, 0, dec25 + 20},
                                  {"3-6", "ruler", 1, 1, dec25 + 5}}));
    EXPECT_EQ(record.mostOftenWrong(1).size(), 1u);
}

TEST(LearningRecord, ADamagedFileIsSetAsideAndAFreshOneStarted) {
    TempFolder folder("record");
    const std::string path = folder / LearningRecord::kFileName;
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before open() looks at it.
    std::ofstream(path) << std::string(8192, 'x');
    LearningRecord record;
    ASSERT_TRUE(record.open(path));
    EXPECT_EQ(record.eventCount(), 0);
    EXPECT_TRUE(record.add(Event(StudyKind::WordStudied, StudyPlace::Learning, "cat", 5)));
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        aside += entry.path().filename().string().find(".corrupt-") != std::string::npos;
    }
    EXPECT_EQ(aside, 1);
}

TEST(LearningRecord, AClosedRecordRefusesQuietly) {
    LearningRecord record;
    EXPECT_FALSE(record.open("/nonexistent-folder/record.db"));
    EXPECT_FALSE(record.add(Event(StudyKind::WordStudied, StudyPlace::Learning, "cat", 5)));
    EXPECT_TRUE(record.events().empty());
    EXPECT_TRUE(record.mostOftenWrong(20).empty());
    // The day list keeps its length even without a file, so a caller still gets one entry per day.
    EXPECT_EQ(record.wordsLearnedPerDay(2, 100000).size(), 2u);
    EXPECT_EQ(record.bestScore(StudyUnit{}, StudyKind::TestFinished, StudyPlace::WordTest), -1);
}

// A child process answers through the hub into the profile's record and reports each answer
// the record has taken; killed without warning, the record still holds every reported one
// and at most the one in progress besides.
TEST(LearningRecord, AKilledProgramLosesAtMostTheAnswerInProgress) {
    TempFolder folder("record");
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // With the child's copy of the read end closed, its write fails once the parent is gone,
        // and the endless loop below cannot outlive the test.
        close(pipeEnds[0]);
        engine::FileUtils::instance().setWritablePath(folder.path().string());
        GetLearningRecord();
        for (int i = 0;; ++i) {
            GetStudyEvents().answerGiven(StudyUnit{"3-6", true, 0}, "word" + std::to_string(i),
                                         StudyPlace::WordTest, i % 2 == 0);
            // The tick goes out after answerGiven() has returned, so a byte read by the parent
            // stands for an answer that must already be in the record.
            const char tick = 1;
            if (write(pipeEnds[1], &tick, 1) != 1) {
                _exit(1);
            }
        }
    }
    // If the parent kept this end open, the read loop after the kill would wait for ever instead
    // of seeing the end of the pipe.
    close(pipeEnds[1]);
    int acknowledged = 0;
    char tick = 0;
    while (acknowledged < 300 && read(pipeEnds[0], &tick, 1) == 1) {
        ++acknowledged;
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // Ticks sent but not yet read still count. With 300 read and 12 left in the pipe, 312 answers
    // are acknowledged, and the record must hold 312 or 313, the extra one stored but not yet
    // reported.
    while (read(pipeEnds[0], &tick, 1) == 1) {
        ++acknowledged;
    }
    close(pipeEnds[0]);
    // A child that had left through _exit(1) would not have been stopped in the middle of its
    // work, and the counts would prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status));

    LearningRecord record;
    ASSERT_TRUE(record.open(folder / LearningRecord::kFileName));
    const std::vector<StudyEvent> events = record.events();
    EXPECT_GE(static_cast<int>(events.size()), acknowledged);
    EXPECT_LE(static_cast<int>(events.size()), acknowledged + 1);
    for (std::size_t i = 0; i < events.size(); ++i) {
        // Checking each position as well as the count shows that no answer is missing in between
        // or out of order.
        EXPECT_EQ(events[i].item, "word" + std::to_string(i));
        EXPECT_EQ(events[i].right, i % 2 == 0);
    }
}

}  // namespace
