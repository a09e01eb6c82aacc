/*
 * Checks KeyFileSecretStore on real files in temporary folders: how a key is created, its
 * permissions, reading it back, and what happens when something unsuitable lies in its place. A
 * refused key file has to be reported in the log and then replaced by a new key. The helpers look
 * at the file directly, so the store's own answers are not the only evidence.
 */
#include "engine/platform/KeyFileSecretStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using engine::KeyFileSecretStore;
using engine::SecretKey;

mode_t modeOf(const fs::path& path) {
    // lstat describes a link itself instead of its target, so S_ISREG is false for a link. The
    // zeroed struct makes a failed call return 0, which is no regular file either.
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode;
}

void writeFile(const fs::path& path, const std::string& bytes, fs::perms perms) {
    std::ofstream(path, std::ios::binary) << bytes;
    fs::permissions(path, perms, fs::perm_options::replace);
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class LogCapture {
  public:
    LogCapture() {
        // The sink holds a pointer to this object, so the destructor has to put the previous sink
        // back before lines goes away.
        previous_ = engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { engine::setLogSink(previous_); }
    std::vector<std::string> lines;

  private:
    engine::LogSink previous_;
};

TEST(KeyFileSecretStore, KeyIsMadeOnceKeptPrivateAndReadBack) {
    TempFolder temp("keyfile");
    // Neither folder exists yet, so the store has to create both. The getKey before that must find
    // nothing.
    const fs::path folder = temp.path() / "writable" / "keys";
    KeyFileSecretStore store(folder);
    EXPECT_FALSE(store.getKey());

    const auto key = store.getOrCreateKey();
    ASSERT_TRUE(key);
    EXPECT_NE(*key, SecretKey{}) << "a random key is never all zero in practice";
    EXPECT_TRUE(S_ISREG(modeOf(store.path())));
    // The mask drops the file type bits of st_mode and leaves the permissions: read and write for
    // the owner only.
    EXPECT_EQ(modeOf(store.path()) & 0777, 0600u);
    EXPECT_EQ(modeOf(folder) & 0777, 0700u);
    EXPECT_EQ(fs::file_size(store.path()), key->size());
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
        << "no temporary file is left beside the key";

    // A second store shares nothing with the first but the folder, so an equal key must have come
    // from the file.
    KeyFileSecretStore again(folder);  // as after a restart
    EXPECT_EQ(again.getKey(), key);
    EXPECT_EQ(again.getOrCreateKey(), key);

    SecretKey chosen{};
    chosen.fill(0x5a);
    // putKey replaces a key that is already there, and the permissions must stay as narrow as
    // before.
    ASSERT_TRUE(again.putKey(chosen));
    EXPECT_EQ(KeyFileSecretStore(folder).getKey(), chosen);
    EXPECT_EQ(modeOf(store.path()) & 0777, 0600u);
}

TEST(KeyFileSecretStore, UntrustworthyKeyFileIsRefusedAndReplaced) {
    // The 32 bytes are used unaltered in the first and last cases, so there the permissions or the
    // link are the reason for refusal, not the length.
    const std::string exposedKey(32, 'k');
    struct Case {
        std::string name;
        std::function<void(const fs::path& keyFile, const fs::path& elsewhere)> plant;
    };
    const std::vector<Case> cases = {
        {"readable by others",
         [&](const fs::path& file, const fs::path&) {
             writeFile(file, exposedKey,
                       fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                           fs::perms::others_read);
         }},
        {"too short",
         [](const fs::path& file, const fs::path&) {
             writeFile(file, "short", fs::perms::owner_read | fs::perms::owner_write);
         }},
        {"too long",
         [&](const fs::path& file, const fs::path&) {
             writeFile(file, exposedKey + "x", fs::perms::owner_read | fs::perms::owner_write);
         }},
        {"a link",
         [&](const fs::path& file, const fs::path& elsewhere) {
             // The target is a private regular file of full length; a check that followed the link
             // would accept it.
             writeFile(elsewhere, exposedKey, fs::perms::owner_read | fs::perms::owner_write);
             fs::create_symlink(elsewhere, file);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder temp("keyfile-bad");
        KeyFileSecretStore store(temp.path());
        const fs::path elsewhere = temp.path() / "elsewhere.key";
        c.plant(store.path(), elsewhere);

        // Capturing starts after the file is planted, so the single line expected below comes from
        // getKey.
        LogCapture log;
        EXPECT_FALSE(store.getKey());
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("not used"), std::string::npos) << log.lines[0];

        const auto fresh = store.getOrCreateKey();
        ASSERT_TRUE(fresh);
        EXPECT_NE(std::string(fresh->begin(), fresh->end()), exposedKey);
        EXPECT_TRUE(S_ISREG(modeOf(store.path())));
        EXPECT_EQ(modeOf(store.path()) & 0777, 0600u);
        EXPECT_EQ(store.getKey(), fresh);
        // Only the link case creates this file. Its unchanged content shows that the new key took
        // the place of the link and was not written through it.
        if (fs::exists(elsewhere)) {
            EXPECT_EQ(readFile(elsewhere), exposedKey) << "a link's target is never written";
        }
    }
}

TEST(KeyFileSecretStore, FolderInTheWayMeansNoKey) {
    TempFolder temp("keyfile-blocked");
    std::ofstream(temp.path() / "file") << "x";
    // No key file can be made below a regular file, so the call must return no key and log the
    // failure.
    KeyFileSecretStore store(temp.path() / "file");  // the folder is a file
    LogCapture log;
    EXPECT_FALSE(store.getOrCreateKey());
    EXPECT_FALSE(log.lines.empty());
}

}  // namespace
