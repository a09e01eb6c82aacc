#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// Repeating and one-shot timers and per-frame updates, keyed by name per target. A
// target's timers can be paused and resumed together; a target created off the running
// tree starts paused. Callbacks may schedule, unschedule or destroy anything, themselves
// included.
class Scheduler {
  public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned kRepeatForever = ~0u;

    // interval 0 fires every frame; repeat counts the firings after the first (so 0 is a
    // one-shot); delay is the wait before the first firing (the interval when negative).
    void schedule(const void* target, const std::string& key, Callback callback, float interval,
                  unsigned repeat, float delay, bool paused);
    void unschedule(const void* target, const std::string& key);
    void unscheduleAll(const void* target);
    bool isScheduled(const void* target, const std::string& key) const;

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Advances every timer of an unpaused target by dt seconds.
    void update(float dt);

    void clear();
    std::size_t timerCount() const;

  private:
    struct Timer {
        const void* target;
        std::string key;
        Callback callback;
        double interval;
        double elapsed;
        double firstDelay;
        bool waitingFirst;
        unsigned repeat;
        unsigned fired;
        bool alive;
    };

    std::vector<std::shared_ptr<Timer>> timers_;
    // The frame's copy of timers_, kept between frames so a frame allocates nothing.
    std::vector<std::shared_ptr<Timer>> snapshot_;
    std::unordered_map<const void*, bool> paused_;
    bool inUpdate_ = false;
    bool needsPurge_ = false;
};

}  // namespace engine
