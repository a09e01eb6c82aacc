#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "server/lib/ServiceClock.h"
#include "server/lib/Storage.h"

// Keeps the answer of each state-changing request for a while, keyed by a digest of the
// request as its action reads it, so an identical retry gets the first answer instead of
// making a second change. Concurrent identical requests wait for the first one's answer.
// Bounded in entries and bytes: the oldest answers go first, so distinct requests sent in
// bulk cost a fixed amount of memory; expiry and eviction take the oldest entries only,
// never a walk over all of them. Shared through the storage, it is bounded there in
// entries and time alike.
class AnswerCache {
  public:
    struct Limits {
        std::size_t maxEntries = 100000;
        std::size_t maxBytes = 32u << 20;
    };
    AnswerCache(std::chrono::seconds keep, Limits limits);
    // From now on answers are also kept in `storage`, where every process on it finds them:
    // a retry that a front sends to another process gets the first answer too.
    // The answers hold tokens: they are kept there sealed under `key`.
    void share(Storage& storage, const ServiceClock& clock, std::string key);

    // The kept answer for `request`, or the result of `produce` (kept when `keep` says so).
    // `produce` may name the account the answer belongs to, for forgetAccount().
    std::string answer(const std::string& request,
                       const std::function<std::string(std::string& account)>& produce,
                       const std::function<bool(const std::string&)>& keep);
    // Drops every kept answer that belongs to the account (its password changed: a retried
    // login must not hand out a token that was revoked).
    void forgetAccount(const std::string& account);

    std::size_t size();

  private:
    using Clock = std::chrono::steady_clock;
    struct Entry {
        bool ready = false;
        std::string body;
        std::string account;
        Clock::time_point at;
        std::uint64_t serial = 0;
    };
    struct Kept {
        std::string key;
        std::uint64_t serial;
    };
    void expire(Clock::time_point now);
    void erase(const std::string& key);
    std::size_t cost(const std::string& key, const Entry& entry) const;

    std::chrono::seconds keep_;
    Limits limits_;
    std::unordered_map<std::string, Entry> entries_;
    // Ready entries in the order they were kept; a stale serial marks one replaced since.
    std::deque<Kept> order_;
    std::unordered_map<std::string, std::unordered_set<std::string>> byAccount_;
    Storage* shared_ = nullptr;
    const ServiceClock* clock_ = nullptr;
    std::string key_;
    std::size_t keptSinceTrim_ = 0;
    std::size_t bytes_ = 0;
    std::size_t ready_ = 0;
    std::uint64_t nextSerial_ = 1;
    std::mutex mutex_;
    std::condition_variable done_;
};
