#include "server/lib/AnswerCache.h"

#include "server/lib/SecretToken.h"

void AnswerCache::prune(Clock::time_point now) {
    if (now - lastPrune_ < std::chrono::seconds(30)) {
        return;
    }
    lastPrune_ = now;
    for (auto it = entries_.begin(); it != entries_.end();) {
        it = it->second.ready && now - it->second.at >= keep_ ? entries_.erase(it) : std::next(it);
    }
}

std::string AnswerCache::answer(const std::string& url, const std::function<std::string()>& produce,
                                const std::function<bool(const std::string&)>& keep) {
    // The URL carries password forms and codes; only its digest is kept as the key.
    const std::string key = secret_token::digest(url);
    {
        std::unique_lock lock(mutex_);
        const auto now = Clock::now();
        prune(now);
        auto it = entries_.find(key);
        while (it != entries_.end() && !it->second.ready) {
            done_.wait(lock);
            it = entries_.find(key);
        }
        if (it != entries_.end() && Clock::now() - it->second.at < keep_) {
            return it->second.body;
        }
        entries_[key] = Entry{};
    }
    std::string body = produce();
    {
        std::lock_guard lock(mutex_);
        if (keep(body)) {
            entries_[key] = Entry{true, body, Clock::now()};
        } else {
            entries_.erase(key);
        }
    }
    done_.notify_all();
    return body;
}
