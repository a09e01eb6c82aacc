/*
 * Checks the list of child profiles and the folders behind it, using real files in a temporary
 * device folder. Opening the store sets up the first profile and moves in what the program had
 * left in the device folder; choosing a profile points the settings store and the writable path at
 * that child's folder. These are shared by the whole program, as is the study record, so they have
 * to be closed between tests. Restarts are acted out by closing them, and crashes by arranging the
 * files as an interrupted move would leave them.
 */
#include "data/ProfileStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "data/AccountData.h"
#include "data/LearningRecord.h"
#include "data/StudyEvents.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Settings.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path);
    // A missing file reads as an empty string, so a comparison with known content also shows that
    // the file exists.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A device folder as the program left it before profiles: the settings store with a
// new-word book and a bookmark, a downloaded picture, a key file in a folder.
void WriteDeviceFromBefore(const fs::path& device) {
    fs::create_directories(device / "keys");
    engine::Settings& settings = engine::Settings::instance();
    // A failed ASSERT leaves this helper alone, so callers look at HasFatalFailure() before they
    // go on.
    ASSERT_TRUE(settings.open((device / "settings.db").string()));
    settings.setString("NewWord3-6", "apple|pen|");
    settings.setInt("XueUnitWord-1-0", 5);
    settings.close();
    std::ofstream(device / "advert.png") << "picture";
    std::ofstream(device / "keys" / "key") << "secret";
    // The reference service's data, which `./run` keeps beside the program's.
    fs::create_directories(device / "service");
    std::ofstream(device / "service" / "service.db") << "accounts";
}

class ProfileStoreTest : public ::testing::Test {
  protected:
    void TearDown() override {
        // The record, the list and the settings can have files open inside the temporary folder.
        // They are closed here, before the fixture and its device member are destroyed.
        ReleaseLearningRecord();
        GetProfileStore().close();
        engine::Settings::instance().close();
        engine::FileUtils::instance().reset();
    }
    TempFolder device{"profiles"};
};

TEST_F(ProfileStoreTest, ADeviceFromBeforeBecomesTheFirstProfileWithEverythingInIt) {
    WriteDeviceFromBefore(device.path());
    ASSERT_FALSE(HasFatalFailure());
    ProfileStore& store = GetProfileStore();
    ASSERT_TRUE(store.open(device.path().string()));
    ASSERT_EQ(store.profiles(), (std::vector<SProfile>{{1, ProfileStore::kFirstName, 0}}));
    EXPECT_EQ(store.current(), 1);
    // The device folder holds the list only.
    for (const auto& entry : fs::directory_iterator(device.path())) {
        const std::string name = entry.path().filename().string();
        // The prefix test also lets through the side files that SQLite may keep next to a
        // database, such as profiles.db-wal.
        EXPECT_TRUE(name == "profiles" || name == "service" || name.rfind("profiles.db", 0) == 0)
            << name;
    }
    EXPECT_EQ(ReadAll(device.path() / "service" / "service.db"), "accounts");
    const fs::path first = store.folderOf(1);
    EXPECT_EQ(ReadAll(first / "advert.png"), "picture");
    EXPECT_EQ(ReadAll(first / "keys" / "key"), "secret");

    ASSERT_TRUE(store.use(1));
    // use() has redirected both the writable path and the settings. The bookmark below then comes
    // through AccountData from the XueUnitWord-1-0 entry written before the move.
    EXPECT_EQ(engine::FileUtils::instance().writablePath(), store.folderOf(1));
    EXPECT_EQ(engine::Settings::instance().getString("NewWord3-6", ""), "apple|pen|");
    EXPECT_EQ(AccountData().getXueUnitWord(1, 0, 12), 5);

    // Opening again changes nothing.
    store.close();
    ASSERT_TRUE(store.open(device.path().string()));
    // A move or a first profile made twice would show up as a second entry.
    EXPECT_EQ(store.profiles().size(), 1u);
    EXPECT_EQ(ReadAll(fs::path(store.folderOf(1)) / "advert.png"), "picture");
}

// Where a crash can stop the moving: some files moved, all moved but the staging folder not
// yet renamed, renamed but not yet listed. Each is completed with nothing lost.
TEST_F(ProfileStoreTest, AMigrationStoppedByACrashIsCompletedAtTheNextStart) {
    // In state 0 the picture is moved, in 1 everything is, in 2 the staging folder is renamed as
    // well, and 3 is state 1 with a new picture in the device folder. No list has been written in
    // these states, so the store has to tell from the folders how far the move got.
    for (int stop = 0; stop < 4; ++stop) {
        SCOPED_TRACE(stop);
        TempFolder folder("profiles");
        const fs::path root = folder.path();
        WriteDeviceFromBefore(root);
        ASSERT_FALSE(HasFatalFailure());
        const fs::path staging = root / "profiles" / "1.moving";
        fs::create_directories(staging);
        fs::rename(root / "advert.png", staging / "advert.png");
        if (stop >= 1) {
            fs::rename(root / "settings.db", staging / "settings.db");
            fs::rename(root / "keys", staging / "keys");
        }
        if (stop == 2) {
            fs::rename(staging, root / "profiles" / "1");
        }
        if (stop == 3) {
            // Some moved, then a run on the device folder left a picture of the same name.
            std::ofstream(root / "advert.png") << "later";
        }
        ProfileStore store;
        ASSERT_TRUE(store.open(root.string()));
        ASSERT_EQ(store.profiles().size(), 1u);
        const fs::path first = store.folderOf(1);
        EXPECT_FALSE(fs::exists(staging));
        EXPECT_EQ(ReadAll(first / "advert.png"), "picture");
        EXPECT_EQ(ReadAll(first / "keys" / "key"), "secret");
        if (stop == 3) {
            // The picture moved first keeps its name, and the later one is kept beside it under a
            // new name instead of overwriting it.
            EXPECT_EQ(ReadAll(first / "advert.png.later-1"), "later");
        }
        ASSERT_TRUE(store.use(1));
        EXPECT_EQ(engine::Settings::instance().getString("NewWord3-6", ""), "apple|pen|");
        // The settings store is shared, and the next round opens it on another folder.
        engine::Settings::instance().close();
    }
}

