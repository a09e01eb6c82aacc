/*
 * Drives ShareSdk through a scripted TestShareKit that records the calls it gets and reports the
 * results a test has set. A share or login call goes to the kit, the kit reports back
 * asynchronously, and the outcome is then read by polling the share or login state. Tests
 * therefore script the kit first, make the call, wait for the reports and only then poll. Holding
 * reports back lets a test look at the state between the call and its result. The last test uses
 * the process-wide instance instead of the fixture's own.
 */
#include "share/ShareSdk.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/TextUtil.h"
#include "engine/core/Log.h"
#include "net/ServiceEndpoints.h"
#include "share/kit/TestShareKit.h"

namespace {

class ShareSdkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Each base address gets its own host, so an expected link also proves which endpoint it
        // was built from. They are set before ShareSdk is constructed because its default link
        // already contains the home page address.
        ServiceEndpoints endpoints = ServiceEndpoints::withBase("https://svc.example");
        endpoints.DownloadBaseUrl = "https://dl.example";
        endpoints.ShareBaseUrl = "https://share.example";
        endpoints.HomePageUrl = "https://www.example";
        SetServiceEndpoints(endpoints);
        auto owned = std::make_unique<TestShareKit>();
        // Taken before the move: ShareSdk owns the kit afterwards, and this pointer is the test's
        // only way to script and inspect it.
        kit = owned.get();
        share = std::make_unique<ShareSdk>(std::move(owned));
    }
    void TearDown() override {
        // Destroys the kit too, so `kit` must not be used after this. The default endpoints are
        // then put back for the tests that follow in the same process.
        share.reset();
        SetServiceEndpoints(ServiceEndpoints::defaults());
    }

    // Gives copies of the recorded calls of one operation in recording order. An index into the
    // result counts that operation alone, not the kit's whole call list.
    std::vector<TestShareKit::Call> calls(const std::string& operation) const {
        std::vector<TestShareKit::Call> found;
        for (const auto& call : kit->calls()) {
            if (call.operation == operation) {
                found.push_back(call);
            }
        }
        return found;
    }

    // Not owned; valid as long as `share` holds the kit.
    TestShareKit* kit = nullptr;
    std::unique_ptr<ShareSdk> share;
};

TEST_F(ShareSdkTest, StartsWithTheDefaultTexts) {
    EXPECT_EQ(share->plainText, "Veltaro少儿英语");
    EXPECT_EQ(share->plainPicture, "logo.png");
    EXPECT_EQ(share->plainLink, "https://www.example/app");
    EXPECT_EQ(share->plainTitle, "Veltaro少儿英语");
    EXPECT_EQ(share->gameText, "我玩的Veltaro少儿英语游戏，不错哦！");
    EXPECT_EQ(share->gameTitle, "Veltaro少儿英语游戏！");
    EXPECT_EQ(share->examText, "哈哈，我家孩子考了一个不错的成绩！");
    EXPECT_EQ(share->examTitle, "Veltaro少儿英语考试结果！");
    // 0 is the state before any result; 1 and 2 appear below as success and failure.
    EXPECT_EQ(share->getShareState(), 0);
    EXPECT_EQ(share->getLoginState(), 0);
    EXPECT_TRUE(share->isClientInstalled());
}

TEST_F(ShareSdkTest, SetUpOpensTheKitAndConfiguresThePlatformsInOrder) {
    share->kitKey = "KEY";
    share->qqAppId = "QQID";
    share->qqAppKey = "QQKEY";
    share->weChatAppId = "WXID";
    share->CreateShareSDK();
    std::vector<TestShareKit::Call> made = kit->calls();
    ASSERT_EQ(made.size(), 6u);
    EXPECT_EQ(made[0].operation, "open");
    EXPECT_FALSE(made[0].flag);
    // The platform numbers in the order they must be configured. Call 0 is "open", so platform i
    // is found at call i + 1: 6 at call 1 and 24 at call 5.
    const std::vector<int> order = {6, 22, 23, 37, 24};
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(made[i + 1].operation, "setPlatformConfig");
        EXPECT_EQ(made[i + 1].platform, order[i]);
    }
    // Platform 6 takes both the QQ id and key, 22 the WeChat id alone while no secret is set, and
    // 24 the QQ id without the key.
    EXPECT_EQ(made[1].dictionary, (ShareKitDictionary{{"app_id", "QQID"}, {"app_key", "QQKEY"}}));
    EXPECT_EQ(made[2].dictionary, (ShareKitDictionary{{"app_id", "WXID"}}));
    EXPECT_EQ(made[5].dictionary, (ShareKitDictionary{{"app_id", "QQID"}}));

    // A WeChat secret is passed only when there is one.
    share->weChatAppSecret = "S";
    share->CreateShareSDK();
    // The first set-up left five configurations at indexes 0 to 4, so the second starts at 5 with
    // platform 6, and index 6 is platform 22 again.
    EXPECT_EQ(calls("setPlatformConfig")[6].dictionary,
              (ShareKitDictionary{{"app_id", "WXID"}, {"app_secret", "S"}}));
}

