/*
 * Turns a learning record into two views: a summary of recent days, scores and frequent mistakes,
 * and a flat text table with one row per event. A record that is not open still gives a usable
 * result: the summary gets empty days from LastDays, the table its header alone. Dates and times
 * in both go through one local-time formatter, so they follow the device's time zone. Nothing is
 * kept between calls.
 */
#include "data/ProgressSummary.h"

#include <cstdio>
#include <ctime>

#include "data/LearningRecord.h"

namespace {

// The local date and time of a moment: "2026-12-25" and "19:05:03".
std::string formatted(long long at, const char* format) {
    const std::time_t t = static_cast<std::time_t>(at);
    std::tm local{};
    localtime_r(&t, &local);
    // Room for the formats used here, 10 characters at most; a longer result would leave
    // strftime's output unspecified.
    char text[32];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

}  // namespace

ProgressSummary ProgressSummary::Load(const LearningRecord& record, long long now) {
    ProgressSummary summary;
    if (!record.isOpen()) {
        summary.days = LastDays(formatted(now, "%Y-%m-%d"), kDays);
        return summary;
    }
    const auto words = record.wordsLearnedPerDay(kDays, now);
    const auto seconds = record.secondsSpentPerDay(kDays, now);
    for (std::size_t i = 0; i < words.size(); ++i) {
        // The two lists are paired by position, so both must begin on the same day; a day beyond
        // the end of `seconds` counts 0.
        summary.days.push_back(
            {words[i].day, words[i].amount, i < seconds.size() ? seconds[i].amount : 0});
    }
    for (const StudyEvent& event : record.scores()) {
        summary.scores.push_back(
            {formatted(event.at, "%Y-%m-%d"), event.score, event.kind == StudyKind::PaperFinished});
    }
    for (const auto& wrong : record.mostOftenWrong(kWrongWords)) {
        summary.wrongWords.push_back({wrong.word, wrong.wrong});
    }
    return summary;
}

std::vector<std::vector<std::string>> ProgressSummary::Rows(const LearningRecord& record) {
    // The order of these eleven titles is the order of the cells pushed below; change both
    // together.
    std::vector<std::vector<std::string>> rows = {{"日期", "时间", "类别", "地点", "课本", "册",
                                                   "单元", "单词或试卷", "对错", "用时（秒）",
                                                   "成绩"}};
    if (!record.isOpen()) {
        return rows;
    }
    for (const StudyEvent& event : record.events()) {
        const bool answer = event.kind == StudyKind::AnswerGiven;
        const bool scored = event.kind == StudyKind::TestFinished ||
                            event.kind == StudyKind::PaperFinished ||
                            event.kind == StudyKind::GameFinished;
        char seconds[32];
        // Dividing by 1000.0 keeps the fraction: 2360 ms reads "2.4".
        std::snprintf(seconds, sizeof seconds, "%.1f", event.millis / 1000.0);
        // Units count from 0 in the record and from 1 in the table; a negative unit leaves the
        // cell blank, as do answer, time and score where the event's kind has none.
        rows.push_back({formatted(event.at, "%Y-%m-%d"), formatted(event.at, "%H:%M:%S"),
                        StudyKindName(event.kind), StudyPlaceName(event.place), event.unit.bookKey,
                        event.unit.up ? "上" : "下",
                        event.unit.unit >= 0 ? std::to_string(event.unit.unit + 1) : "", event.item,
                        answer ? (event.right ? "对" : "错") : "", answer ? seconds : "",
                        scored ? std::to_string(event.score) : ""});
    }
    return rows;
}

std::vector<ProgressSummary::Day> ProgressSummary::LastDays(const std::string& today, int count) {
    std::vector<Day> days;
    int year = 0;
    int month = 0;
    int day = 0;
    if (count <= 0 || std::sscanf(today.c_str(), "%d-%d-%d", &year, &month, &day) != 3) {
        return days;
    }
    for (int back = count - 1; back >= 0; --back) {
        // The C library's own calendar: mktime carries a day of 0 or less into the months
        // before, leap years included. Noon keeps a change of summer time off the date.
        std::tm moment{};
        moment.tm_year = year - 1900;
        moment.tm_mon = month - 1;
        // For "2026-03-02" and back = 3 this is -1, which mktime turns into 27 February.
        moment.tm_mday = day - back;
        moment.tm_hour = 12;
        moment.tm_isdst = -1;
        std::mktime(&moment);
        char text[48];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", moment.tm_year + 1900, moment.tm_mon + 1,
                      moment.tm_mday);
        days.push_back({text, 0, 0});
    }
    return days;
}
