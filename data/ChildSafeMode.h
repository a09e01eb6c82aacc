#pragma once

// Child-safe mode: on unless a parent switched it off in the parents' area. While it is on the
// home shows no advert, the textbook pages offer no downloads of other applications and
// sharing asks the parental gate first. It lives in the settings store, which belongs to the
// child whose profile is open, so each child has a switch of their own; nothing is cached,
// so a change of profile is seen at once.
class ChildSafeMode {
  public:
    // Settings key, bool, default true.
    static constexpr const char* kKey = "ChildSafeMode";

    static bool isOn();
    static void set(bool on);
};
