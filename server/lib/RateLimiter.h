#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "server/lib/ServiceClock.h"
#include "server/lib/Storage.h"

// Sliding-window counters by key, in memory: "at most N events per window" for each of
// several windows. In memory (counts start afresh when the service restarts), or shared
// through the storage by several processes.
class RateLimiter {
  public:
    struct Window {
        std::chrono::seconds length;
        std::size_t maxEvents;
    };
    RateLimiter(const ServiceClock& clock, std::vector<Window> windows);
    // From now on the counts live in `storage` under "name:key", shared by every service
    // process on it, instead of this process's memory.
    void share(Storage& storage, std::string name);

    // True when one more event for `key` stays within every window; `record` also counts it.
    bool allow(const std::string& key, bool record);
    void recordEvent(const std::string& key);
    // Takes back the latest event of `key` (an attempt counted in advance that succeeded).
    void release(const std::string& key);

  private:
    using Clock = std::chrono::steady_clock;
    void prune(std::deque<Clock::time_point>& events, Clock::time_point now) const;

    const ServiceClock& clock_;
    Storage* shared_ = nullptr;
    std::string name_;
    std::vector<CounterWindow> sharedWindows_;
    std::vector<Window> windows_;
    std::chrono::seconds longest_{0};
    std::map<std::string, std::deque<Clock::time_point>> events_;
    std::mutex mutex_;
};
