#pragma once

#include <string>

#include "data/LearningRecord.h"
#include "data/StudyEvent.h"

// A year of one busy child in a learning record, for the benchmarks of the parents' area:
// 365 days before `now` of 10 words studied, 80 answers (one in four wrong) and a word test
// each, some 33,000 events.
inline void FillYearOfRecord(LearningRecord& record, long long now) {
    for (int day = 365; day > 0; --day) {
        long long at = now - day * 86400LL;
        for (int k = 0; k < 91; ++k, at += 20) {
            StudyEvent event;
            event.at = at;
            event.unit = StudyUnit{"3-6", day % 2 == 0, day % 12};
            event.item = "word" + std::to_string((day * 7 + k) % 600);
            if (k < 10) {
                event.kind = StudyKind::WordStudied;
            } else if (k < 90) {
                event.place = StudyPlace::WordTest;
                event.right = (k + day) % 4 != 0;
                event.millis = 3000;
            } else {
                event.kind = StudyKind::TestFinished;
                event.place = StudyPlace::WordTest;
                event.item.clear();
                event.score = 60 + day % 41;
            }
            record.add(event);
        }
    }
}
