#pragma once

#include <string>

// What a parent decides for one child, and what the program keeps of the child's pace:
// the daily time limit, the untimed mode of the tests' and games' clocks, the time used
// today and the best word-test result of each unit (from which its stars come). All of it
// lives in the settings store, which belongs to the child whose profile is open.
//
// Settings keys (type, default):
//   "DailyLimitMinutes" int 0 (no limit); "UntimedMode" bool false;
//   "TimeUsedDay" text "" (the local date "YYYY-MM-DD" the used time belongs to);
//   "TimeUsedSeconds" int 0;
//   "WordTestBest-<book key>-<0 up|1 down>-<unit number>" int 0 (best word-test score).
class FamilySettings {
  public:
    static constexpr const char* kDailyLimitKey = "DailyLimitMinutes";
    static constexpr const char* kUntimedKey = "UntimedMode";
    static constexpr const char* kUsedDayKey = "TimeUsedDay";
    static constexpr const char* kUsedSecondsKey = "TimeUsedSeconds";
    static constexpr const char* kBestTestPrefix = "WordTestBest-";
    // The longest limit a parent can set: a whole day.
    static constexpr int kMaxDailyLimitMinutes = 24 * 60;

    // 0 when there is no limit.
    int dailyLimitMinutes() const;
    // 0 switches the limit off; false (and nothing stored) outside 0 … a day.
    bool setDailyLimitMinutes(int minutes);

    // On: the clocks count up and no answer, word or game is lost to them.
    bool untimed() const;
    bool setUntimed(bool on);

    // The seconds used on the given day (0 when what is stored belongs to another day).
    int secondsUsed(const std::string& day) const;
    bool setSecondsUsed(const std::string& day, int seconds);
    // True when a limit is set and the day's time has reached it.
    bool limitReached(const std::string& day) const;
    // The local date as "YYYY-MM-DD".
    static std::string Today();

    // The key of a unit's best word-test score (unitIndex 0-based; the key holds the
    // 1-based number, as the games' keys do).
    static std::string BestTestKey(const std::string& bookKey, bool upBook, int unitIndex);
    int bestTestScore(const std::string& bookKey, bool upBook, int unitIndex) const;
    // Keeps the score when it beats the stored one; true when it did. Scores outside
    // 0 … 100 are refused.
    bool keepTestScore(const std::string& bookKey, bool upBook, int unitIndex, int score);
    // 100 → 3, from 80 → 2, from 60 → 1, else 0.
    static int StarsFor(int score);
    int unitStars(const std::string& bookKey, bool upBook, int unitIndex) const;
};
