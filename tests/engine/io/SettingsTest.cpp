/*
 * Runs the settings store on real SQLite files in a temporary folder: typed values across a
 * reopen, file permissions, calls on a closed store, damaged files and a writer killed midway.
 * Settings is a single object per process, so the fixture closes it after each test and the tests
 * open their own paths. Direct SQLite calls judge the file independently of the class. The kill
 * test forks, so that the writing process can die while the test carries on.
 */
#include "engine/io/Settings.h"

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;
using engine::Settings;

namespace {

class SettingsTest : public ::testing::Test {
  protected:
    // TearDown runs before the fixture's members are destroyed, so the database is closed before
    // dir goes away.
    void TearDown() override { settings.close(); }
    Settings& settings = Settings::instance();
    TempFolder dir{"io"};
};

// Gives the first row of SQLite's own check, which is "ok" for a sound file, or "cannot open" if
// opening, preparing or stepping fails. Opening read-only keeps the check from creating a missing
// file. The handle is closed even after a failed open, because SQLite may hand one back then too.
std::string integrity(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            // The text belongs to the statement and dies with sqlite3_finalize, so it is copied
            // first.
            result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return result;
}

TEST_F(SettingsTest, TypedValuesSurviveReopen) {
    std::string path = dir / "settings.db";
    ASSERT_TRUE(settings.open(path));
    EXPECT_EQ(settings.getInt("missing", 7), 7);
    EXPECT_TRUE(settings.getBool("missing", true));
    EXPECT_EQ(settings.getString("missing", "def"), "def");

    settings.setBool("sound", false);
    settings.setInt("unit", -12);
    // Multibyte text, both kinds of quote and an SQL statement come back unchanged only if the
    // value is stored as data.
    settings.setString("name", "小明 'quote\"; DROP TABLE settings;--");
    settings.setString("empty", "");
    settings.setInt("gone", 1);
    settings.remove("gone");
    settings.close();

    ASSERT_TRUE(settings.open(path));
    EXPECT_FALSE(settings.getBool("sound", true));
    EXPECT_EQ(settings.getInt("unit", 0), -12);
    EXPECT_EQ(settings.getString("name", ""), "小明 'quote\"; DROP TABLE settings;--");
    // A stored empty string is a value, unlike the removed key below, so the default must not
    // replace it.
    EXPECT_EQ(settings.getString("empty", "def"), "");
    EXPECT_EQ(settings.getInt("gone", 5), 5);
    // A string that is not a number gives the default, not zero.
    EXPECT_EQ(settings.getInt("name", 3), 3);
}

TEST_F(SettingsTest, TheFileIsTheUsersAlone) {
    const fs::perms userOnly = fs::perms::owner_read | fs::perms::owner_write;
    const std::string fresh = dir / "fresh.db";
    ASSERT_TRUE(settings.open(fresh));
    settings.setInt("unit", 3);
    EXPECT_EQ(fs::status(fresh).permissions() & fs::perms::all, userOnly);
    // The -wal file holds recent writes, so it must be as narrow as the database. It is checked
    // while the store is open because SQLite normally deletes it when the last connection closes.
    EXPECT_EQ(fs::status(fresh + "-wal").permissions() & fs::perms::all, userOnly);
    settings.close();
    // A file an older version left readable to others is narrowed on opening.
    fs::permissions(fresh, userOnly | fs::perms::group_read | fs::perms::others_read);
    ASSERT_TRUE(settings.open(fresh));
    EXPECT_EQ(fs::status(fresh).permissions() & fs::perms::all, userOnly);
    EXPECT_EQ(settings.getInt("unit", 0), 3);
}

TEST_F(SettingsTest, NotOpenGivesDefaultsAndLogsOnce) {
    std::vector<std::string> lines;
    // The sink refers to the local vector, so the previous sink has to be back before the test
    // returns.
    auto previous = engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    settings.close();
    EXPECT_FALSE(settings.setInt("a", 1));
    EXPECT_FALSE(settings.setString("b", "x"));
    EXPECT_FALSE(settings.remove("a"));
    EXPECT_EQ(settings.getInt("a", 9), 9);
    EXPECT_EQ(settings.getString("b", "d"), "d");
    engine::setLogSink(previous);
    // Five calls on the closed store share one line instead of logging one each.
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(SettingsTest, CorruptFileIsSetAsideAndDefaultsApply) {
    std::string path = dir / "settings.db";
    ASSERT_TRUE(settings.open(path));
    settings.setInt("unit", 4);
    settings.close();
    // Damage the header and the pages after it.
    {
        // Opening with in and out keeps the existing content, where out alone would truncate it.
        // Only the first 4096 bytes are overwritten.
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        std::string junk(4096, '\x5a');
        file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    std::vector<std::string> lines;
    auto previous = engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    ASSERT_TRUE(settings.open(path));
    engine::setLogSink(previous);

    EXPECT_EQ(settings.getInt("unit", 1), 1);
    EXPECT_TRUE(settings.setInt("unit", 2));
    EXPECT_EQ(settings.getInt("unit", 1), 2);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("set aside"), std::string::npos);

    int asides = 0;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        // With a start position of 0, rfind can match only at the beginning, so this is a prefix
        // test that leaves the rest of the name open.
        if (entry.path().filename().string().rfind("settings.db.corrupt-", 0) == 0) {
            ++asides;
        }
    }
    EXPECT_GE(asides, 1);
}

TEST_F(SettingsTest, GarbageFileIsSetAside) {
    std::string path = dir / "settings.db";
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // open() reads it.
    std::ofstream(path) << "this was never a database, just some text in the way";
    ASSERT_TRUE(settings.open(path));
    EXPECT_EQ(settings.getString("k", "def"), "def");
    EXPECT_TRUE(settings.setString("k", "v"));
    EXPECT_EQ(integrity(path), "ok");
}

// A process killed between or inside writes must leave a file that opens, passes the check and
// holds every value whose set had returned.
TEST_F(SettingsTest, KillDuringWritesLosesNothingAcknowledged) {
    std::string path = dir / "settings.db";
    // An SQLite connection must not be carried across a fork, so the store is closed first and
    // each process opens its own.
    settings.close();
    int acks[2];
    ASSERT_EQ(::pipe(acks), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves only through _exit or the kill, so it never runs the parent's test
    // teardown. The exit codes 2, 3 and 4 tell which step failed.
    if (child == 0) {
        ::close(acks[0]);
        Settings& mine = Settings::instance();
        if (!mine.open(path)) {
            ::_exit(2);
        }
        for (int i = 0;; ++i) {
            std::string key = "key" + std::to_string(i);
            // Lengths vary from 200 to 249 letters, followed by the index: i = 57 gives 207
            // letters and "57". The number goes into the pipe only after both sets have returned,
            // so a number read by the parent stands for two finished writes.
            if (!mine.setString(key, std::string(200 + i % 50, 'v') + std::to_string(i)) ||
                !mine.setInt("last", i)) {
                ::_exit(3);
            }
            if (::write(acks[1], &i, sizeof i) != sizeof i) {
                ::_exit(4);
            }
        }
    }
    ::close(acks[1]);
    int last = -1;
    int value = 0;
    // If the child dies early, read returns 0 and the loop ends. That works only because the
    // parent has closed its own write end.
    while (last < 150 && ::read(acks[0], &value, sizeof value) == sizeof value) {
        last = value;
    }
    ::kill(child, SIGKILL);
    // Numbers still in the pipe at the kill were acknowledged too, so they are drained until end
    // of file.
    while (::read(acks[0], &value, sizeof value) == sizeof value) {
        last = value;
    }
    ::close(acks[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child ended on its own with " << status;
    ASSERT_GE(last, 150);

    ASSERT_TRUE(settings.open(path));
    EXPECT_EQ(integrity(path), "ok");
    // The child may be killed after storing "last" but before reporting it, so with 160
    // acknowledged the file may already say 161.
    EXPECT_GE(settings.getInt("last", -1), last);
    for (int i = 0; i <= last; ++i) {
        ASSERT_EQ(settings.getString("key" + std::to_string(i), ""),
                  std::string(200 + i % 50, 'v') + std::to_string(i))
            << "key " << i;
    }
}

}  // namespace
