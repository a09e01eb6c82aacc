#pragma once

#include <string>
#include <vector>

class LearningRecord;

// What the parents' area shows of one child, drawn from the child's learning record and
// switches: the last 30 days day by day (words learned, time spent), the test and paper
// scores in the order taken, the units with their stars and the words most often answered
// wrong. Dates are local "YYYY-MM-DD" texts.
struct ProgressSummary {
    static constexpr int kDays = 30;
    static constexpr int kWrongWords = 20;

    struct Day {
        std::string date;
        int wordsLearned = 0;
        int seconds = 0;
    };
    struct Score {
        std::string date;
        int score = 0;
        // A paper; otherwise a word test.
        bool paper = false;
    };
    struct Unit {
        bool upBook = true;
        int index = 0;  // 0-based
        int stars = 0;
    };
    struct WrongWord {
        std::string word;
        int wrong = 0;
    };

    // The child's record as of `now` (seconds since 1970); the units are the caller's, who
    // knows the book. A record that is not open gives empty days up to today.
    static ProgressSummary Load(const LearningRecord& record, long long now);
    // Every event of the record as the rows of a table, a header row first.
    static std::vector<std::vector<std::string>> Rows(const LearningRecord& record);

    // The `count` days up to `today` ("YYYY-MM-DD"), oldest first, with nothing learned yet;
    // empty for a date that does not read.
    static std::vector<Day> LastDays(const std::string& today, int count);

    std::vector<Day> days;  // the last kDays days, oldest first, today last
    std::vector<Score> scores;
    std::vector<Unit> units;
    std::vector<WrongWord> wrongWords;  // most often wrong first, at most kWrongWords

    bool hasAnything() const { return !scores.empty() || !wrongWords.empty() || anyDay(); }
    bool anyDay() const {
        for (const Day& day : days) {
            if (day.wordsLearned > 0 || day.seconds > 0) {
                return true;
            }
        }
        return false;
    }
};
