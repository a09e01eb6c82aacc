/*
 * Runs libsodium's argon2id hashing behind a counting gate. hash() and verify() take a slot with
 * acquire(), compute outside the mutex, and give the slot back before looking at the outcome. A
 * caller that finds both slots and waiting places full is turned away without blocking.
 */
#include "server/lib/PasswordHasher.h"

#include <sodium.h>

// A limit of 0 is raised to 1: with no slot at all, a waiting caller would never wake.
PasswordHasher::PasswordHasher(std::size_t maxConcurrent, std::size_t maxWaiting, bool fast)
    : maxConcurrent_(maxConcurrent == 0 ? 1 : maxConcurrent),
      maxWaiting_(maxWaiting),
      opsLimit_(fast ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE),
      memLimit_(fast ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE) {}

bool PasswordHasher::acquire() {
    std::unique_lock lock(mutex_);
    if (running_ >= maxConcurrent_) {
        if (waiting_ >= maxWaiting_) {
            return false;
        }
        ++waiting_;
        // The predicate is tested under the lock, so a thread whose freed slot went to a newcomer
        // waits on.
        freed_.wait(lock, [this] { return running_ < maxConcurrent_; });
        --waiting_;
    }
    ++running_;
    return true;
}

void PasswordHasher::release() {
    {
        std::lock_guard lock(mutex_);
        --running_;
    }
    freed_.notify_one();
}

std::optional<std::string> PasswordHasher::hash(const std::string& password) {
    char out[crypto_pwhash_STRBYTES];
    if (!acquire()) {
        return std::nullopt;
    }
    const int rc = crypto_pwhash_str_alg(out, password.data(), password.size(), opsLimit_,
                                         memLimit_, crypto_pwhash_ALG_ARGON2ID13);
    release();
    if (rc != 0) {
        return std::nullopt;
    }
    return std::string(out);
}

PasswordHasher::Verdict PasswordHasher::verify(const std::string& storedHash,
                                               const std::string& password) {
    if (!acquire()) {
        return Verdict::Busy;
    }
    const int rc = crypto_pwhash_str_verify(storedHash.c_str(), password.data(), password.size());
    release();
    return rc == 0 ? Verdict::Match : Verdict::Mismatch;
}
