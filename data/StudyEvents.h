#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/StudyEvent.h"

class SQLData;

// The one place where the screens say what the child studied; whoever cares (the learning
// record, the new-word book's review, the stars) listens here, so a screen makes one call
// and knows none of them. Main thread only. A listener may subscribe or unsubscribe others,
// and itself, while it is being told; those changes apply from the next event on.
class StudyEvents {
  public:
    using Listener = std::function<void(const StudyEvent&)>;
    // Seconds as a steady clock counts them; the engine's frame clock unless replaced.
    using Clock = std::function<double()>;

    StudyEvents();

    // A positive id for unsubscribe.
    int subscribe(Listener listener);
    void unsubscribe(int id);
    // Stamps the time when the event has none and tells every listener, in subscription
    // order.
    void publish(StudyEvent event);

    // --- what the screens call ------------------------------------------------------------------
    // A question (choice, spelling, listening item) is on screen: the time of the next
    // answer is counted from here.
    void questionShown();
    void wordStudied(const StudyUnit& unit, const std::string& word);
    // The time taken runs from the last questionShown (or the last answer, for a second try
    // at the same question); 0 when no question was shown.
    void answerGiven(const StudyUnit& unit, const std::string& word, StudyPlace place, bool right);
    void unitFinished(const StudyUnit& unit);
    void testFinished(const StudyUnit& unit, StudyPlace place, int score);
    void paperFinished(const StudyUnit& unit, const std::string& paper, int score);
    void gameFinished(const StudyUnit& unit, StudyPlace place, int score);

    // The unit the word data has open: its book key, volume and unit index, or unit -1 when
    // the list is not that unit (inUnit false: the new-word book, repeated wrong words).
    static StudyUnit CurrentUnit(const SQLData& data, bool inUnit = true);

    void setClock(Clock clock);

  private:
    void publish(StudyKind kind, StudyPlace place, const StudyUnit& unit, const std::string& item,
                 int score);

    struct Entry {
        int id;
        Listener listener;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
    Clock clock_;
    double shownAt_ = -1.0;
};

StudyEvents& GetStudyEvents();
