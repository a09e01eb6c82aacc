// What the learning record costs: one answer recorded through the study hub on the main
// thread, and the parents' area's reads over a year of one child's record.
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

#include "data/LearningRecord.h"
#include "data/StudyEvents.h"
#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "tests/support/TempFolder.h"
#include "tests/support/YearOfRecord.h"

namespace {

void BM_RecordAnswer(benchmark::State& state) {
    engine::setLogSink([](const std::string&) {});
    TempFolder folder("record-bench");
    engine::FileUtils::instance().setWritablePath(folder.path().string());
    GetLearningRecord();
    const StudyUnit unit{"3-6", true, 2};
    int i = 0;
    for (auto _ : state) {
        GetStudyEvents().questionShown();
        GetStudyEvents().answerGiven(unit, "word" + std::to_string(i % 500), StudyPlace::WordTest,
                                     i % 3 != 0);
        ++i;
    }
    ReleaseLearningRecord();
    engine::FileUtils::instance().reset();
}
BENCHMARK(BM_RecordAnswer)->Unit(benchmark::kMicrosecond);

// 365 days of about 80 answers, 10 studied words and a test each: some 33,000 rows.
void BM_ParentsAreaReads(benchmark::State& state) {
    engine::setLogSink([](const std::string&) {});
    TempFolder folder("record-bench");
    const std::string path = folder / LearningRecord::kFileName;
    const long long now = static_cast<long long>(std::time(nullptr));
    {
        LearningRecord record;
        record.open(path);
        FillYearOfRecord(record, now);
    }
    for (auto _ : state) {
        LearningRecord record;
        record.open(path);
        benchmark::DoNotOptimize(record.wordsLearnedPerDay(30, now));
        benchmark::DoNotOptimize(record.secondsSpentPerDay(30, now));
        benchmark::DoNotOptimize(record.scores());
        benchmark::DoNotOptimize(record.mostOftenWrong(20));
    }
}
BENCHMARK(BM_ParentsAreaReads)->Unit(benchmark::kMillisecond);

}  // namespace
