/*
 * Gives DesktopUrlOpener a single folder to search, with or without a fake xdg-open in it, and
 * reads from the fake's record what was passed on.
 */
#include "engine/platform/DesktopUrlOpener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeProgram.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using engine::DesktopUrlOpener;

TEST(DesktopUrlOpener, AddressReachesXdgOpenAsOneUntouchedArgument) {
    TempFolder temp("opener");
    const auto xdgOpen = FakeProgram::create(temp.path(), "xdg-open");
    DesktopUrlOpener opener({temp.path()});
    // The characters ; & $( ) and backquotes are shell syntax, so a shell in between would split
    // or rewrite the address. One recorded line equal to the url shows that it arrived whole.
    const std::string url =
        "https://example.com/a?x=1;touch%20" + (temp.path() / "pwned").string() + "&y=$(id)`id`";
    ASSERT_TRUE(opener.openUrl(url));
    EXPECT_EQ(xdgOpen.waitForArguments(), std::vector<std::string>{url});
    EXPECT_FALSE(fs::exists(temp.path() / "pwned"));
}

TEST(DesktopUrlOpener, OnlyWebAddressesAreOpened) {
    TempFolder temp("opener-refused");
    const auto xdgOpen = FakeProgram::create(temp.path(), "xdg-open");
    DesktopUrlOpener opener({temp.path()});
    for (const std::string url :
         {"file:///etc/passwd", "javascript:alert(1)", "--help", "https://a b", "https://x\n--help",
          "mailto:a@b.c", "", "smb://host/share"}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(opener.openUrl(url));
    }
    EXPECT_FALSE(fs::exists(xdgOpen.record));
}

TEST(DesktopUrlOpener, MissingXdgOpenIsAFailure) {
    TempFolder temp("opener-missing");
    DesktopUrlOpener opener({temp.path()});
    EXPECT_FALSE(opener.openUrl("https://example.com/"));
}

}  // namespace
