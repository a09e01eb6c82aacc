/*
 * Keeps the list of child profiles in a small SQLite database and gives each profile a numbered
 * folder of its own. Opening the store creates the list, turns data from before profiles into
 * profile 1, and only then clears folders that no listed profile owns. Switching profiles closes
 * the settings store, points the shared file and settings singletons at the new folder and
 * rebuilds the word data and learning record that were loaded. The list is read from the database
 * at each query, while the profile in use is held in memory and also written to the database for
 * the next start.
 */
#include "data/ProfileStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "data/LearningRecord.h"
#include "data/SQLData.h"
#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Settings.h"

namespace fs = std::filesystem;

namespace {

// Runs at every open, hence IF NOT EXISTS. AUTOINCREMENT keeps SQLite from reusing the id of a
// deleted profile, which matters because the id is also the folder name: a new child cannot
// inherit a folder left by a deleted one.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS profiles ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " name TEXT NOT NULL,"
    " avatar INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS state (key TEXT PRIMARY KEY, value INTEGER);";

// Makes the staging folder "1.moving". The name is not all digits, so removeStrayFolders does not
// take it for a profile folder.
constexpr const char* kStaging = ".moving";

bool exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        engine::log("ProfileStore: %s", error != nullptr ? error : "failed");
        sqlite3_free(error);
        return false;
    }
    return true;
}

// A rename is only as lasting as the folder that records it.
void syncFolder(const fs::path& folder) {
    // Best effort: a folder that cannot be opened is skipped without an error.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Whether a name in the device folder belongs to the profile list rather than to the data
// of a device from before profiles.
bool isListEntry(const std::string& name) {
    // The second test matches a prefix, so it also covers "profiles.db-wal" and "profiles.db-shm",
    // which SQLite keeps beside the list in WAL mode. The database is open during the migration,
    // and moving those files away would tear it apart.
    return name == ProfileStore::kFolder || name.rfind(ProfileStore::kListFile, 0) == 0;
}

// "service" is not the program's: `./run` keeps the reference service's data there, beside
// the program's, and the running service must find it where it left it.
bool staysInDeviceFolder(const std::string& name) {
    return isListEntry(name) || name == "service";
}

// The number of characters of valid UTF-8 text without control characters, or -1.
int characters(const std::string& text) {
    // The loop header counts characters while the body advances i by the bytes of each one. The
    // six bytes of "宝贝" are two sequences with leads of the form 1110xxxx, so i goes 0, 3, 6 and
    // the result is 2.
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        if (lead < 0x80) {
            if (lead < 0x20 || lead == 0x7F) {
                return -1;
            }
            // Leads 0xC0 and 0xC1 are refused because they could only encode ASCII in an overlong
            // form.
            length = 1;
        } else if ((lead & 0xE0) == 0xC0 && lead >= 0xC2) {
            length = 2;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
        } else if ((lead & 0xF8) == 0xF0 && lead <= 0xF4) {
            length = 4;
        } else {
            return -1;
        }
        // A sequence cut off at the end of the text is refused here, which also keeps the reads of
        // text[i + k] below in range.
        if (i + length > text.size()) {
            return -1;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return -1;
            }
        }
        i += length;
    }
    return count;
}

}  // namespace

ProfileStore::~ProfileStore() {
    close();
}

// May be called again on an open store, as it closes the old list first. Each failure after the
// folder check ends in close(), so a false result leaves neither a handle nor a device folder set.
bool ProfileStore::open(const std::string& deviceFolder) {
    close();
    if (deviceFolder.empty() || !engine::FileUtils::instance().createDirectories(deviceFolder)) {
        engine::log("ProfileStore: no device folder %s", deviceFolder.c_str());
        return false;
    }
    deviceFolder_ = deviceFolder;
    // Later paths are made by plain concatenation, so the folder must end in a slash.
    if (deviceFolder_.back() != '/') {
        deviceFolder_ += '/';
    }
    const std::string path = deviceFolder_ + kListFile;
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        // SQLite normally hands out a handle even when opening fails; it supplies the message here
        // and still has to be closed.
        engine::log("ProfileStore: cannot open %s: %s", path.c_str(), sqlite3_errmsg(db_));
        close();
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    // The order matters: the tables must exist before migrate() reads and fills them. With
    // synchronous=FULL a commit in WAL mode is synced to disk before it returns.
    if (!exec(db_, "PRAGMA journal_mode=WAL") || !exec(db_, "PRAGMA synchronous=FULL") ||
        !exec(db_, kSchema) || !migrate()) {
        close();
        return false;
    }
    // Must follow migrate(). After a crash between placing folder "1" and listing it, that folder
    // holds the child's data but is not in the list, and would be deleted here as a stray.
    removeStrayFolders();
    return true;
}