TEST_F(ShareSdkTest, EachShareHandsItsDictionaryToTheMenu) {
    // With the reports held, no result comes in while the four menus are made and compared.
    kit->holdReports(true);
    share->Share();
    share->GameShare("Veltaro英语", "2", "dqq");
    share->GameShare("Veltaro英语", "dds", "dds");
    share->CJShare("Veltaro英语", "第一单元 测试", 95);
    auto menus = calls("showShareMenu");
    ASSERT_EQ(menus.size(), 4u);
    for (const auto& menu : menus) {
        EXPECT_TRUE(menu.platforms.empty());
        EXPECT_EQ(menu.x, 100);
        EXPECT_EQ(menu.y, 100);
        EXPECT_EQ(menu.arrowDirection, 4);
        EXPECT_EQ(menu.dictionary.at("site"), "Veltaro少儿英语");
        EXPECT_EQ(menu.dictionary.at("musicUrl"), "");
        EXPECT_EQ(menu.dictionary.at("extInfo"), "extInfo");
        EXPECT_EQ(menu.dictionary.at("content"), menu.dictionary.at("description"));
        EXPECT_EQ(menu.dictionary.at("url"), menu.dictionary.at("siteUrl"));
    }
    // Compares the whole dictionary, so a missing or an additional key fails as well as a wrong
    // value.
    EXPECT_EQ(menus[0].dictionary, (ShareKitDictionary{{"content", "Veltaro少儿英语"},
                                                       {"image", "logo.png"},
                                                       {"title", "Veltaro少儿英语"},
                                                       {"description", "Veltaro少儿英语"},
                                                       {"url", "https://www.example/app"},
                                                       {"type", "2"},
                                                       {"siteUrl", "https://www.example/app"},
                                                       {"site", "Veltaro少儿英语"},
                                                       {"musicUrl", ""},
                                                       {"extInfo", "extInfo"}}));
    // The picture path is built from the game and the result: "dqq" and "2" give game/dqq/2.png.
    // The link carries the result as "img" and the app name URL-encoded.
    EXPECT_EQ(menus[1].dictionary.at("image"), "https://dl.example/ovra/game/dqq/2.png");
    EXPECT_EQ(menus[1].dictionary.at("url"),
              "https://share.example/wx/game.asp?app=" + UrlEncode("Veltaro英语") + "&img=2");
    EXPECT_EQ(menus[1].dictionary.at("title"), share->gameTitle);
    EXPECT_EQ(menus[1].dictionary.at("type"), "2");
    // The mole game's picture is the same whatever the result.
    EXPECT_EQ(menus[2].dictionary.at("image"), "https://dl.example/ovra/game/dds/dds.png");
    // The score names the picture, so 95 gives cj/95.png, and it is repeated as "results" in the
    // link. The exam share has type "1", where the plain and game shares have "2".
    EXPECT_EQ(menus[3].dictionary.at("image"), "https://dl.example/ovra/cj/95.png");
    EXPECT_EQ(menus[3].dictionary.at("url"),
              "https://share.example/wx/unittest.asp?app=" + UrlEncode("Veltaro英语") +
                  "&unit=" + UrlEncode("第一单元 测试") + "&results=95");
    EXPECT_EQ(menus[3].dictionary.at("type"), "1");
    EXPECT_EQ(menus[3].dictionary.at("content"), share->examText);
}

TEST_F(ShareSdkTest, AShareResultFromTheKitsThreadReachesTheMainThreadsPoll) {
    struct Case {
        int reported;
        int polled;
    };
    // Success is polled as 1 and failure as 2. Cancel and begin both leave 0, so a poller cannot
    // tell them from a share without a result yet.
    for (const Case& c : {Case{ShareKitStateSuccess, 1}, Case{ShareKitStateFail, 2},
                          Case{ShareKitStateCancel, 0}, Case{ShareKitStateBegin, 0}}) {
        SCOPED_TRACE(c.reported);
        kit->scriptShare(c.reported);
        share->Share();
        // The report arrives on another thread, so polling before this wait could still read the
        // cleared state.
        ASSERT_TRUE(kit->waitForReports(5));
        EXPECT_EQ(share->getShareState(), c.polled);
        // Clears the result of this row, so that the rows expecting 0 do not depend on Share()
        // doing it.
        share->setShareState(0);
    }
}

TEST_F(ShareSdkTest, EveryShareClearsTheStateBeforeItsMenuOpens) {
    // A leftover failure. With the report held, the 0 checked after Share() can only come from
    // Share() itself, not from a result.
    share->setShareState(2);
    kit->holdReports(true);
    kit->scriptShare(ShareKitStateSuccess);
    share->Share();
    EXPECT_EQ(share->getShareState(), 0);
    kit->releaseReports();
    ASSERT_TRUE(kit->waitForReports(5));
    EXPECT_EQ(share->getShareState(), 1);
    // The state is 1 here from the released report, so the same check on GameShare() again starts
    // from a value that must be cleared.
    kit->holdReports(true);
    share->GameShare("a", "1", "dqq");
    EXPECT_EQ(share->getShareState(), 0);
}

