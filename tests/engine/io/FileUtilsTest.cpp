/*
 * Checks how short file names become full paths and how files are written. Lookup goes through the
 * search paths in order, then the writable folder, and remembers what it found until the cache is
 * cleared. Writing goes through a temporary file that is renamed over the target, so a failure
 * leaves the earlier content alone. The tests share one FileUtils instance, which is reset around
 * each of them and pointed at fresh temporary folders.
 */
#include "engine/io/FileUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;
using engine::FileUtils;

namespace {

// Creates the parent folders first, because an output stream does not create them and the write
// would otherwise be lost without a message.
void put(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class FileUtilsTest : public ::testing::Test {
  protected:
    // The reset comes first, since it would undo the folders set after it.
    void SetUp() override {
        files.reset();
        files.setResourceRoot(root.path());
        files.setSearchPaths({"padhd", "public"});
        files.setWritablePath(writable.path());
    }
    void TearDown() override { files.reset(); }

    FileUtils& files = FileUtils::instance();
    TempFolder root{"io"};
    TempFolder writable{"io"};
};

// bg.png lies in all three places, click.mp3 in public alone and pic_7.png in the writable folder
// alone, so each step of the search order decides one result.
TEST_F(FileUtilsTest, ResolvesClassFolderThenPublicThenWritable) {
    put(root / "padhd/bg.png", "class");
    put(root / "public/bg.png", "public");
    put(root / "public/click.mp3", "public");
    put(writable / "bg.png", "writable");
    put(writable / "pic_7.png", "downloaded");

    EXPECT_EQ(files.fullPathForFilename("bg.png"), root / "padhd/bg.png");
    EXPECT_EQ(files.fullPathForFilename("click.mp3"), root / "public/click.mp3");
    EXPECT_EQ(files.fullPathForFilename("pic_7.png"), writable / "pic_7.png");
    // A name found nowhere gives an empty string rather than an error.
    EXPECT_EQ(files.fullPathForFilename("missing.png"), "");
    EXPECT_FALSE(files.isFileExist("missing.png"));
    EXPECT_EQ(files.readFile("bg.png"), "class");
}

TEST_F(FileUtilsTest, SearchPathsReplaceAppendAndAbsolute) {
    TempFolder elsewhere("io");
    put(elsewhere / "extra.txt", "x");
    files.addSearchPath(elsewhere.path());
    ASSERT_EQ(files.searchPaths().size(), 3u);
    // Relative entries are joined to the resource root, and stored paths end in a slash so that a
    // file name can be appended directly.
    EXPECT_EQ(files.searchPaths()[0], root / "padhd/");
    // An added path goes to the end, after the two from SetUp, so it cannot hide files found in
    // them.
    EXPECT_EQ(files.searchPaths()[2], elsewhere.path().string() + "/");
    EXPECT_EQ(files.fullPathForFilename("extra.txt"), elsewhere / "extra.txt");

    put(root / "phone/bg.png", "phone");
    put(root / "padhd/bg.png", "padhd");
    files.setSearchPaths({"phone", "public"});
    // Setting replaces the whole list, including the folder added above.
    EXPECT_EQ(files.searchPaths().size(), 2u);
    EXPECT_EQ(files.fullPathForFilename("bg.png"), root / "phone/bg.png");

    // A full path bypasses the search: padhd is no longer listed, yet the file is found. It must
    // exist, though, as the next check shows.
    EXPECT_EQ(files.fullPathForFilename(root / "padhd/bg.png"), root / "padhd/bg.png");
    EXPECT_EQ(files.fullPathForFilename(root / "padhd/none.png"), "");
    EXPECT_EQ(files.writablePath(), writable.path().string() + "/");
}

TEST_F(FileUtilsTest, CachesUntilClearedAndTakesRegisteredNames) {
    put(root / "public/a.png", "public");
    EXPECT_EQ(files.fullPathForFilename("a.png"), root / "public/a.png");
    // A class-folder file that appears later is not seen until the cache is cleared.
    put(root / "padhd/a.png", "class");
    EXPECT_EQ(files.fullPathForFilename("a.png"), root / "public/a.png");
    files.clearCache();
    EXPECT_EQ(files.fullPathForFilename("a.png"), root / "padhd/a.png");

    put(writable / "download/x1.png", "pic");
    // Ties a short name to a file whose own name differs and which no search would find under it.
    files.addFullPath("news_1.png", writable / "download/x1.png");
    EXPECT_EQ(files.fullPathForFilename("news_1.png"), writable / "download/x1.png");
    EXPECT_EQ(files.readFile("news_1.png"), "pic");
}

TEST_F(FileUtilsTest, AtomicWriteReplacesWholeAndLeavesNoTemporary) {
    // The folder sub does not exist yet; the write has to create it.
    std::string target = writable / "sub/data.bin";
    // The explicit length keeps the zero byte and what follows it, so the test shows that content
    // is not cut off at a zero.
    std::string bytes("a\0b\xff", 4);
    ASSERT_TRUE(files.writeFileAtomic(target, bytes));
    EXPECT_EQ(files.readFile(target), bytes);
    // Written over the four bytes from before, so the size check shows a full replacement.
    ASSERT_TRUE(files.writeFileAtomic(target, std::string(100000, 'z')));
    EXPECT_EQ(files.readFile(target)->size(), 100000u);

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(writable / "sub")) {
        names.push_back(entry.path().filename().string());
    }
    // A temporary left behind by either write would appear as a second name.
    EXPECT_EQ(names, std::vector<std::string>{"data.bin"});
}

// The writable folder holds the user's settings, account and keys.
TEST_F(FileUtilsTest, TheWritableFolderAndWhatIsWrittenThereAreTheUsersAlone) {
    const std::string folder = writable / "data";
    fs::create_directories(folder);
    // Opens the folder to group and others explicitly, so the result does not depend on the umask
    // and setWritablePath really has something to tighten.
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    ASSERT_TRUE(files.setWritablePath(folder));
    // The mask keeps only the nine read, write and execute bits, so special bits such as
    // set-group-id cannot upset the comparison.
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    ASSERT_TRUE(files.writeFileAtomic(folder + "/picture.png", "x"));
    EXPECT_EQ(fs::status(folder + "/picture.png").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(FileUtilsTest, FailedAtomicWriteKeepsOldContent) {
    std::string target = writable / "keep.txt";
    ASSERT_TRUE(files.writeFileAtomic(target, "old"));
    // A folder in the way of the rename makes the write fail after the temporary was made.
    std::string blocked = writable / "blocked";
    // The inner folder makes the target a non-empty directory, which a file cannot be renamed
    // onto.
    fs::create_directories(blocked + "/inner");
    EXPECT_FALSE(files.writeFileAtomic(blocked, "new"));
    EXPECT_TRUE(fs::is_directory(blocked));
    EXPECT_EQ(files.readFile(target), "old");
    int entries = 0;
    // The iterator does not descend, so inner is not counted.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(writable.path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 2);  // keep.txt and blocked, no temporary
}

TEST_F(FileUtilsTest, UnmakeableWritableFolderIsLoggedOnce) {
    // The sink refers to this local list, so the former sink must be put back before the function
    // ends.
    std::vector<std::string> lines;
    auto previous = engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    // A plain file stands where a parent folder would be needed, so creating the folder below it
    // fails on both attempts.
    put(writable / "file", "x");
    EXPECT_FALSE(files.setWritablePath(writable / "file/sub"));
    EXPECT_FALSE(files.setWritablePath(writable / "file/sub"));
    engine::setLogSink(previous);
    // The second attempt still returns false but adds no line, so repeated failures on the same
    // folder do not fill the log.
    EXPECT_EQ(lines.size(), 1u);
    // Reading a file that cannot exist gives an empty optional, which callers can tell apart from
    // an empty file.
    EXPECT_FALSE(files.readFile(writable / "file/sub/none").has_value());
}

}  // namespace