// Also resets the profile in use, so after a reopen current() falls back to the stored id until
// use() is called. The switch listener is kept.
void ProfileStore::close() {
    if (db_ != nullptr) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    deviceFolder_.clear();
    inUse_ = 0;
}

// Acts only while the list is empty, and works out from the folders how far an earlier attempt
// came. Old data or a staging folder without folder "1" means moving files, or going on with it.
// If "1" is already there, only the listing remains. A new device just gets an empty folder "1".
bool ProfileStore::migrate() {
    if (!profiles().empty()) {
        return true;
    }
    std::error_code ec;
    const fs::path device(deviceFolder_);
    const fs::path first = device / kFolder / "1";
    const fs::path staging = device / kFolder / (std::string("1") + kStaging);
    fs::create_directories(device / kFolder, ec);
    // The staging folder counts as well, because an interrupted move may already have taken
    // settings.db out of the device folder.
    const bool fromBefore = fs::exists(device / "settings.db", ec) || fs::exists(staging, ec);
    if (fromBefore && !fs::exists(first, ec)) {
        fs::create_directories(staging, ec);
        // One rename per entry: each file is always whole in one of the two places, and a
        // crash half-way is carried on from where it stopped.
        for (const auto& entry : fs::directory_iterator(device, ec)) {
            const std::string name = entry.path().filename().string();
            if (staysInDeviceFolder(name)) {
                continue;
            }
            // If staging already holds settings.db, the later file becomes "settings.db.later-1",
            // or "settings.db.later-2" when that name is taken too.
            fs::path target = staging / name;
            // In both places: the program ran on the device folder after a move that stopped
            // (the list could not be opened). The moved one is the child's older data and
            // stays; the later one is kept beside it, never renamed over it.
            for (int n = 1; fs::exists(target, ec); ++n) {
                target = staging / (name + ".later-" + std::to_string(n));
            }
            fs::rename(entry.path(), target, ec);
            // Staging stays as it is, so the next open finds it and moves the remaining entries.
            if (ec) {
                engine::log("ProfileStore: cannot move %s: %s", name.c_str(), ec.message().c_str());
                return false;
            }
        }
        // The moves are synced before staging gets its final name. Once "1" exists no more entries
        // are moved, so one that fell back into the device folder after a power loss would stay
        // behind.
        syncFolder(staging);
        syncFolder(device);
        fs::rename(staging, first, ec);
        if (ec) {
            engine::log("ProfileStore: cannot place the first profile: %s", ec.message().c_str());
            return false;
        }
        syncFolder(device / kFolder);
    } else {
        fs::create_directories(first, ec);
    }
    // The id is given explicitly because the data already lies in folder "1".
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "INSERT INTO profiles (id, name, avatar) VALUES (1, ?1, 0)", -1,
                           &stmt, nullptr) != SQLITE_OK) {
        return false;
    }
    sqlite3_bind_text(stmt, 1, kFirstName, -1, SQLITE_STATIC);
    const bool listed = sqlite3_step(stmt) == SQLITE_DONE;
    sqlite3_finalize(stmt);
    if (fromBefore) {
        engine::log("ProfileStore: the data of this device is now its first profile");
    }
    // The current id is written only if the row went in.
    return listed && writeCurrent(1);
}