TEST(ShareSdkUid, PasingUidTakesThePartBetweenTheLastTwoSlashes) {
    struct Row {
        std::string address;
        std::string uid;
    };
    // With fewer than two slashes the part starts at the beginning: "x/y" gives "x", while "abc"
    // has no slash to end a part and gives "". Two adjacent slashes enclose nothing, so "a//b"
    // gives "" too.
    for (const Row& row :
         {Row{"http://qzapp.qlogo.cn/qzapp/1104966/6A2F0E4B9C/50", "6A2F0E4B9C"}, Row{"a/b/c", "b"},
          Row{"/x/", "x"}, Row{"a//b", ""}, Row{"abc", ""}, Row{"x/y", "x"}}) {
        EXPECT_EQ(ShareSdk::PasingUid(row.address), row.uid) << row.address;
    }
}

TEST_F(ShareSdkTest, QQAndWeChatLoginsYieldTheirOpenIds) {
    // QQ: the open id is the second-to-last part of "figureurl_1".
    kit->setAuthorized(24, true);
    kit->scriptUserInfo(ShareKitStateSuccess,
                        {{"nickname", "tom"},
                         {"figureurl_1", "http://qzapp.qlogo.cn/qzapp/1104966/6A2F0E4B9C/50"}});
    share->AuthorizeQQ();
    ASSERT_TRUE(kit->waitForReports(5));
    // Platform 24 was marked authorised above, so the login goes straight to the user information.
    EXPECT_TRUE(calls("authorize").empty());
    EXPECT_EQ(share->getLoginState(), 1);
    EXPECT_EQ(share->getQQOpenId(), "6A2F0E4B9C");

    // WeChat: "openid" as it is; not yet authorised, so authorisation comes first.
    share->setLoginState(0);
    kit->scriptAuthorize(ShareKitStateSuccess);
    kit->scriptUserInfo(ShareKitStateSuccess, {{"openid", "oWX123"}, {"unionid", "u"}}, {});
    share->AuthorizeWC();
    ASSERT_TRUE(kit->waitForReports(5));
    // One call in all: the QQ login made none, so this one belongs to WeChat.
    ASSERT_EQ(calls("authorize").size(), 1u);
    EXPECT_EQ(calls("authorize")[0].platform, 22);
    EXPECT_EQ(calls("getUserInfo").back().platform, 22);
    EXPECT_EQ(share->getLoginState(), 1);
    EXPECT_EQ(share->getWeChatOpenId(), "oWX123");
    // The other platform's open id stays.
    EXPECT_EQ(share->getQQOpenId(), "6A2F0E4B9C");
}

// A login can fail at three points: the authorisation, the user information request, or a
// successful answer that lacks the field holding the open id. WeChat needs "openid" and QQ
// "figureurl_1"; the third row shows that an "openid" does not help a QQ login.
TEST_F(ShareSdkTest, FailedLoginsSetTheFailedState) {
    struct Case {
        const char* name;
        bool qq;
        int auth;
        int info;
        ShareKitDictionary userInfo;
    };
    // Authorisation failure first: a successful one leaves the platform authorised.
    const std::vector<Case> cases = {
        {"authorisation failed", true, 2, 2, {}},
        {"WeChat without openid", false, 1, 1, {{"nickname", "tom"}}},
        {"QQ without figureurl_1", true, 1, 1, {{"openid", "x"}}},
        {"user information failed", true, 1, 2, {}},
    };
    std::vector<std::string> lines;
    // The sink writes into the local `lines`, so the previous one must be put back before this
    // test ends.
    engine::LogSink previous =
        engine::setLogSink([&](const std::string& l) { lines.push_back(l); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kit->scriptAuthorize(c.auth);
        kit->scriptUserInfo(c.info, c.userInfo);
        if (c.qq) {
            share->AuthorizeQQ();
        } else {
            share->AuthorizeWC();
        }
        ASSERT_TRUE(kit->waitForReports(5));
        EXPECT_EQ(share->getLoginState(), 2);
    }
    engine::setLogSink(previous);
    // Both texts must turn up somewhere in the four rows, as the rows include failed and
    // successful authorisations. Their order and number are not checked.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "shouquanshibai"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "shouquanchenggong"), lines.end());
    EXPECT_EQ(share->getQQOpenId(), "");
}

// Uses the process-wide instance, which GetShareWithKit() creates around the given kit and
// GetShare() then returns. The report is let go just before the release, so it may arrive while
// the instance is being torn down.
TEST(ShareSdkProcess, ReleasedWhileAReportIsPendingWithoutHarm) {
    auto owned = std::make_unique<TestShareKit>();
    TestShareKit* kit = owned.get();
    kit->holdReports(true);
    kit->scriptShare(ShareKitStateSuccess);
    ShareSdk* share = GetShareWithKit(std::move(owned));
    ASSERT_EQ(share, GetShare());
    share->Share();
    kit->releaseReports();
    ReleaseShare();
    // Asking again after a release makes a new instance, whose state must not carry the old
    // report's success. The final release leaves no instance behind for later tests.
    ShareSdk* fresh = GetShare();
    EXPECT_EQ(fresh->getShareState(), 0);
    ReleaseShare();
}

}  // namespace
