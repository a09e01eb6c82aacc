#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>

// argon2id password hashes (libsodium). At most `maxConcurrent` hashes run at once, so the
// memory the hashing needs stays bounded whatever the number of requests; at most
// `maxWaiting` more requests wait for a turn, so waiting logins cannot take every worker
// thread from the other requests. Beyond that the hasher is busy at once.
class PasswordHasher {
  public:
    enum class Verdict { Match, Mismatch, Busy };

    // `fast` lowers the cost to the library's minimum; for tests only.
    PasswordHasher(std::size_t maxConcurrent, std::size_t maxWaiting, bool fast);

    // nullopt when hashing failed or the hasher is busy.
    std::optional<std::string> hash(const std::string& password);
    Verdict verify(const std::string& storedHash, const std::string& password);

  private:
    // False (and nothing taken) when the hasher is busy.
    bool acquire();
    void release();

    std::size_t maxConcurrent_;
    std::size_t maxWaiting_;
    unsigned long long opsLimit_;
    std::size_t memLimit_;
    std::size_t running_ = 0;
    std::size_t waiting_ = 0;
    std::mutex mutex_;
    std::condition_variable freed_;
};