void ProfileStore::removeStrayFolders() {
    std::set<std::string> listed;
    for (const SProfile& profile : profiles()) {
        listed.insert(std::to_string(profile.id));
    }
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::path(deviceFolder_) / kFolder, ec)) {
        const std::string name = entry.path().filename().string();
        // Only names made of digits alone are candidates for deletion; anything else in the
        // profiles folder is left in place.
        const bool number = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
            return c >= '0' && c <= '9';
        });
        // A deleted child whose folder outlived the deletion (a crash in between).
        if (number && listed.count(name) == 0) {
            fs::remove_all(entry.path(), ec);
        }
    }
}

// A closed store or a failed query gives an empty list, just like a list without rows. The order
// by id puts the earliest profile first, which current() relies on for its fallback.
std::vector<SProfile> ProfileStore::profiles() const {
    std::vector<SProfile> result;
    sqlite3_stmt* stmt = nullptr;
    if (db_ == nullptr ||
        sqlite3_prepare_v2(db_, "SELECT id, name, avatar FROM profiles ORDER BY id", -1, &stmt,
                           nullptr) != SQLITE_OK) {
        return result;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        SProfile profile;
        profile.id = sqlite3_column_int(stmt, 0);
        const unsigned char* name = sqlite3_column_text(stmt, 1);
        profile.name = name != nullptr ? reinterpret_cast<const char*>(name) : "";
        // A picture number from a damaged or newer list shows the first picture.
        profile.avatar = std::clamp(sqlite3_column_int(stmt, 2), 0, kAvatarCount - 1);
        result.push_back(profile);
    }
    sqlite3_finalize(stmt);
    return result;
}

std::optional<SProfile> ProfileStore::find(int id) const {
    for (const SProfile& profile : profiles()) {
        if (profile.id == id) {
            return profile;
        }
    }
    return std::nullopt;
}

// Builds the path from the number alone, without checking that the profile is listed or that the
// folder exists.
std::string ProfileStore::folderOf(int id) const {
    if (deviceFolder_.empty()) {
        return "";
    }
    return deviceFolder_ + kFolder + "/" + std::to_string(id) + "/";
}

// 0 stands for "none", as ids start at 1. If the stored id is 3 but only 1 and 2 are listed, the
// answer is 1.
int ProfileStore::current() const {
    if (inUse_ != 0) {
        return inUse_;
    }
    const int last = readCurrent();
    if (find(last)) {
        return last;
    }
    const std::vector<SProfile> all = profiles();
    return all.empty() ? 0 : all.front().id;
}

// Trims only the ASCII space, and only at the ends: "  Ann " has its first letter at 2 and its
// last at 4, giving substr(2, 3), "Ann". Text that characters() rejects yields -1 and fails the
// same range test as a name that is too long.
std::string ProfileStore::CleanName(const std::string& name) {
    const std::size_t begin = name.find_first_not_of(' ');
    if (begin == std::string::npos) {
        return "";
    }
    const std::string trimmed = name.substr(begin, name.find_last_not_of(' ') - begin + 1);
    const int length = characters(trimmed);
    return length >= 1 && length <= kMaxNameLength ? trimmed : "";
}

int ProfileStore::add(const std::string& name, int avatar) {
    const std::string clean = CleanName(name);
    if (db_ == nullptr || clean.empty() || avatar < 0 || avatar >= kAvatarCount ||
        static_cast<int>(profiles().size()) >= kMaxProfiles) {
        return 0;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "INSERT INTO profiles (name, avatar) VALUES (?1, ?2)", -1, &stmt,
                           nullptr) != SQLITE_OK) {
        return 0;
    }
    sqlite3_bind_text(stmt, 1, clean.data(), static_cast<int>(clean.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(stmt, 2, avatar);
    const bool added = sqlite3_step(stmt) == SQLITE_DONE;
    sqlite3_finalize(stmt);
    if (!added) {
        engine::log("ProfileStore: cannot add a profile: %s", sqlite3_errmsg(db_));
        return 0;
    }
    // An INTEGER PRIMARY KEY is SQLite's rowid, so this is the id of the new row.
    const int id = static_cast<int>(sqlite3_last_insert_rowid(db_));
    // The result is not checked; use() creates the folder again before switching to it.
    engine::FileUtils::instance().createDirectories(folderOf(id));
    return id;
}

bool ProfileStore::remove(int id) {
    // current() also covers the time before any use(), when the profile last used is protected.
    // The find() is needed because a DELETE that matches no row still ends in SQLITE_DONE.
    if (db_ == nullptr || id == current() || !find(id) || profiles().size() < 2) {
        return false;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "DELETE FROM profiles WHERE id = ?1", -1, &stmt, nullptr) !=
        SQLITE_OK) {
        return false;
    }
    sqlite3_bind_int(stmt, 1, id);
    const bool deleted = sqlite3_step(stmt) == SQLITE_DONE;
    sqlite3_finalize(stmt);
    if (!deleted) {
        return false;
    }
    // Unlisted first: a crash before the folder is gone leaves a stray folder, which the next
    // opening removes, never a listed child without data.
    std::error_code ec;
    fs::remove_all(folderOf(id), ec);
    return true;
}

