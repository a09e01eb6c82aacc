/*
 * Gives a repeated request the body made the first time. A caller finds a ready entry, waits for
 * one in progress, or puts in a placeholder and becomes the producer, which asks the shared
 * storage before it runs produce. mutex_ guards the map, the order queue, the account index and
 * the totals; expire and erase expect it held, and it is released around storage and produce
 * calls.
 */
#include "server/lib/AnswerCache.h"

#include "server/lib/SecretToken.h"

namespace {
constexpr const char* kRetrySealing = "veltaro kept answers";
}

AnswerCache::AnswerCache(std::chrono::seconds keep, Limits limits) : keep_(keep), limits_(limits) {}

// Only the addresses are kept, so both objects must outlive the cache. answer() reads these fields
// without the lock, so call this before requests run on other threads.
void AnswerCache::share(Storage& storage, const ServiceClock& clock, std::string key) {
    shared_ = &storage;
    clock_ = &clock;
    key_ = std::move(key);
}

// A key of 64 bytes, a body of 300 and an account of 11 cost 160 + 128 + 300 + 11 = 599. erase()
// computes the sum again, so a counted entry must not change.
std::size_t AnswerCache::cost(const std::string& key, const Entry& entry) const {
    // The map node, the order slot and the texts, roughly.
    return 160 + 2 * key.size() + entry.body.size() + entry.account.size();
}

void AnswerCache::erase(const std::string& key) {
    const auto it = entries_.find(key);
    if (it == entries_.end()) {
        return;
    }
    // Placeholders were never counted, so only ready entries are taken off the totals. The slot in
    // order_ stays behind for expire() to drop as stale.
    if (it->second.ready) {
        bytes_ -= cost(key, it->second);
        --ready_;
        if (!it->second.account.empty()) {
            const auto owned = byAccount_.find(it->second.account);
            if (owned != byAccount_.end()) {
                owned->second.erase(key);
                if (owned->second.empty()) {
                    byAccount_.erase(owned);
                }
            }
        }
    }
    entries_.erase(it);
}

void AnswerCache::expire(Clock::time_point now) {
    while (!order_.empty()) {
        const Kept& oldest = order_.front();
        const auto it = entries_.find(oldest.key);
        const bool live =
            it != entries_.end() && it->second.ready && it->second.serial == oldest.serial;
        if (live && now - it->second.at < keep_ && ready_ <= limits_.maxEntries &&
            bytes_ <= limits_.maxBytes) {
            return;
        }
        if (live) {
            erase(oldest.key);
        }
        // Popped last, because oldest refers into the queue.
        order_.pop_front();
    }
}

std::string AnswerCache::answer(const std::string& request,
                                const std::function<std::string(std::string& account)>& produce,
                                const std::function<bool(const std::string&)>& keep) {
    // The request carries password forms and codes; only its digest is kept as the key.
    const std::string key = secret_token::digest(request);
    {
        std::unique_lock lock(mutex_);
        expire(Clock::now());
        auto it = entries_.find(key);
        // The wait releases the lock and the map may change meanwhile, hence the new lookup. If
        // the first answer was not kept, a waiter finds no entry and becomes the producer.
        while (it != entries_.end() && !it->second.ready) {
            done_.wait(lock);
            it = entries_.find(key);
        }
        if (it != entries_.end() && Clock::now() - it->second.at < keep_) {
            return it->second.body;
        }
        erase(key);
        entries_[key] = Entry{};
    }
    const std::int64_t keepMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(keep_).count();
    if (shared_ != nullptr) {
        const std::optional<std::string> sealed =
            shared_->keptAnswer(key, clock_->nowMs() - keepMs);
        // A hit is not copied into memory: the placeholder goes, and woken waiters look in the
        // storage themselves.
        if (std::optional<std::string> kept =
                sealed ? secret_token::unseal(key_, kRetrySealing, *sealed) : std::nullopt) {
            {
                std::lock_guard lock(mutex_);
                erase(key);
            }
            done_.notify_all();
            return *kept;
        }
    }
    std::string account;
    std::string body = produce(account);
    {
        std::lock_guard lock(mutex_);
        erase(key);
        if (keep(body)) {
            Entry entry{true, body, account, Clock::now(), nextSerial_++};
            bytes_ += cost(key, entry);
            ++ready_;
            if (!account.empty()) {
                byAccount_[account].insert(key);
            }
            order_.push_back(Kept{key, entry.serial});
            entries_[key] = std::move(entry);
            // A body larger than maxBytes pushes out everything, itself included, yet is still
            // returned.
            expire(Clock::now());
        }
    }
    if (shared_ != nullptr && keep(body)) {
        const std::int64_t now = clock_->nowMs();
        shared_->keepAnswer(key, secret_token::seal(key_, kRetrySealing, body), account, now,
                            now - keepMs);
        // Trimming sorts; once in a while is enough to hold the bound.
        if (++keptSinceTrim_ >= 1000) {
            keptSinceTrim_ = 0;
            shared_->trimAnswers(limits_.maxEntries);
        }
    }
    done_.notify_all();
    return body;
}

void AnswerCache::forgetAccount(const std::string& account) {
    if (shared_ != nullptr) {
        shared_->forgetAnswersOf(account);
    }
    std::lock_guard lock(mutex_);
    const auto owned = byAccount_.find(account);
    if (owned == byAccount_.end()) {
        return;
    }
    // A copy, since erase() shrinks and finally frees the set being walked.
    const std::unordered_set<std::string> keys = owned->second;
    for (const std::string& key : keys) {
        erase(key);
    }
}

std::size_t AnswerCache::size() {
    std::lock_guard lock(mutex_);
    return ready_;
}
