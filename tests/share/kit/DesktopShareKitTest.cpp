/*
 * Checks the desktop share kit, which copies a share's text and link to the clipboard instead of
 * opening a social platform. Calls return at once and their results come through callbacks on the
 * kit's own thread, so the tests carry them back with promises and wait on the futures. Logins and
 * shares without text or link must report failure and leave the clipboard alone.
 */
#include "share/kit/DesktopShareKit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "engine/platform/DesktopClipboard.h"

namespace {

using namespace std::chrono_literals;

// One callback's arguments together with the thread it ran on, so that they can be checked later
// on the test's thread. The -1 defaults differ from the states and platforms expected here.
struct Report {
    int state = -1;
    int platform = -1;
    ShareKitDictionary info;
    std::thread::id thread;
};

// Serves as both the input and the expected report, since the kit must hand the shared content
// back unchanged.
const ShareKitDictionary kPlainShare = {
    {"content", "Veltaro少儿英语"},
    {"image", "logo.png"},
    {"title", "Veltaro少儿英语"},
    {"description", "Veltaro少儿英语"},
    {"url", "https://example.com/app"},
    {"type", "2"},
    {"siteUrl", "https://example.com/app"},
    {"site", "Veltaro少儿英语"},
    {"musicUrl", ""},
    {"extInfo", "extInfo"},
};

TEST(DesktopShareKit, ShareCopiesTextAndLinkAndReportsSuccessFromItsOwnThread) {
    auto clipboard = std::make_shared<engine::DesktopClipboard>();
    DesktopShareKit kit(clipboard);
    kit.open("key", false);
    EXPECT_TRUE(kit.isOpen());

    // A promise takes a value only once, so a second report for the same share would throw in the
    // callback.
    std::promise<Report> reported;
    kit.showShareMenu({}, kPlainShare, 100, 100, 4,
                      [&reported](int state, int platform, const ShareKitDictionary& info,
                                  const ShareKitDictionary&) {
                          reported.set_value({state, platform, info, std::this_thread::get_id()});
                      });
    // Checked before waiting for the report: the clipboard must already be filled when
    // showShareMenu() returns.
    EXPECT_EQ(clipboard->getText(), "Veltaro少儿英语\nhttps://example.com/app");

    auto future = reported.get_future();
    // The limited wait turns a missing report into a failed test, where get() alone would block
    // for good.
    ASSERT_EQ(future.wait_for(10s), std::future_status::ready);
    const Report report = future.get();
    EXPECT_EQ(report.state, ShareKitStateSuccess);
    // A copy, not a share: the program must not tell it as shared.
    EXPECT_EQ(report.platform, ShareKitPlatformClipboard);
    EXPECT_EQ(report.info, kPlainShare);
    EXPECT_NE(report.thread, std::this_thread::get_id());
    EXPECT_EQ(report.thread, kit.reportThreadId());
}

TEST(DesktopShareKit, ClipboardTextTakesWhatTheContentHas) {
    struct Case {
        ShareKitDictionary content;
        std::string text;
    };
    // "description" stands in for a missing "content" and "siteUrl" for a missing "url". The line
    // break appears only between two present parts, so a lone text or link stands by itself, and a
    // picture alone gives "".
    const std::vector<Case> cases = {
        {{{"content", "a"}, {"url", "https://x"}}, "a\nhttps://x"},
        {{{"description", "d"}, {"siteUrl", "https://s"}}, "d\nhttps://s"},
        {{{"content", "a"}}, "a"},
        {{{"url", "https://x"}}, "https://x"},
        {{{"image", "logo.png"}}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DesktopShareKit::clipboardText(c.content), c.text);
    }
}

TEST(DesktopShareKit, NothingToShareAndSocialLoginReportFailure) {
    auto clipboard = std::make_shared<engine::DesktopClipboard>();
    // A known text beforehand shows that a share with nothing to copy does not overwrite the
    // clipboard with an empty one.
    clipboard->setText("kept");
    DesktopShareKit kit(clipboard);
    EXPECT_FALSE(kit.hasAutorized(ShareKitPlatformQQ));

    std::promise<int> share;
    std::promise<int> auth;
    std::promise<std::pair<int, std::size_t>> user;
    kit.showShareMenu({}, {{"image", "logo.png"}}, 100, 100, 4,
                      [&share](int state, int, const ShareKitDictionary&,
                               const ShareKitDictionary&) { share.set_value(state); });
    kit.authorize(ShareKitPlatformQQ, [&auth](int state, int platform, const ShareKitDictionary&) {
        // Folds the platform check into the state: a report for another platform becomes -1 and
        // fails the comparison below.
        auth.set_value(platform == ShareKitPlatformQQ ? state : -1);
    });
    kit.getUserInfo(
        ShareKitPlatformWeChatSession,
        [&user](int state, int, const ShareKitDictionary& info, const ShareKitDictionary&) {
            user.set_value({state, info.size()});
        });

    // The futures may be taken after the callbacks have run, because a promise keeps its value
    // until it is fetched.
    auto shareState = share.get_future();
    auto authState = auth.get_future();
    auto userState = user.get_future();
    ASSERT_EQ(userState.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(shareState.get(), ShareKitStateFail);
    EXPECT_EQ(authState.get(), ShareKitStateFail);
    EXPECT_EQ(userState.get(), std::make_pair(int(ShareKitStateFail), std::size_t{0}));
    EXPECT_EQ(clipboard->getText(), "kept");
}

TEST(DesktopShareKit, PlatformConfigIsKeptPerPlatform) {
    DesktopShareKit kit(std::make_shared<engine::DesktopClipboard>());
    kit.setPlatformConfig(ShareKitPlatformQZone, {{"app_id", "1"}, {"app_key", "k"}});
    kit.setPlatformConfig(ShareKitPlatformQQ, {{"app_id", "1"}});
    // The key survives the later QQ configuration, so the platforms do not overwrite each other. A
    // platform that was never configured gives an empty dictionary.
    EXPECT_EQ(kit.platformConfig(ShareKitPlatformQZone).at("app_key"), "k");
    EXPECT_TRUE(kit.platformConfig(ShareKitPlatformWeChatSession).empty());
}

}  // namespace