TEST_F(ProfileStoreTest, TwoChildrenKeepTheirBooksBookmarksAndScoresApartAcrossARestart) {
    ProfileStore& store = GetProfileStore();
    ASSERT_TRUE(store.open(device.path().string()));
    // Opening an empty device has already made child 1, so this one is the second.
    const int second = store.add("小明", 3);
    ASSERT_GT(second, 0);
    const StudyUnit unit{"3-6", true, 0};
    struct Child {
        int id;
        const char* book;
        int bookmark;
        int score;
    };
    const Child children[] = {{1, "apple|", 4, 100}, {second, "ruler|desk|", 7, 60}};
    for (const Child& child : children) {
        ASSERT_TRUE(store.use(child.id));
        // Called for its effect, after use() has chosen the folder and before the score is
        // reported, so that the score goes into this child's record.
        GetLearningRecord();
        engine::Settings::instance().setString("NewWord3-6", child.book);
        AccountData().SaveXueUnitWord(1, 0, child.bookmark);
        GetStudyEvents().testFinished(unit, StudyPlace::WordTest, child.score);
    }
    // A restart.
    ReleaseLearningRecord();
    store.close();
    engine::Settings::instance().close();
    engine::FileUtils::instance().reset();
    ASSERT_TRUE(store.open(device.path().string()));
    EXPECT_EQ(store.current(), second);  // the last one used
    ASSERT_EQ(store.profiles().size(), 2u);
    EXPECT_EQ(store.profiles()[1], (SProfile{second, "小明", 3}));
    for (const Child& child : children) {
        SCOPED_TRACE(child.id);
        ASSERT_TRUE(store.use(child.id));
        EXPECT_EQ(engine::Settings::instance().getString("NewWord3-6", ""), child.book);
        EXPECT_EQ(AccountData().getXueUnitWord(1, 0, 12), child.bookmark);
        // With one shared record the best score would be 100 for both children; the second child's
        // 60 shows that the records are apart.
        EXPECT_EQ(
            GetLearningRecord()->bestScore(unit, StudyKind::TestFinished, StudyPlace::WordTest),
            child.score);
        // Released before the next child is chosen, so that the next call starts with that child's
        // record.
        ReleaseLearningRecord();
    }
}

TEST_F(ProfileStoreTest, NamesAvatarsAndTheNumberOfChildrenAreChecked) {
    ProfileStore& store = GetProfileStore();
    ASSERT_TRUE(store.open(device.path().string()));
    struct Case {
        std::string name;
        int avatar;
        bool kept;
    };
    // The limit of eight counts characters, not bytes: eight Chinese ones take 24 bytes and pass,
    // nine are refused. Blanks at the ends are cut off, so a name of blanks alone counts as empty.
    // A tab inside is refused, and so is a UTF-8 sequence broken off after two of its three bytes.
    // Avatars run from 0 to 7.
    const Case cases[] = {
        {"  小红 ", 0, true},
        {"", 0, false},
        {"   ", 0, false},
        {"一二三四五六七八", 7, true},
        {"一二三四五六七八九", 0, false},
        {"a\tb", 0, false},
        {"\xE5\xB0", 0, false},
        {"Lily", -1, false},
        {"Lily", 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int id = store.add(c.name, c.avatar);
        EXPECT_EQ(id > 0, c.kept);
        if (id > 0) {
            EXPECT_EQ(store.find(id)->name, ProfileStore::CleanName(c.name));
            EXPECT_TRUE(fs::is_directory(store.folderOf(id)));
        }
    }
    // The first accepted case gets number 2, since the store already holds child 1.
    EXPECT_EQ(store.find(2)->name, "小红");
    while (store.profiles().size() < static_cast<std::size_t>(ProfileStore::kMaxProfiles)) {
        // A failed add ends the test here, so the loop cannot run for ever.
        ASSERT_GT(store.add("Tom", 1), 0);
    }
    // Name and avatar are valid, so the full list is what makes the result 0.
    EXPECT_EQ(store.add("Tom", 1), 0);
}

TEST_F(ProfileStoreTest, DeletingTakesTheFolderButNeverTheChildInUseOrTheLastOne) {
    ProfileStore& store = GetProfileStore();
    ASSERT_TRUE(store.open(device.path().string()));
    ASSERT_TRUE(store.use(1));
    EXPECT_FALSE(store.remove(1));  // the last one, and in use
    const int second = store.add("小明", 1);
    const fs::path folder = store.folderOf(second);
    // The file inside makes the removal deal with a folder that is not empty.
    std::ofstream(folder / "settings.db") << "x";
    // With two children listed, being in use is the one reason left to refuse.
    EXPECT_FALSE(store.remove(1));  // in use
    EXPECT_TRUE(store.remove(second));
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(store.profiles().size(), 1u);
    EXPECT_FALSE(store.use(second));
    // A folder outliving its child (a crash after the unlisting) goes at the next opening,
    // and a new child never gets the old one's number.
    fs::create_directories(folder);
    store.close();
    ASSERT_TRUE(store.open(device.path().string()));
    EXPECT_FALSE(fs::exists(folder));
    // Numbers are not given out again, even after a reopening; a reused one would tie the new
    // child to a folder the old one might have left.
    EXPECT_GT(store.add("小红", 2), second);
}

}  // namespace
