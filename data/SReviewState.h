#pragma once

#include <string>

// Where one word of the new-word book stands in its review schedule.
struct SReviewState {
    std::string word;
    // Right recalls in a row, each on a day the word was due.
    int reps = 0;
    // Days from the last right recall to the next review; 0 before the first one.
    int intervalDays = 0;
    // The growth factor of the interval in thousandths (2500 = 2.5).
    int ease = 2500;
    // The first day (ReviewClock) on which the word is due.
    int dueDay = 0;
    int lapses = 0;
    // The day of the last answer that moved the schedule; the day it came into the book
    // until then.
    int lastDay = 0;
    // The last answer that moved the schedule was wrong (a second wrong one that day changes
    // nothing more).
    bool lapsedLast = false;

    bool operator==(const SReviewState&) const = default;
};
