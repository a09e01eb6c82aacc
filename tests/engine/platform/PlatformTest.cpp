/*
 * Exercises the replaceable services behind Platform's static functions and the starting values of
 * PlatformIds. The opener and the clipboard handler outlive a single test, so each test that
 * installs one also takes it out again.
 */
#include "engine/platform/Platform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/DesktopUrlOpener.h"
#include "engine/platform/OpenUrl.h"

namespace {

using engine::Platform;

class RecordingOpener : public engine::UrlOpener {
  public:
    bool openUrl(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

TEST(Platform, TestsInstallTheirOwnOpenerAndPutTheDesktopOneBack) {
    auto recording = std::make_shared<RecordingOpener>();
    // setUrlOpener returns the opener it replaces, which is put back at the end.
    auto previous = Platform::setUrlOpener(recording);
    EXPECT_TRUE(engine::openUrl("https://example.com/app"));
    EXPECT_EQ(recording->opened, std::vector<std::string>{"https://example.com/app"});

    // Null does not leave Platform without an opener: the next urlOpener() gives the desktop one.
    Platform::setUrlOpener(nullptr);
    EXPECT_NE(dynamic_cast<engine::DesktopUrlOpener*>(Platform::urlOpener().get()), nullptr);
    Platform::setUrlOpener(previous);
}

TEST(Platform, ClipboardKeepsTextAndGoesThroughTheBackendsHandler) {
    auto clipboard = Platform::clipboard();
    clipboard->setText("分享 https://example.com/app");
    EXPECT_EQ(clipboard->getText(), "分享 https://example.com/app");

    std::string system;
    // Both functions refer to the local string, so the handler must be removed before the test
    // returns. The "system:" prefix shows that getText asks the handler and not a kept copy.
    Platform::setClipboardHandler({[&system](const std::string& text) { system = text; },
                                   [&system] { return "system:" + system; }});
    clipboard->setText("hello");
    EXPECT_EQ(system, "hello");
    EXPECT_EQ(clipboard->getText(), "system:hello");

    Platform::setClipboardHandler({});
    // The clipboard also kept the text itself while the handler was installed, so it is still
    // there without the prefix.
    EXPECT_EQ(clipboard->getText(), "hello");
}

TEST(Platform, IdentifiersStartEmpty) {
    engine::PlatformIds ids;
    EXPECT_EQ(ids.shareKitKey(), "");
    EXPECT_EQ(ids.qqAppId(), "");
    EXPECT_EQ(ids.weChatAppSecret(), "");
    ids.setQqAppId("1104");
    EXPECT_EQ(ids.qqAppId(), "1104");
}

}  // namespace
