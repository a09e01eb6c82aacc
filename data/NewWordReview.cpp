/*
 * Keeps the new-word book and its review schedule in step. Wrong answers arrive as study events
 * and either add a word to the book or set back its schedule, while a finished review run is
 * applied as one batch. Words leave through the book itself, whose deletion callback then drops
 * the schedule, so both directions depend on Open having been called. Until then there is no book,
 * and the answer and due-word methods do nothing or return empty results. Days are plain integers
 * from ReviewClock and are compared directly.
 */
#include "data/NewWordReview.h"

#include <algorithm>

#include "data/NewWordData.h"
#include "data/ReviewClock.h"
#include "data/StudyEvents.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Settings.h"

bool NewWordReview::getAutoAdd() {
    return engine::Settings::instance().getBool(kAutoAddKey, true);
}

void NewWordReview::setAutoAdd(bool on) {
    engine::Settings::instance().setBool(kAutoAddKey, on);
}

bool NewWordReview::getAutoLeave() {
    return engine::Settings::instance().getBool(kAutoLeaveKey, true);
}

void NewWordReview::setAutoLeave(bool on) {
    engine::Settings::instance().setBool(kAutoLeaveKey, on);
}

// The callback given to the book captures this object, so it has to be taken back before the
// object goes. That also means the book must still be alive here.
NewWordReview::~NewWordReview() {
    if (book_) {
        book_->setOnDeleted(nullptr);
    }
    // Another review may have been opened since; its registration is left alone.
    if (active() == this) {
        active() = nullptr;
    }
}

// Returns a reference to the pointer, so callers both read and reassign the one review that
// receives study events.
NewWordReview*& NewWordReview::active() {
    static NewWordReview* review = nullptr;
    return review;
}

void NewWordReview::listenToStudyEvents() {
    // The static's initializer runs once per process, so opening books repeatedly does not stack
    // up listeners. The listener captures nothing and looks up active() for each event, which lets
    // reviews come and go behind it.
    static const bool listening = [] {
        GetStudyEvents().subscribe([](const StudyEvent& event) {
            // A listening item is a sentence, no word of the book.
            if (event.kind == StudyKind::AnswerGiven && !event.right &&
                event.place != StudyPlace::ListeningTest && active()) {
                active()->WrongAnswer(event.item);
            }
        });
        return true;
    }();
    (void)listening;
}

void NewWordReview::Open(NewWordData& book, const std::string& bookKey) {
    // Moving to another book detaches from the old one first, or its deletions would still remove
    // schedules here.
    if (book_ && book_ != &book) {
        book_->setOnDeleted(nullptr);
    }
    book_ = &book;
    book_->setOnDeleted([this](const std::string& word) { Forget(word); });
    active() = this;
    listenToStudyEvents();
    const std::string folder = engine::FileUtils::instance().writablePath();
    schedule_.open(folder.empty() ? "" : folder + ReviewSchedule::kFileName, bookKey);
    // A word deleted and added again later starts afresh, not where it stood before.
    schedule_.keepOnly(book_->keys());
}

// The fresh state is only returned, not stored; a word gets a schedule entry once an answer
// changes its state.
SReviewState NewWordReview::StateOf(const std::string& word) const {
    if (const SReviewState* state = schedule_.find(word)) {
        return *state;
    }
    return ReviewModel::fresh(word, ReviewClock::today());
}

bool NewWordReview::WrongAnswer(const std::string& word) {
    if (!book_ || word.empty()) {
        return false;
    }
    const int today = ReviewClock::today();
    if (book_->CheckNewWord(word)) {
        SReviewState state = StateOf(word);
        // An answer that leaves the state as it was causes no write.
        if (ReviewModel::answer(state, false, today) != ReviewModel::Outcome::Unchanged) {
            schedule_.put(state);
        }
        return false;
    }
    // The switch is tested first, so with it off AddNewWord is not called and the book stays as it
    // is.
    if (!getAutoAdd() || !book_->AddNewWord(word)) {
        return false;
    }
    // Due today, and today's mistake is already its lapse.
    SReviewState state = ReviewModel::fresh(word, today);
    state.lapsedLast = true;
    schedule_.put(state);
    return true;
}

NewWordReview::SReviewTally NewWordReview::ReviewAnswers(
    const std::vector<std::pair<std::string, bool>>& answers) {
    SReviewTally tally;
    if (!book_) {
        return tally;
    }
    const int today = ReviewClock::today();
    std::vector<SReviewState> moved;
    std::vector<std::string> remembered;
    for (const auto& [word, right] : answers) {
        if (!book_->CheckNewWord(word)) {
            continue;
        }
        SReviewState state = StateOf(word);
        switch (ReviewModel::answer(state, right, today)) {
            case ReviewModel::Outcome::Unchanged:
                // Continues the loop over the answers, not the switch, so an unchanged state is
                // neither counted nor stored.
                continue;
            case ReviewModel::Outcome::Advanced:
                ++tally.advanced;
                break;
            case ReviewModel::Outcome::Remembered:
                ++tally.remembered;
                remembered.push_back(word);
                break;
            case ReviewModel::Outcome::Lapsed:
                ++tally.lapsed;
                break;
        }
        moved.push_back(std::move(state));
    }
    // Has to come before the deletions below: each DeleteNewWord leads to Forget, which removes
    // the schedule. Storing afterwards would bring back entries for words that have just left.
    schedule_.put(moved);
    if (getAutoLeave()) {
        for (const std::string& word : remembered) {
            book_->DeleteNewWord(word);
            ++tally.left;
        }
    }
    return tally;
}

std::vector<SWord> NewWordReview::DueWords(int limit) const {
    std::vector<SWord> due;
    if (!book_ || limit <= 0) {
        return due;
    }
    const int today = ReviewClock::today();
    // Pairs of due day and index in the book. With today 100 and words due on 100, 98, 101 and one
    // without a schedule, it holds (100,0), (98,1), (100,3); sorted by day that gives words 1, 0,
    // 3, and a limit of 2 keeps 1 and 0.
    std::vector<std::pair<int, std::size_t>> order;
    const std::vector<SWord>& words = book_->words();
    for (std::size_t i = 0; i < words.size(); ++i) {
        const SReviewState* state = schedule_.find(words[i].word);
        const int dueDay = state ? state->dueDay : today;
        if (dueDay <= today) {
            order.emplace_back(dueDay, i);
        }
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t k = 0; k < order.size() && static_cast<int>(k) < limit; ++k) {
        due.push_back(words[order[k].second]);
    }
    return due;
}

// Uses the same test as DueWords but no limit, so it can exceed the size of one run.
int NewWordReview::DueCount() const {
    if (!book_) {
        return 0;
    }
    const int today = ReviewClock::today();
    int count = 0;
    for (const SWord& word : book_->words()) {
        const SReviewState* state = schedule_.find(word.word);
        if (!state || state->dueDay <= today) {
            ++count;
        }
    }
    return count;
}

void NewWordReview::Forget(const std::string& word) {
    // A word stored twice (a hand-added double) keeps its schedule while one copy stays.
    if (book_ && !book_->CheckNewWord(word)) {
        schedule_.remove(word);
    }
}
