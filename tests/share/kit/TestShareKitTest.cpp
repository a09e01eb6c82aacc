/*
 * Checks TestShareKit from the caller's side: a test scripts outcomes, starts operations with
 * handlers, waits for the reports, then compares what the handlers saw with what calls() recorded.
 * Handlers run on the kit's thread, so results reach the test thread through a mutex, an atomic or
 * a promise. The last two tests destroy the kit while reports are outstanding, once from outside
 * and once from within a report.
 */
#include "share/kit/TestShareKit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// What a sharing object's handlers would store, guarded because they run on the kit's thread.
struct Mailbox {
    std::mutex mutex;
    std::vector<std::string> events;
    // Parallel to `events`: note() pushes to both under one lock, so equal indexes belong to the
    // same report.
    std::vector<std::thread::id> threads;

    void note(const std::string& event) {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(event);
        threads.push_back(std::this_thread::get_id());
    }
    std::vector<std::string> read() {
        std::lock_guard<std::mutex> lock(mutex);
        return events;
    }
};

TEST(TestShareKit, ScriptedLoginIsReportedInOrderOnTheKitsThread) {
    TestShareKit kit;
    kit.scriptAuthorize(ShareKitStateSuccess);
    kit.scriptUserInfo(ShareKitStateSuccess,
                       {{"figureurl_1", "http://qzapp.qlogo.cn/qzapp/1104/OPENID/50"}});
    Mailbox box;

    // This query is recorded as well, which gives four calls at the end: this one at index 0,
    // authorize at 1, getUserInfo at 2 and the second hasAutorized at 3.
    EXPECT_FALSE(kit.hasAutorized(ShareKitPlatformQQ));
    kit.authorize(ShareKitPlatformQQ, [&box](int state, int platform, const ShareKitDictionary&) {
        box.note("auth " + std::to_string(state) + " " + std::to_string(platform));
    });
    kit.getUserInfo(ShareKitPlatformQQ, [&box](int state, int, const ShareKitDictionary& info,
                                               const ShareKitDictionary&) {
        box.note("user " + std::to_string(state) + " " + info.at("figureurl_1"));
    });
    ASSERT_TRUE(kit.waitForReports(10));
    // "auth 1 24" is the state followed by the platform, here the numeric values of
    // ShareKitStateSuccess and ShareKitPlatformQQ.
    EXPECT_EQ(box.read(), (std::vector<std::string>{
                              "auth 1 24", "user 1 http://qzapp.qlogo.cn/qzapp/1104/OPENID/50"}));
    // Read without the mutex, which relies on the wait above: both reports have finished, so no
    // note() is still running.
    for (const auto& thread : box.threads) {
        EXPECT_EQ(thread, kit.reportThreadId());
        EXPECT_NE(thread, std::this_thread::get_id());
    }
    EXPECT_TRUE(kit.hasAutorized(ShareKitPlatformQQ)) << "a successful login stays authorised";

    const auto calls = kit.calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[1].operation, "authorize");
    EXPECT_EQ(calls[2].operation, "getUserInfo");
    EXPECT_EQ(calls[2].platform, ShareKitPlatformQQ);
}

TEST(TestShareKit, UnscriptedOperationsFailAndScriptsAreUsedOnce) {
    TestShareKit kit;
    // One outcome for two menus: the first reports this state and platform, the second finds no
    // script left and reports ShareKitStateFail with ShareKitPlatformAny.
    kit.scriptShare(ShareKitStateSuccess, ShareKitPlatformWeChatTimeline);
    std::vector<std::pair<int, int>> shares;
    std::mutex mutex;
    auto handler = [&](int state, int platform, const ShareKitDictionary&,
                       const ShareKitDictionary&) {
        std::lock_guard<std::mutex> lock(mutex);
        shares.emplace_back(state, platform);
    };
    kit.showShareMenu({}, {{"content", "a"}}, 100, 100, 4, handler);
    kit.showShareMenu({}, {{"content", "b"}}, 100, 100, 4, handler);
    std::promise<int> user;
    kit.getUserInfo(ShareKitPlatformWeChatSession,
                    [&user](int state, int, const ShareKitDictionary&, const ShareKitDictionary&) {
                        user.set_value(state);
                    });
    ASSERT_TRUE(kit.waitForReports(10));
    EXPECT_EQ(user.get_future().get(), ShareKitStateFail);
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(shares, (std::vector<std::pair<int, int>>{
                          {ShareKitStateSuccess, ShareKitPlatformWeChatTimeline},
                          {ShareKitStateFail, ShareKitPlatformAny}}));
    const auto calls = kit.calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].dictionary.at("content"), "a");
    EXPECT_EQ(calls[0].arrowDirection, 4);
    EXPECT_EQ(calls[0].x, 100);
}

TEST(TestShareKit, HeldReportsArriveOnlyWhenReleased) {
    TestShareKit kit;
    // Set before the share, so its report cannot slip out before the check for 0.
    kit.holdReports(true);
    kit.scriptShare(ShareKitStateSuccess);
    std::atomic<int> state{0};
    kit.showShareMenu(
        {}, {}, 100, 100, 4,
        [&state](int s, int, const ShareKitDictionary&, const ShareKitDictionary&) { state = s; });
    // Returns true although the handler has not run, so a held report does not count as one to
    // wait for.
    ASSERT_TRUE(kit.waitForReports(10));
    EXPECT_EQ(state.load(), 0) << "held back";
    kit.releaseReports();
    ASSERT_TRUE(kit.waitForReports(10));
    EXPECT_EQ(state.load(), ShareKitStateSuccess);
}

TEST(TestShareKit, DestroyingTheKitDropsReportsNotBegunAndJoinsItsThread) {
    // The two later handlers own copies of this pointer. Once the local one is reset, `watch`
    // expires only if the kit has destroyed both handlers unrun.
    auto sentinel = std::make_shared<int>(0);
    std::weak_ptr<int> watch = sentinel;
    std::atomic<int> delivered{0};
    std::promise<void> started;
    {
        TestShareKit kit;
        // The first report blocks a moment, so the second is still queued when the kit goes.
        kit.authorize(ShareKitPlatformQQ, [&](int, int, const ShareKitDictionary&) {
            started.set_value();
            std::this_thread::sleep_for(100ms);
            ++delivered;
        });
        kit.authorize(ShareKitPlatformQQ,
                      [&delivered, sentinel](int, int, const ShareKitDictionary&) { ++delivered; });
        // From here reports are held, so the kit goes with one report running, one queued and one
        // held.
        kit.holdReports(true);
        kit.authorize(ShareKitPlatformQQ,
                      [&delivered, sentinel](int, int, const ShareKitDictionary&) { ++delivered; });
        // Without this wait the kit could be destroyed before the first report begins, and
        // `delivered` would stay 0.
        started.get_future().wait();
    }
    sentinel.reset();
    EXPECT_EQ(delivered.load(), 1) << "the running report finished, the queued ones never ran";
    EXPECT_TRUE(watch.expired());
}

TEST(TestShareKit, AKitDestroyedFromItsOwnReportDoesNotHang) {
    auto kit = std::make_unique<TestShareKit>();
    std::promise<void> done;
    kit->authorize(ShareKitPlatformQQ, [&](int, int, const ShareKitDictionary&) {
        // Runs the kit's destructor on the kit's own thread, which cannot join itself. The handler
        // still uses its captures afterwards, so it has to outlive the kit until it returns.
        kit.reset();
        done.set_value();
    });
    EXPECT_EQ(done.get_future().wait_for(10s), std::future_status::ready);
}

}  // namespace
