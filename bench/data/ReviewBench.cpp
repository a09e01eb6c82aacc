// Counting the new-word book's words due today, the figure the home scene shows on every
// visit, for a book of 5,000 scheduled words.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/ReviewClock.h"
#include "data/SQLData.h"
#include "engine/core/Log.h"
#include "engine/io/Settings.h"
#include "tests/data/DataEnvironment.h"

namespace {

constexpr int kToday = 19800;

// Every word of a generated book of 5,000 words in the new-word book, each with a schedule:
// a third of them due today.
struct ScheduledBook {
    ScheduledBook() {
        engine::setLogSink([](const std::string&) {});
        const FixtureBook book = FixtureBook::generated(20, 125);
        env.package(book);
        std::string stored;
        for (const auto& units : {book.upUnits, book.downUnits}) {
            for (const auto& unit : units) {
                for (const FixtureWord& word : unit) {
                    stored += word.word + "|";
                }
            }
        }
        engine::Settings::instance().setString("NewWord3-6", stored);
        data = std::make_unique<SQLData>();
        const auto& words = data->newWords.words();
        // All right the day before yesterday (due yesterday), then two in three right again
        // yesterday (due in six days): a third is due today.
        for (int day = 0; day < 2; ++day) {
            ReviewClock::setToday(kToday - 2 + day);
            std::vector<std::pair<std::string, bool>> answers;
            for (std::size_t i = 0; i < words.size(); ++i) {
                if (day == 0 || i % 3 != 0) {
                    answers.emplace_back(words[i].word, true);
                }
            }
            data->review.ReviewAnswers(answers);
        }
        ReviewClock::setToday(kToday);
    }
    DataEnvironment env;
    std::unique_ptr<SQLData> data;
};

ScheduledBook& scheduledBook() {
    static ScheduledBook book;
    return book;
}

void BM_DueCount(benchmark::State& state) {
    SQLData& data = *scheduledBook().data;
    int due = 0;
    for (auto _ : state) {
        due = data.review.DueCount();
        benchmark::DoNotOptimize(due);
    }
    state.counters["words"] = static_cast<double>(data.newWords.words().size());
    state.counters["due"] = due;
}
BENCHMARK(BM_DueCount)->Unit(benchmark::kMicrosecond);

// The words of one review run, the longest overdue first.
void BM_DueWords(benchmark::State& state) {
    SQLData& data = *scheduledBook().data;
    for (auto _ : state) {
        auto words = data.review.DueWords();
        benchmark::DoNotOptimize(words.data());
    }
}
BENCHMARK(BM_DueWords)->Unit(benchmark::kMicrosecond);

// Loading the word data with the 5,000 schedules (the schedule file read whole).
void BM_OpenScheduledBook(benchmark::State& state) {
    scheduledBook();
    for (auto _ : state) {
        auto data = std::make_unique<SQLData>();
        benchmark::DoNotOptimize(data.get());
        state.PauseTiming();
        data.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenScheduledBook)->Unit(benchmark::kMillisecond);

}  // namespace
