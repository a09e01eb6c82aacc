#pragma once

#include <functional>
#include <string>

// The child's time on the device today against the daily limit a parent set
// (FamilySettings). The time counts once a second while the program runs — not in the
// background, where the director's clock stands, and not while the time-up notice shows —
// and is kept in the settings store every half minute and at every break, so a crash
// loses half a minute at most.
//
// When the limit is used up the session ends at the next natural break: the end of a word,
// of a test question or of a game round, or a move to another scene. The scenes call
// atBreak() there; never in the middle of an answer. The time-up notice is then pushed
// over the running scene, which stands still under it (its timers and clocks pause) until
// the limit no longer holds — a new day, or a parent's new limit.
//
// The time belongs to the child whose profile is open: what was counted is kept in that
// child's store before another profile is put in use. A parent in the parents' area is not
// the child's time, so nothing counts while it is open.
class SessionTime {
  public:
    static SessionTime& instance();

    // Counts on the director's clock and treats every change of scene as a break. Again
    // after a reset of the director, which drops its timers.
    void start();
    // Keeps what was counted (the end of the program).
    void stop();

    // A natural break: when today's time has reached the limit, the notice comes (once, at
    // the start of the next frame). True when the session is over.
    bool atBreak();
    bool limitReached();
    // The seconds counted today, kept and not yet kept.
    int secondsToday();
    bool isNoticeUp() const { return noticeUp_; }
    bool isNoticeDue() const { return due_; }
    // The notice closed itself: the limit holds no more.
    void noticeClosed();
    // The parents' area opens and closes (calls pair up: one area replaces another).
    void parentsAreaOpened();
    void parentsAreaClosed();

    // The day the time belongs to ("YYYY-MM-DD"); the local date unless a test sets one.
    void setToday(std::function<std::string()> today) { today_ = std::move(today); }
    std::string today() const;

  private:
    SessionTime() = default;
    void tick();
    void save();
    void showDueNotice();

    std::function<std::string()> today_;
    int unsaved_ = 0;
    int parentsAreas_ = 0;
    bool counting_ = false;
    bool hooked_ = false;
    bool noticeUp_ = false;
    bool due_ = false;
};
