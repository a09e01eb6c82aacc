/*
 * Reads and writes the child's limits, used time and test results straight through the settings
 * store, with no copy kept here, so a change shows at the next read. Getters turn a stored value
 * outside its range into 0, and setters refuse or clamp one. The used time is a pair of day and
 * seconds, and unit stars are worked out from the best score at each call.
 */
#include "data/FamilySettings.h"

#include <cstdio>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/io/Settings.h"

namespace {

engine::Settings& settings() {
    return engine::Settings::instance();
}

}  // namespace

int FamilySettings::dailyLimitMinutes() const {
    int minutes = settings().getInt(kDailyLimitKey, 0);
    // A value no setter writes (an older or damaged store) means no limit rather than a
    // child locked out.
    return minutes > 0 && minutes <= kMaxDailyLimitMinutes ? minutes : 0;
}

bool FamilySettings::setDailyLimitMinutes(int minutes) {
    if (minutes < 0 || minutes > kMaxDailyLimitMinutes) {
        engine::log("family: a daily limit of %d minutes is refused", minutes);
        return false;
    }
    return settings().setInt(kDailyLimitKey, minutes);
}

bool FamilySettings::untimed() const {
    return settings().getBool(kUntimedKey, false);
}

bool FamilySettings::setUntimed(bool on) {
    return settings().setBool(kUntimedKey, on);
}

int FamilySettings::secondsUsed(const std::string& day) const {
    // A stored day other than the one asked for reads as 0, so the count starts over each day
    // without a reset.
    if (settings().getString(kUsedDayKey, "") != day) {
        return 0;
    }
    int seconds = settings().getInt(kUsedSecondsKey, 0);
    return seconds > 0 ? seconds : 0;
}

bool FamilySettings::setSecondsUsed(const std::string& day, int seconds) {
    if (seconds < 0) {
        seconds = 0;
    }
    // The day goes first, and a failure stops here, so the seconds of a new day are not written
    // under the old one.
    if (settings().getString(kUsedDayKey, "") != day && !settings().setString(kUsedDayKey, day)) {
        return false;
    }
    return settings().setInt(kUsedSecondsKey, seconds);
}

bool FamilySettings::limitReached(const std::string& day) const {
    int minutes = dailyLimitMinutes();
    // A limit of 30 minutes is reached at 1800 seconds exactly.
    return minutes > 0 && secondsUsed(day) >= minutes * 60;
}

std::string FamilySettings::Today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday);
    return text;
}

// Book key "A", up, unitIndex 0 gives "WordTestBest-A-0-1". Changing this form would orphan the
// scores already stored.
std::string FamilySettings::BestTestKey(const std::string& bookKey, bool upBook, int unitIndex) {
    return std::string(kBestTestPrefix) + bookKey + "-" + (upBook ? "0" : "1") + "-" +
           std::to_string(unitIndex + 1);
}

int FamilySettings::bestTestScore(const std::string& bookKey, bool upBook, int unitIndex) const {
    int score = settings().getInt(BestTestKey(bookKey, upBook, unitIndex), 0);
    return score >= 0 && score <= 100 ? score : 0;
}

bool FamilySettings::keepTestScore(const std::string& bookKey, bool upBook, int unitIndex,
                                   int score) {
    if (score < 0 || score > 100 || unitIndex < 0) {
        return false;
    }
    // An equal score is not written again, and since a missing score reads as 0, a first result of
    // 0 is not stored either.
    if (score <= bestTestScore(bookKey, upBook, unitIndex)) {
        return false;
    }
    return settings().setInt(BestTestKey(bookKey, upBook, unitIndex), score);
}

int FamilySettings::StarsFor(int score) {
    if (score >= 100) {
        return 3;
    }
    if (score >= 80) {
        return 2;
    }
    return score >= 60 ? 1 : 0;
}

int FamilySettings::unitStars(const std::string& bookKey, bool upBook, int unitIndex) const {
    return StarsFor(bestTestScore(bookKey, upBook, unitIndex));
}
