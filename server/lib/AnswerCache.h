#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>

// Keeps the answer of each state-changing request for a while, keyed by a digest of its
// exact URL, so an identical retry gets the first answer instead of making a second change.
// Concurrent identical requests wait for the first one's answer.
class AnswerCache {
  public:
    explicit AnswerCache(std::chrono::seconds keep) : keep_(keep) {}

    // The kept answer for `url`, or the result of `produce` (kept when `keep` says so).
    std::string answer(const std::string& url, const std::function<std::string()>& produce,
                       const std::function<bool(const std::string&)>& keep);

  private:
    using Clock = std::chrono::steady_clock;
    struct Entry {
        bool ready = false;
        std::string body;
        Clock::time_point at;
    };
    void prune(Clock::time_point now);

    std::chrono::seconds keep_;
    std::map<std::string, Entry> entries_;
    std::mutex mutex_;
    std::condition_variable done_;
    Clock::time_point lastPrune_{};
};
