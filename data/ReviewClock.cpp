#include "data/ReviewClock.h"

#include <ctime>
#include <optional>

namespace {

std::optional<int>& setDay() {
    static std::optional<int> day;
    return day;
}

}  // namespace

int ReviewClock::today() {
    if (setDay()) {
        return *setDay();
    }
    return dayOf(static_cast<long long>(std::time(nullptr)));
}

void ReviewClock::setToday(int day) {
    setDay() = day;
}

void ReviewClock::useSystemDay() {
    setDay().reset();
}

int ReviewClock::dayOf(long long seconds) {
    const std::time_t at = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (localtime_r(&at, &local) == nullptr) {
        return static_cast<int>(seconds / 86400);
    }
    // The local date counted as days since the epoch (civil-from-days inverted), so daylight
    // saving and the zone's offset never split or merge two days.
    int year = local.tm_year + 1900;
    const int month = local.tm_mon + 1;
    year -= month <= 2 ? 1 : 0;
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yearOfEra = year - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + local.tm_mday - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}
