/*
 * Checks which answers AnswerCache replays and which it has made anew. A Producer numbers each
 * answer it makes, so the number that comes back tells a replay from a fresh call. The tests cover
 * the entry and byte limits, the keep predicate, forgetting by account, and the time limit.
 */
#include "server/lib/AnswerCache.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Produces "answer N" and counts how often it was asked to.
struct Producer {
    int calls = 0;
    std::string account;
    // The function points back to this Producer, which must outlive it, and reads account when
    // called.
    std::function<std::string(std::string&)> fn() {
        return [this](std::string& owner) {
            owner = account;
            return "answer " + std::to_string(++calls);
        };
    }
};

const auto kKeepAll = [](const std::string&) { return true; };

TEST(AnswerCache, ARetryGetsTheFirstAnswerAndTheOldestGoFirstPastTheLimits) {
    AnswerCache cache(std::chrono::seconds(900), AnswerCache::Limits{3, 1u << 20});
    Producer p;
    EXPECT_EQ(cache.answer("a", p.fn(), kKeepAll), "answer 1");
    EXPECT_EQ(cache.answer("a", p.fn(), kKeepAll), "answer 1");
    for (const char* key : {"b", "c", "d"}) {
        cache.answer(key, p.fn(), kKeepAll);
    }
    EXPECT_EQ(cache.size(), 3u);
    // "a" was the oldest: made anew; "d" still kept.
    EXPECT_EQ(cache.answer("a", p.fn(), kKeepAll), "answer 5");
    EXPECT_EQ(cache.answer("d", p.fn(), kKeepAll), "answer 4");
    EXPECT_EQ(cache.size(), 3u);

    // Many distinct requests cost a bounded amount: the byte limit holds as well.
    AnswerCache small(std::chrono::seconds(900), AnswerCache::Limits{1000000, 64 * 1024});
    for (int i = 0; i < 20000; ++i) {
        small.answer("logout&n=" + std::to_string(i), p.fn(), kKeepAll);
    }
    // Key and answer come to at most 26 bytes, which alone would let some 2500 entries into 65536
    // bytes; the bound of 400 holds because an entry is charged more than its text.
    EXPECT_LT(small.size(), 400u);
    EXPECT_GT(small.size(), 100u);
}

TEST(AnswerCache, AnswersNotKeptAndForgottenAccountsAreMadeAnew) {
    AnswerCache cache(std::chrono::seconds(900), AnswerCache::Limits{});
    Producer p;
    EXPECT_EQ(cache.answer("t", p.fn(), [](const std::string&) { return false; }), "answer 1");
    EXPECT_EQ(cache.answer("t", p.fn(), kKeepAll), "answer 2");
    p.account = "kim";
    EXPECT_EQ(cache.answer("login kim", p.fn(), kKeepAll), "answer 3");
    p.account = "lea";
    EXPECT_EQ(cache.answer("login lea", p.fn(), kKeepAll), "answer 4");
    cache.forgetAccount("kim");
    // account is still "lea" here, so this new answer is filed under lea. Lea's earlier entry and
    // "t", made with an empty account, were left in place.
    EXPECT_EQ(cache.answer("login kim", p.fn(), kKeepAll), "answer 5");
    EXPECT_EQ(cache.answer("login lea", p.fn(), kKeepAll), "answer 4");
    EXPECT_EQ(cache.answer("t", p.fn(), kKeepAll), "answer 2");
}

TEST(AnswerCache, NothingIsKeptPastItsTime) {
    AnswerCache cache(std::chrono::seconds(0), AnswerCache::Limits{});
    Producer p;
    for (int i = 0; i < 100; ++i) {
        cache.answer("x" + std::to_string(i), p.fn(), kKeepAll);
    }
    // "x1" first got "answer 2"; 101 follows the loop's 100 calls.
    EXPECT_EQ(cache.answer("x1", p.fn(), kKeepAll), "answer 101");
    EXPECT_LE(cache.size(), 1u);
}

}  // namespace
