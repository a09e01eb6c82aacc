#pragma once

// The day the review schedule counts in: whole local calendar days since 1 January 1970, so
// a word due "tomorrow" comes due at the child's midnight, not at a fixed hour after the
// answer. Tests and the tour set a day of their own and step it; nothing ever waits.
class ReviewClock {
  public:
    static int today();
    // From now on today() answers `day` until useSystemDay().
    static void setToday(int day);
    static void useSystemDay();
    // The local day of a time in seconds since 1970.
    static int dayOf(long long seconds);
};
