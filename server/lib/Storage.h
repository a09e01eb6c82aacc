#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Account and award records as the routes see them.
struct UserRecord {
    std::int64_t id = 0;
    std::string name;
    std::string passwordHash;
    std::string email;
    std::string mobile;
    std::string openId;
    std::int64_t score = 0;
    std::int64_t signCount = 0;
};

struct SmsCodeRecord {
    std::string ticket;
    std::int64_t userId = 0;  // 0: not tied to an account
    std::string mobile;
    std::string purpose;
    std::string code;  // a keyed hash of the code, never the code itself
    std::int64_t expiresAt = 0;
    int wrongTries = 0;
    bool used = false;
};

enum class StoreResult { Ok, Exists, Failed };

// "At most maxEvents in any lengthMs": one window of a shared counter.
struct CounterWindow {
    std::int64_t lengthMs = 0;
    std::size_t maxEvents = 0;
};

// Whether one more event at `nowMs` keeps the earlier `events` within every window.
inline bool FitsCounterWindows(const std::vector<std::int64_t>& events, std::int64_t nowMs,
                               const std::vector<CounterWindow>& windows) {
    for (const CounterWindow& w : windows) {
        std::size_t inWindow = 0;
        for (const std::int64_t at : events) {
            inWindow += nowMs - at < w.lengthMs ? 1 : 0;
        }
        if (inWindow >= w.maxEvents) {
            return false;
        }
    }
    return true;
}

inline std::int64_t LongestCounterWindow(const std::vector<CounterWindow>& windows) {
    std::int64_t longest = 0;
    for (const CounterWindow& w : windows) {
        longest = w.lengthMs > longest ? w.lengthMs : longest;
    }
    return longest;
}
enum class AwardResult { Awarded, GivenBefore, Failed };

// Everything the service keeps between requests. The routes only talk to this interface, so
// another database can stand behind it. Every write reports whether it reached the disk.
class Storage {
  public:
    virtual ~Storage() = default;

    virtual StoreResult createUser(const UserRecord& user) = 0;
    // nullopt when there is none or the read failed; `failed` tells the two apart.
    virtual std::optional<UserRecord> findUserByName(const std::string& name, bool& failed) = 0;
    virtual std::optional<UserRecord> findUserById(std::int64_t id, bool& failed) = 0;
    virtual std::optional<UserRecord> findUserByOpenId(const std::string& openId, bool& failed) = 0;
    virtual std::optional<UserRecord> findUserByMobile(const std::string& mobile, bool& failed) = 0;
    virtual bool setPasswordHash(std::int64_t userId, const std::string& hash) = 0;
    virtual bool setMobile(std::int64_t userId, const std::string& mobile) = 0;
    virtual bool setOpenId(std::int64_t userId, const std::string& openId) = 0;

    // Adds the points and, for a sign-in, one to the sign-in count, once per (rule, key).
    virtual AwardResult awardPoints(std::int64_t userId, const std::string& rule,
                                    const std::string& key, int points, bool signIn) = 0;

    virtual bool addToken(std::int64_t userId, const std::string& tokenHash,
                          std::int64_t expiresAt) = 0;
    // The owner of a token that has not expired; moves its expiry to `newExpiry` (a backend
    // may skip the write while the stored expiry is less than an hour short of it).
    virtual std::optional<std::int64_t> useToken(const std::string& tokenHash, std::int64_t now,
                                                 std::int64_t newExpiry) = 0;
    virtual bool revokeToken(const std::string& tokenHash) = 0;
    // Revokes every token of the account except `keepHash` (empty: all).
    virtual bool revokeTokensOf(std::int64_t userId, const std::string& keepHash) = 0;

    virtual bool saveSmsCode(const SmsCodeRecord& code) = 0;
    virtual std::optional<SmsCodeRecord> findSmsCode(const std::string& ticket, bool& failed) = 0;
    // Counts one try of an unused code in one step, if it has had fewer than `maxTries`;
    // false (and nothing counted) otherwise, so parallel guesses cannot share a try.
    virtual bool takeCodeTry(const std::string& ticket, int maxTries, bool& failed) = 0;
    // Marks an unused code used; false when it was used already (or the write failed).
    virtual bool markCodeUsed(const std::string& ticket, bool& failed) = 0;

    virtual bool saveTested(std::int64_t userId, std::int64_t testId) = 0;
    virtual std::optional<std::set<std::int64_t>> testedPapers(std::int64_t userId) = 0;

    virtual bool addFeedback(const std::string& phone, const std::string& content,
                             const std::string& product, std::int64_t at) = 0;

    // Sliding-window counters that every process on this storage shares (rate limits and
    // lockouts). In one step: whether one more event of `key` at `nowMs` stays within every
    // window (always true without `check`), and when so and `record`, that event counted.
    // Events older than the longest window are dropped. nullopt when the storage failed.
    virtual std::optional<bool> countEvent(const std::string& key, std::int64_t nowMs,
                                           const std::vector<CounterWindow>& windows, bool check,
                                           bool record) = 0;
    // Takes back the latest event of `key`.
    virtual bool dropLatestEvent(const std::string& key) = 0;

    // Kept answers of state-changing requests (the retry cache) that every process on this
    // storage sees, by the digest of the request. The body kept at or after `sinceMs`.
    virtual std::optional<std::string> keptAnswer(const std::string& key, std::int64_t sinceMs) = 0;
    // Keeps (or replaces) one answer and drops those kept before `dropBeforeMs`.
    virtual bool keepAnswer(const std::string& key, const std::string& body,
                            const std::string& account, std::int64_t atMs,
                            std::int64_t dropBeforeMs) = 0;
    // Leaves at most the `most` newest answers.
    virtual bool trimAnswers(std::size_t most) = 0;
    virtual bool forgetAnswersOf(const std::string& account) = 0;
};
