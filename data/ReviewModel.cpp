/*
 * Moves a word's review state forward by one answer and decides the day it is next due. The
 * functions keep nothing themselves: the state and the day number come from the caller.
 */
#include "data/ReviewModel.h"

#include <algorithm>
#include <cmath>

SReviewState ReviewModel::fresh(const std::string& word, int day) {
    SReviewState state;
    state.word = word;
    state.ease = kStartEase;
    state.dueDay = day;
    state.lastDay = day;
    return state;
}

ReviewModel::Outcome ReviewModel::answer(SReviewState& state, bool right, int day) {
    if (!right) {
        // One bad day is one lapse, however often the word comes up wrong that day.
        if (state.lapsedLast && state.lastDay == day) {
            return Outcome::Unchanged;
        }
        // With reps at 0 the next right answer starts again at kFirstInterval.
        state.reps = 0;
        state.intervalDays = 0;
        state.ease = std::max(kMinEase, state.ease - kLapseEasePenalty);
        state.lapses += 1;
        state.dueDay = day + 1;
        state.lastDay = day;
        state.lapsedLast = true;
        return Outcome::Lapsed;
    }
    // Asked for right answers only; a wrong one counts even before the word is due.
    if (!isDue(state, day)) {
        return Outcome::Unchanged;
    }
    int interval = kFirstInterval;
    if (state.reps == 1) {
        interval = kSecondInterval;
    } else if (state.reps >= 2) {
        // Ease is in thousandths: 6 days at 2500 give 15, and 15 days give round(37.5) = 38.
        const double grown = std::round(state.intervalDays * (state.ease / 1000.0));
        // Always at least a day further than last time, so a low ease still moves on.
        interval = std::max(state.intervalDays + 1, static_cast<int>(grown));
    }
    // Comes after the growth step, which would otherwise push 365 on to 366.
    interval = std::min(interval, kMaxInterval);
    state.reps += 1;
    state.intervalDays = interval;
    state.dueDay = day + interval;
    state.lastDay = day;
    state.lapsedLast = false;
    return interval >= kRememberedDays ? Outcome::Remembered : Outcome::Advanced;
}

SReviewState ReviewModel::sane(SReviewState state) {
    state.reps = std::max(0, state.reps);
    state.intervalDays = std::clamp(state.intervalDays, 0, kMaxInterval);
    state.ease = std::clamp(state.ease, kMinEase, kMaxEase);
    state.lapses = std::max(0, state.lapses);
    return state;
}
