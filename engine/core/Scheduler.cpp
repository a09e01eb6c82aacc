/*
 * Runs timers against the time handed to update(). Scheduling and unscheduling only append entries
 * or mark them dead; the dead ones are erased at the end of update(), which walks a copy of the
 * list, so callbacks can change the list during the walk. The pause state is kept per target,
 * apart from the timers, and lasts until unscheduleAll() or clear().
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

namespace engine {
namespace {

// Virtual time advances in sums of 1/60 s; without a tolerance a 1 s timer would wait a
// frame longer than it should.
constexpr double kEpsilon = 1e-6;

}  // namespace

void Scheduler::schedule(const void* target, const std::string& key, Callback callback,
                         float interval, unsigned repeat, float delay, bool paused) {
    unschedule(target, key);
    // The paused argument counts only for a target with no entry yet; a known target keeps its
    // current state.
    if (paused_.find(target) == paused_.end()) {
        paused_[target] = paused;
    }
    auto timer = std::make_shared<Timer>();
    timer->target = target;
    timer->key = key;
    timer->callback = std::move(callback);
    timer->interval = std::max(0.0f, interval);
    timer->elapsed = 0;
    timer->firstDelay = delay < 0 ? timer->interval : delay;
    timer->waitingFirst = true;
    timer->repeat = repeat;
    timer->fired = 0;
    timer->alive = true;
    timers_.push_back(std::move(timer));
}

void Scheduler::unschedule(const void* target, const std::string& key) {
    for (auto& timer : timers_) {
        if (timer->alive && timer->target == target && timer->key == key) {
            timer->alive = false;
            needsPurge_ = true;
        }
    }
}

void Scheduler::unscheduleAll(const void* target) {
    for (auto& timer : timers_) {
        if (timer->alive && timer->target == target) {
            timer->alive = false;
            needsPurge_ = true;
        }
    }
    // Forgetting the state lets the next schedule() for this target apply its own paused argument
    // again.
    paused_.erase(target);
}

bool Scheduler::isScheduled(const void* target, const std::string& key) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const auto& timer) {
        return timer->alive && timer->target == target && timer->key == key;
    });
}

void Scheduler::pauseTarget(const void* target) {
    paused_[target] = true;
}

void Scheduler::resumeTarget(const void* target) {
    paused_[target] = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
    auto it = paused_.find(target);
    return it != paused_.end() && it->second;
}

void Scheduler::update(float dt) {
    // Timers added by callbacks of this frame start counting from the next frame.
    std::vector<std::shared_ptr<Timer>> snapshot;
    // Takes over the last frame's buffer for its capacity. The copied shared pointers keep a Timer
    // alive even if a callback empties timers_.
    snapshot.swap(snapshot_);
    snapshot.assign(timers_.begin(), timers_.end());
    inUpdate_ = true;
    for (auto& timer : snapshot) {
        if (!timer->alive || isTargetPaused(timer->target)) {
            continue;
        }
        timer->elapsed += dt;
        // One long step can fire several times: with an interval and first delay of 0.5, a dt of
        // 1.2 fires twice and leaves 0.2 for the next frame.
        while (timer->alive) {
            double due = timer->waitingFirst ? timer->firstDelay : timer->interval;
            if (timer->elapsed + kEpsilon < due) {
                break;
            }
            float passed = static_cast<float>(timer->elapsed);
            timer->elapsed = due > 0 ? timer->elapsed - due : 0;
            timer->waitingFirst = false;
            // Tested before the count goes up: a repeat of 2 fires with fired at 0, 1 and 2, the
            // third being the last.
            bool last = timer->repeat != kRepeatForever && timer->fired >= timer->repeat;
            ++timer->fired;
            if (last) {
                timer->alive = false;
                needsPurge_ = true;
            }
            // Keep the callback alive while it runs: it may unschedule its own timer.
            Callback callback = timer->callback;
            callback(due > 0 ? static_cast<float>(due) : passed);
            // With nothing to wait for, the loop would never end, so such a timer gets one firing
            // per update.
            if (due <= 0) {
                break;
            }
            if (isTargetPaused(timer->target)) {
                break;
            }
        }
    }
    inUpdate_ = false;
    snapshot.clear();
    snapshot_.swap(snapshot);
    if (needsPurge_) {
        std::erase_if(timers_, [](const auto& timer) { return !timer->alive; });
        needsPurge_ = false;
    }
}

void Scheduler::clear() {
    // Destroying a callback may destroy a node, which unschedules itself here: empty the
    // list first and let the old entries go afterwards.
    auto old = std::move(timers_);
    timers_.clear();
    paused_.clear();
    // An update() in progress still holds these in its copy, and the mark stops it from firing
    // them.
    for (auto& timer : old) {
        timer->alive = false;
    }
    old.clear();
}

std::size_t Scheduler::timerCount() const {
    return static_cast<std::size_t>(std::count_if(timers_.begin(), timers_.end(),
                                                  [](const auto& timer) { return timer->alive; }));
}

}  // namespace engine
