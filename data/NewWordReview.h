#pragma once

#include <string>
#include <utility>
#include <vector>

#include "data/ReviewModel.h"
#include "data/ReviewSchedule.h"
#include "data/SReviewState.h"
#include "data/SWord.h"

class NewWordData;

// The new-word book as a review deck: a word answered wrong anywhere comes into the book by
// itself (while the parents leave that switch on) and every word of the book has a review
// schedule (ReviewModel), kept by ReviewSchedule beside the book's stored words. A word the
// child has remembered leaves the book by itself while the second switch is on. The book's
// stored form is NewWordData's alone: words come in through its AddNewWord, as by hand.
class NewWordReview {
  public:
    // Settings keys (bool, default true) of the child's two switches.
    static constexpr const char* kAutoAddKey = "NewWordAutoAdd";
    static constexpr const char* kAutoLeaveKey = "NewWordAutoLeave";
    // The most words one review run asks, the longest overdue first.
    static constexpr int kReviewBatch = 20;

    static bool getAutoAdd();
    static void setAutoAdd(bool on);
    static bool getAutoLeave();
    static void setAutoLeave(bool on);

    NewWordReview() = default;
    ~NewWordReview();
    NewWordReview(const NewWordReview&) = delete;
    NewWordReview& operator=(const NewWordReview&) = delete;

    // Follows `book` (of the book key) from now on; the schedule file is the writable
    // folder's. Schedules of words that have left the book are dropped.
    void Open(NewWordData& book, const std::string& bookKey);

    // A word answered wrong in learning, a test, a paper or a game. Not in the book: added
    // (when the switch is on and the book's word file knows it); in the book: its schedule
    // starts over. True when the word was added.
    bool WrongAnswer(const std::string& word);

    struct SReviewTally {
        int advanced = 0;
        int lapsed = 0;
        int remembered = 0;
        // Remembered and gone from the book.
        int left = 0;
    };
    // The answers of one review run (word, right), stored together. Words no longer in the
    // book are passed over.
    SReviewTally ReviewAnswers(const std::vector<std::pair<std::string, bool>>& answers);

    // The book's words due today, the longest overdue first (book order among equals), at
    // most `limit` of them.
    std::vector<SWord> DueWords(int limit = kReviewBatch) const;
    int DueCount() const;
    // The word's schedule; a word of the book without one is new and due today.
    SReviewState StateOf(const std::string& word) const;

    const ReviewSchedule& schedule() const { return schedule_; }

  private:
    void Forget(const std::string& word);
    // Wrong answers reach the review in use through one listener of the study hub, made
    // once: the hub may outlive any word data, and a word data may outlive the hub at exit.
    static void listenToStudyEvents();
    static NewWordReview*& active();

    NewWordData* book_ = nullptr;
    ReviewSchedule schedule_;
};
