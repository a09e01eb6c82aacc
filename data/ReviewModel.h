#pragma once

#include "data/SReviewState.h"

// The spacing of the new-word book's reviews, after SuperMemo's SM-2 as the common flash-card
// programs use it, reduced to the right-or-wrong answer a test gives: the first right recall
// brings the word back the next day, the second after six days, each further one after the
// last interval times the word's ease. A wrong answer starts the word over from tomorrow and
// lowers its ease. A right recall that reaches kRememberedDays means the word is remembered.
// The figures are explained in docs/review-schedule.md.
class ReviewModel {
  public:
    static constexpr int kStartEase = 2500;
    static constexpr int kMinEase = 1300;
    static constexpr int kMaxEase = 3500;
    static constexpr int kLapseEasePenalty = 200;
    static constexpr int kFirstInterval = 1;
    static constexpr int kSecondInterval = 6;
    static constexpr int kMaxInterval = 365;
    static constexpr int kRememberedDays = 21;

    enum class Outcome {
        // The answer came before the word was due: a right recall the same day proves no
        // spacing and does not move the schedule.
        Unchanged,
        Advanced,
        Remembered,
        Lapsed,
    };

    // A word that came into the book on `day`: due that very day.
    static SReviewState fresh(const std::string& word, int day);
    // Moves `state` by one answer given on `day`.
    static Outcome answer(SReviewState& state, bool right, int day);
    static bool isDue(const SReviewState& state, int day) { return state.dueDay <= day; }
    // A state read from outside, brought back into the model's ranges.
    static SReviewState sane(SReviewState state);
};