// Both steps that can refuse the switch come first, before anything of the present profile is
// touched.
bool ProfileStore::use(int id) {
    if (!find(id)) {
        return false;
    }
    const std::string folder = folderOf(id);
    engine::FileUtils& files = engine::FileUtils::instance();
    if (!files.createDirectories(folder)) {
        return false;
    }
    // Skipped while no profile is in use, as then nobody is leaving. It has to run before the
    // releases and the closing of the settings below, while the old profile's stores are still
    // open.
    if (beforeSwitch_ && inUse_ != 0) {
        beforeSwitch_();
    }
    // The values are copied out now because the object behind this pointer is released a few lines
    // further down.
    const SQLData* before = FindSQLData();
    const bool hadWords = before != nullptr;
    const int deviceClass = hadWords ? before->deviceClass : 1;
    const int resourceWidth = hadWords ? before->resourceWidth : 0;
    const int resourceHeight = hadWords ? before->resourceHeight : 0;
    const bool hadRecord = FindLearningRecord() != nullptr;
    ReleaseLearningRecord();
    ReleaseGetSQLData();

    engine::Settings& settings = engine::Settings::instance();
    // The old store is closed before the path changes, and the new one is opened after it, since
    // its file name is built from writablePath().
    settings.close();
    files.setWritablePath(folder);
    files.clearCache();
    settings.open(files.writablePath() + "settings.db");
    inUse_ = id;
    // This matters for the next start; during this run current() answers from inUse_.
    writeCurrent(id);
    // Rebuilt only now, with the folder and settings already those of the new profile, and only if
    // they were loaded before.
    if (hadWords) {
        SQLData* data = GetSQLData();
        data->deviceClass = deviceClass;
        data->resourceWidth = resourceWidth;
        data->resourceHeight = resourceHeight;
    }
    if (hadRecord) {
        GetLearningRecord();
    }
    return true;
}

// Returns 0 for a closed store, a failed query and a missing row alike; current() then finds no
// such profile and takes the first one.
int ProfileStore::readCurrent() const {
    sqlite3_stmt* stmt = nullptr;
    if (db_ == nullptr || sqlite3_prepare_v2(db_, "SELECT value FROM state WHERE key = 'current'",
                                             -1, &stmt, nullptr) != SQLITE_OK) {
        return 0;
    }
    const int id = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : 0;
    sqlite3_finalize(stmt);
    return id;
}

// The key is the primary key, so OR REPLACE overwrites the one "current" row instead of adding
// another.
bool ProfileStore::writeCurrent(int id) {
    sqlite3_stmt* stmt = nullptr;
    if (db_ == nullptr ||
        sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO state (key, value) VALUES ('current', ?1)",
                           -1, &stmt, nullptr) != SQLITE_OK) {
        return false;
    }
    sqlite3_bind_int(stmt, 1, id);
    const bool written = sqlite3_step(stmt) == SQLITE_DONE;
    sqlite3_finalize(stmt);
    return written;
}

ProfileStore& GetProfileStore() {
    static ProfileStore store;
    return store;
}
