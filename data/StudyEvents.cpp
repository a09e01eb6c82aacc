/*
 * Turns what the screens report into StudyEvent values and hands each one, synchronously, to the
 * subscribed listeners. The named calls fill in kind, place and payload and end in the public
 * publish(), which stamps the date and walks the list. Two clocks are at work: std::time dates the
 * event, while the replaceable clock_ measures how long an answer took, counted from shownAt_. An
 * answer therefore carries a time only if questionShown() was called at some point before it.
 */
#include "data/StudyEvents.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "data/SQLData.h"
#include "engine/core/Backend.h"
#include "engine/core/Director.h"

namespace {

// The headless stage runs on a virtual clock: answers are timed by it there, so a test's
// timings are those it stepped through.
double FrameClock() {
    // Without a backend the steady clock stands in; its zero point is arbitrary, so only the
    // difference between two readings means anything.
    if (engine::Backend* backend = engine::Director::instance().getBackend()) {
        return backend->now();
    }
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

const char* StudyKindName(StudyKind kind) {
    switch (kind) {
        case StudyKind::WordStudied:
            return "word studied";
        case StudyKind::AnswerGiven:
            return "answer";
        case StudyKind::UnitFinished:
            return "unit finished";
        case StudyKind::TestFinished:
            return "test finished";
        case StudyKind::PaperFinished:
            return "paper finished";
        case StudyKind::GameFinished:
            return "game finished";
    }
    // The switch has no default, so a compiler that warns about unhandled enumerators points here
    // when a kind is added.
    return "";
}

const char* StudyPlaceName(StudyPlace place) {
    switch (place) {
        case StudyPlace::Learning:
            return "learning";
        case StudyPlace::WordTest:
            return "word test";
        case StudyPlace::ListeningTest:
            return "listening test";
        case StudyPlace::Paper:
            return "paper";
        case StudyPlace::BalloonGame:
            return "balloon game";
        case StudyPlace::MoleGame:
            return "mole game";
    }
    return "";
}

StudyEvents::StudyEvents() : clock_(FrameClock) {}

int StudyEvents::subscribe(Listener listener) {
    // Ids count up from 1 and are not handed out again, so a stale id can't remove someone else's
    // entry.
    const int id = nextId_++;
    listeners_.push_back(Entry{id, std::move(listener)});
    return id;
}

void StudyEvents::unsubscribe(int id) {
    std::erase_if(listeners_, [id](const Entry& entry) { return entry.id == id; });
}

void StudyEvents::publish(StudyEvent event) {
    // An `at` of 0 means "not dated"; a caller that sets its own time keeps it.
    if (event.at == 0) {
        event.at = static_cast<long long>(std::time(nullptr));
    }
    if (listeners_.empty()) {
        return;
    }
    // A listener may change the list while it is told; it is told from a copy, and one
    // unsubscribed on the way hears nothing more.
    const std::vector<Entry> told = listeners_;
    for (const Entry& entry : told) {
        // The live list is searched again for each entry, because an earlier listener may have
        // removed this one. An empty std::function is passed over, since calling it would throw.
        const bool stillThere = std::any_of(listeners_.begin(), listeners_.end(),
                                            [&](const Entry& e) { return e.id == entry.id; });
        if (stillThere && entry.listener) {
            entry.listener(event);
        }
    }
}

void StudyEvents::questionShown() {
    shownAt_ = clock_();
}

void StudyEvents::publish(StudyKind kind, StudyPlace place, const StudyUnit& unit,
                          const std::string& item, int score) {
    StudyEvent event;
    event.kind = kind;
    event.place = place;
    event.unit = unit;
    event.item = item;
    event.score = score;
    publish(std::move(event));
}

void StudyEvents::wordStudied(const StudyUnit& unit, const std::string& word) {
    publish(StudyKind::WordStudied, StudyPlace::Learning, unit, word, 0);
}

void StudyEvents::answerGiven(const StudyUnit& unit, const std::string& word, StudyPlace place,
                              bool right) {
    // Filled in here and not through the private publish(), which has no parameters for `right`
    // and `millis`.
    StudyEvent event;
    event.kind = StudyKind::AnswerGiven;
    event.place = place;
    event.unit = unit;
    event.item = word;
    event.right = right;
    // A negative shownAt_ means no question was shown yet. Shown at 12.0 and answered at 13.25
    // gives 1250 ms; a clock that reads earlier than the mark gives 0, not a negative time.
    if (shownAt_ >= 0.0) {
        const double now = clock_();
        event.millis = static_cast<int>(std::lround(std::max(0.0, now - shownAt_) * 1000.0));
        // A second try at the same question is timed from the first one's answer.
        shownAt_ = now;
    }
    publish(std::move(event));
}

void StudyEvents::unitFinished(const StudyUnit& unit) {
    publish(StudyKind::UnitFinished, StudyPlace::Learning, unit, "", 0);
}

void StudyEvents::testFinished(const StudyUnit& unit, StudyPlace place, int score) {
    publish(StudyKind::TestFinished, place, unit, "", score);
}

void StudyEvents::paperFinished(const StudyUnit& unit, const std::string& paper, int score) {
    publish(StudyKind::PaperFinished, StudyPlace::Paper, unit, paper, score);
}

void StudyEvents::gameFinished(const StudyUnit& unit, StudyPlace place, int score) {
    publish(StudyKind::GameFinished, place, unit, "", score);
}

StudyUnit StudyEvents::CurrentUnit(const SQLData& data, bool inUnit) {
    return StudyUnit{data.bookKey, data.isUpBook, inUnit ? data.currentUnitIndex : -1};
}

void StudyEvents::setClock(Clock clock) {
    // An empty clock puts FrameClock back, so clock_ can be called without a test everywhere else.
    clock_ = clock ? std::move(clock) : Clock(FrameClock);
}

StudyEvents& GetStudyEvents() {
    // Built on the first call and shared by every caller after that.
    static StudyEvents events;
    return events;
}
