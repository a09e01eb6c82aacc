/*
 * Limits how often a key may act by counting its events in sliding windows. Without shared
 * storage, each key has a queue of steady-clock times, oldest first, guarded by the mutex; after
 * share(), the same calls go to the storage with wall-clock milliseconds instead. share() sets its
 * fields without the lock, so it must run before other threads use the limiter.
 */
#include "server/lib/RateLimiter.h"

#include <algorithm>

RateLimiter::RateLimiter(const ServiceClock& clock, std::vector<Window> windows)
    : clock_(clock), windows_(std::move(windows)) {
    for (const Window& w : windows_) {
        longest_ = std::max(longest_, w.length);
    }
}

void RateLimiter::share(Storage& storage, std::string name) {
    shared_ = &storage;
    name_ = std::move(name);
    sharedWindows_.clear();
    for (const Window& w : windows_) {
        sharedWindows_.push_back(
            {std::chrono::duration_cast<std::chrono::milliseconds>(w.length).count(), w.maxEvents});
    }
}

// Drops from the front what even the longest window no longer counts. This relies on times being
// appended in order, which holds because callers read the clock under the lock.
void RateLimiter::prune(std::deque<Clock::time_point>& events, Clock::time_point now) const {
    while (!events.empty() && now - events.front() >= longest_) {
        events.pop_front();
    }
}

bool RateLimiter::allow(const std::string& key, bool record) {
    if (shared_ != nullptr) {
        // A storage that cannot count refuses: a limit must not open when it breaks.
        return shared_->countEvent(name_ + ":" + key, clock_.nowMs(), sharedWindows_, true, record)
            .value_or(false);
    }
    std::lock_guard lock(mutex_);
    const auto now = clock_.steady();
    auto& events = events_[key];
    prune(events, now);
    // An event exactly as old as the window is outside it. With at most 3 events per 60 seconds, a
    // fourth is refused until the oldest of the three reaches 60. A refused attempt is not
    // recorded.
    for (const Window& w : windows_) {
        const auto inWindow = std::count_if(events.begin(), events.end(),
                                            [&](auto at) { return now - at < w.length; });
        if (static_cast<std::size_t>(inWindow) >= w.maxEvents) {
            return false;
        }
    }
    if (record) {
        events.push_back(now);
    }
    // Keys with no recent events are dropped so the map does not grow without bound.
    if (events.empty()) {
        events_.erase(key);
    }
    return true;
}

// Counts without testing the limit, so a key can go past its maximum.
void RateLimiter::recordEvent(const std::string& key) {
    if (shared_ != nullptr) {
        shared_->countEvent(name_ + ":" + key, clock_.nowMs(), sharedWindows_, false, true);
        return;
    }
    std::lock_guard lock(mutex_);
    auto& events = events_[key];
    const auto now = clock_.steady();
    prune(events, now);
    events.push_back(now);
}

void RateLimiter::release(const std::string& key) {
    if (shared_ != nullptr) {
        shared_->dropLatestEvent(name_ + ":" + key);
        return;
    }
    std::lock_guard lock(mutex_);
    const auto it = events_.find(key);
    if (it == events_.end()) {
        return;
    }
    if (!it->second.empty()) {
        it->second.pop_back();
    }
    if (it->second.empty()) {
        events_.erase(it);
    }
}
