#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>

// argon2id password hashes (libsodium). At most `maxConcurrent` hashes run at once, so the
// memory the hashing needs stays bounded whatever the number of requests.
class PasswordHasher {
  public:
    // `fast` lowers the cost to the library's minimum; for tests only.
    PasswordHasher(std::size_t maxConcurrent, bool fast);

    std::optional<std::string> hash(const std::string& password);
    bool verify(const std::string& storedHash, const std::string& password);

  private:
    void acquire();
    void release();

    std::size_t maxConcurrent_;
    unsigned long long opsLimit_;
    std::size_t memLimit_;
    std::size_t running_ = 0;
    std::mutex mutex_;
    std::condition_variable freed_;
};
