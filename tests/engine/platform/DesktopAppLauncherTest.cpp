/*
 * Runs DesktopAppLauncher against temporary folders holding fake programs and desktop entries,
 * with an opener that only records. Lookup is checked by name, and launching by what the fake
 * program writes to its record file. Programs start in another process, so a test that expects a
 * launch waits for the record before comparing it.
 */
#include "engine/platform/DesktopAppLauncher.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <string>
#include <vector>

#include "FakeProgram.h"
#include "engine/platform/UrlOpener.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using engine::DesktopAppLauncher;

// Reports success without starting anything and keeps the addresses in call order.
class RecordingOpener : public engine::UrlOpener {
  public:
    bool openUrl(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

class DesktopAppLauncherTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(bin_);
        fs::create_directories(apps_);
        opener_ = std::make_shared<RecordingOpener>();
        // The first list is searched for programs and the second for desktop entries. The folder
        // that does not exist comes before apps_, so the search has to carry on past it.
        launcher_ = std::make_unique<DesktopAppLauncher>(
            DesktopAppLauncher::Folders{{bin_}, {temp_.path() / "missing", apps_}}, opener_);
    }

    void makeDesktopEntry(const std::string& name) {
        std::ofstream(apps_ / (name + ".desktop"))
            << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=/bin/false\n";
    }

    // temp_ has to stay declared before bin_ and apps_: members are initialised in declaration
    // order, and both paths are built from it.
    TempFolder temp_{"launcher"};
    fs::path bin_ = temp_.path() / "bin";
    fs::path apps_ = temp_.path() / "applications";
    std::shared_ptr<RecordingOpener> opener_;
    std::unique_ptr<DesktopAppLauncher> launcher_;
};

TEST_F(DesktopAppLauncherTest, AnAppIsAnExecutableOrADesktopEntry) {
    FakeProgram::create(bin_, "reader");
    // A file written through a stream gets no execute permission, so this one lies in the program
    // folder without counting as an app.
    std::ofstream(bin_ / "notes") << "not executable";
    makeDesktopEntry("org.example.Words");
    FakeProgram::create(bin_, "evil;rm");  // a file of that name exists, the name is still refused

    struct Case {
        std::string name;
        bool installed;
    };
    // Seen from bin_, "../bin/reader" leads to the real program, so it is the form of the name
    // that gets it refused, not a failed lookup. The empty name must not match the folder itself.
    const std::vector<Case> cases = {
        {"reader", true},   {"org.example.Words", true},
        {"notes", false},   {"absent", false},
        {"evil;rm", false}, {"../bin/reader", false},
        {"-reader", false}, {".reader", false},
        {"read er", false}, {"$(reader)", false},
        {"", false},        {std::string(256, 'a'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(launcher_->isAppInstalled(c.name), c.installed);
    }
}

TEST_F(DesktopAppLauncherTest, OpeningStartsTheProgramDetachedWithoutArguments) {
    const auto app = FakeProgram::create(bin_, "reader");
    ASSERT_TRUE(launcher_->openApp("reader"));
    // The printf of no arguments writes one empty line.
    EXPECT_EQ(app.waitForArguments(), std::vector<std::string>{""});
    int status = 0;
    // With WNOHANG, waitpid gives 0 while a child is still running and the child's id once it has
    // ended. Only -1 means that there is no child at all, neither running nor waiting to be
    // reaped.
    EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1) << "no child is left for us to reap";
}

TEST_F(DesktopAppLauncherTest, DesktopEntryIsOpenedByTheDesktopsLauncher) {
    const auto gio = FakeProgram::create(bin_, "gio");
    makeDesktopEntry("org.example.Words");
    ASSERT_TRUE(launcher_->openApp("org.example.Words"));
    // The fake gio stands in the launcher's program folder and receives the full path of the
    // entry, not the bare app name.
    EXPECT_EQ(gio.waitForArguments(),
              (std::vector<std::string>{"launch", (apps_ / "org.example.Words.desktop").string()}));
}

TEST_F(DesktopAppLauncherTest, UnknownOrInvalidNamesStartNothing) {
    // This is the program that "../bin/gio" would reach from bin_, so a record would betray a
    // launch through that path.
    const auto decoy = FakeProgram::create(bin_, "gio");
    FakeProgram::create(bin_, "x;y");
    EXPECT_FALSE(launcher_->openApp("absent"));
    EXPECT_FALSE(launcher_->openApp("x;y"));
    EXPECT_FALSE(launcher_->openApp("../bin/gio"));
    EXPECT_FALSE(fs::exists(decoy.record));
}

TEST_F(DesktopAppLauncherTest, DownloadOpensTheAddressInTheBrowser) {
    EXPECT_TRUE(launcher_->downloadApp("https://apps.example.com/words.apk"));
    // The opener gets the address unchanged, and its success becomes the result of downloadApp.
    EXPECT_EQ(opener_->opened, std::vector<std::string>{"https://apps.example.com/words.apk"});
}

}  // namespace
