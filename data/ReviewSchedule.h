#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "data/DatabaseHandle.h"
#include "data/SReviewState.h"

// The review schedules of one book's new-word book, kept in a database file of their own in
// the writable folder (the child's), beside the book's stored words and never inside their
// stored text. One row per book and word; the book's rows are held in memory from open() on,
// so counting what is due never touches the file. Every change is written before it returns.
class ReviewSchedule {
  public:
    static constexpr const char* kFileName = "review.db";

    ReviewSchedule() = default;
    ReviewSchedule(const ReviewSchedule&) = delete;
    ReviewSchedule& operator=(const ReviewSchedule&) = delete;

    // Opens (or makes) the file and reads the book's rows. A file that is not a database is
    // set aside (renamed *.corrupt-<time>) and a fresh one made; when no file can be used the
    // schedule still works for this run and keeps nothing (both logged, false).
    bool open(const std::string& path, const std::string& book);
    bool isStored() const { return db_ != nullptr; }
    const std::string& book() const { return book_; }

    const SReviewState* find(const std::string& word) const;
    void put(const SReviewState& state);
    // All in one transaction: a review run lands whole or not at all.
    void put(const std::vector<SReviewState>& states);
    void remove(const std::string& word);
    // Drops the rows of words that are no longer in the book.
    void keepOnly(const std::vector<std::string>& words);
    std::size_t size() const { return states_.size(); }

  private:
    // SQLITE_OK or the code of what failed.
    int openFile(const std::string& path);
    bool write(const SReviewState& state);
    bool exec(const char* sql);

    DatabaseHandle db_;
    std::string book_;
    std::unordered_map<std::string, SReviewState> states_;
};
