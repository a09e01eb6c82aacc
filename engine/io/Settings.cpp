/*
 * Keeps key-value settings in one SQLite table, through one connection and three prepared
 * statements that are reused by the getters, setters and remove. open closes the earlier
 * connection, runs openFile and, if the file is damaged, moves it away with setAside and tries
 * once more. mutex_ guards the connection and its statements, and the private helpers that touch
 * them expect the caller to hold it. Getters fall back to the caller's default when lookup finds
 * no row; setters report whether the change was stored.
 */
#include "engine/io/Settings.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// Gives only success or failure; the callers read the code from the connection with
// sqlite3_errcode.
bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// quick_check reads every page, so damage anywhere shows up now rather than at a later get.
int checkHealth(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        return sqlite3_errcode(db);
    }
    rc = sqlite3_step(stmt);
    // A healthy database gives the single row "ok" and a damaged one gives a description of a
    // problem, so the first row settles it. Without a row the step itself failed, and its code is
    // passed on.
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        rc = (text != nullptr && std::string(reinterpret_cast<const char*>(text)) == "ok")
                 ? SQLITE_OK
                 : SQLITE_CORRUPT;
    } else {
        rc = sqlite3_errcode(db);
    }
    sqlite3_finalize(stmt);
    return rc;
}

bool isDamage(int rc) {
    // Extended result codes carry the primary code in their low byte: 267 & 0xff is 11,
    // SQLITE_CORRUPT.
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string timeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &tm);
    return buffer;
}

}  // namespace

Settings& Settings::instance() {
    // Built on the first call, which C++ makes once even with several threads, and closed by the
    // destructor at exit.
    static Settings settings;
    return settings;
}

Settings::~Settings() {
    close();
}

bool Settings::isOpen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return db_ != nullptr;
}

bool Settings::open(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The earlier store is given up even if the new path then fails to open.
    closeLocked();
    int rc = openFile(path);
    if (rc == SQLITE_OK) {
        return true;
    }
    // openFile can fail halfway with a live handle and some statements prepared. They must be
    // released before the file is renamed or opened again.
    closeLocked();
    // Only damage justifies moving the user's file; a locked or unreachable one is left alone.
    if (!isDamage(rc)) {
        log("Settings: cannot open %s: %s", path.c_str(), sqlite3_errstr(rc));
        return false;
    }
    if (!setAside(path)) {
        return false;
    }
    // One retry only: if the fresh file fails too, nothing more is set aside.
    if (openFile(path) == SQLITE_OK) {
        return true;
    }
    closeLocked();
    log("Settings: cannot create a fresh %s", path.c_str());
    return false;
}

// Expects mutex_ held and the old connection closed, because it overwrites db_ and the statement
// pointers. On failure it leaves cleaning up to open.
int Settings::openFile(const std::string& path) {
    // The user's alone (SQLite gives its journal files the same mode): made so, and an older
    // file readable to others narrowed.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // A failure here is not reported, as sqlite3_open_v2 on the same path supplies the result
    // code.
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
    int rc =
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        return rc;
    }
    sqlite3_extended_result_codes(db_, 0);
    // Waits up to 2000 ms for another connection's lock before a call fails with SQLITE_BUSY.
    sqlite3_busy_timeout(db_, 2000);
    // Opening does not yet read the file, so one that is no database is first noticed here, as
    // SQLITE_NOTADB. In WAL mode, FULL syncs the log at each commit; NORMAL could lose the latest
    // commits on a power cut.
    if (!exec(db_, "PRAGMA journal_mode=WAL") || !exec(db_, "PRAGMA synchronous=FULL")) {
        return sqlite3_errcode(db_);
    }
    if (rc = checkHealth(db_); rc != SQLITE_OK) {
        return rc;
    }
    // The value column has no declared type, so integers and texts are stored as they were bound,
    // and the getters look at the type of each value.
    if (!exec(db_, "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value)")) {
        return sqlite3_errcode(db_);
    }
    if (sqlite3_prepare_v2(db_, "SELECT value FROM settings WHERE key = ?1", -1, &get_, nullptr) !=
            SQLITE_OK ||
        sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO settings (key, value) VALUES (?1, ?2)", -1,
                           &put_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "DELETE FROM settings WHERE key = ?1", -1, &del_, nullptr) !=
            SQLITE_OK) {
        return sqlite3_errcode(db_);
    }
    // Set only after every step has worked. Clearing the flag lets notOpen report again if the
    // store is closed later.
    path_ = path;
    reportedNotOpen_ = false;
    return SQLITE_OK;
}

bool Settings::setAside(const std::string& path) {
    std::string aside = path + ".corrupt-" + timeStamp();
    std::error_code ec;
    // Two damaged files within one second must not overwrite each other's evidence.
    for (int n = 2; fs::exists(aside, ec); ++n) {
        aside = path + ".corrupt-" + timeStamp() + "-" + std::to_string(n);
    }
    // If the database cannot be moved, its journals stay beside it and open gives up rather than
    // start afresh over it.
    fs::rename(path, aside, ec);
    if (ec) {
        log("Settings: %s is unreadable and cannot be set aside: %s", path.c_str(),
            ec.message().c_str());
        return false;
    }
    // A journal left beside a damaged file belongs to it, not to the fresh one.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::string side = path + suffix;
        if (fs::exists(side, ec)) {
            // The suffix goes last, so the journal still matches the renamed database, as SQLite
            // expects of a name and its "-wal".
            fs::rename(side, aside + suffix, ec);
        }
    }
    log("Settings: %s was unreadable; set aside as %s, starting afresh", path.c_str(),
        aside.c_str());
    return true;
}

void Settings::close() {
    std::lock_guard<std::mutex> lock(mutex_);
    closeLocked();
}

void Settings::closeLocked() {
    // Statements go before the connection, since sqlite3_close refuses with SQLITE_BUSY while one
    // is unfinalized. Finalizing null does nothing, so this also works on a store that is closed
    // or half open.
    sqlite3_finalize(get_);
    sqlite3_finalize(put_);
    sqlite3_finalize(del_);
    get_ = put_ = del_ = nullptr;
    if (db_ != nullptr) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
    path_.clear();
}

bool Settings::notOpen(const char* what) {
    // Logs once until the next successful open, so a program running without a store does not fill
    // the log. The false is what the setters return.
    if (!reportedNotOpen_) {
        reportedNotOpen_ = true;
        log("Settings: %s before the settings store was opened; the value is not kept", what);
    }
    return false;
}

// Leaves the statement stepped onto the row; the caller resets it.
sqlite3_stmt* Settings::lookup(const std::string& key) const {
    if (db_ == nullptr) {
        return nullptr;
    }
    // Binding to a statement that was stepped and not reset fails, so the reset comes first.
    sqlite3_reset(get_);
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    // An error while stepping is treated like a missing key: the getters then return their
    // default.
    if (sqlite3_step(get_) != SQLITE_ROW) {
        sqlite3_reset(get_);
        return nullptr;
    }
    return get_;
}

int Settings::getInt(const std::string& key, int def) const {
    std::lock_guard<std::mutex> lock(mutex_);
    sqlite3_stmt* row = lookup(key);
    if (row == nullptr) {
        return def;
    }
    int value = def;
    if (sqlite3_column_type(row, 0) == SQLITE_INTEGER) {
        value = sqlite3_column_int(row, 0);
    } else if (sqlite3_column_type(row, 0) == SQLITE_TEXT) {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
        const char* end = text + sqlite3_column_bytes(row, 0);
        int parsed = 0;
        // Text counts only if all of it is a number that fits an int: "42" gives 42, while "42x",
        // an empty text or an overflowing number leaves the default.
        auto [ptr, ec] = std::from_chars(text, end, parsed);
        if (ec == std::errc() && ptr == end) {
            value = parsed;
        }
    }
    sqlite3_reset(row);
    return value;
}

bool Settings::getBool(const std::string& key, bool def) const {
    {
        // The lock is confined to this block because getInt below takes mutex_ again, and a
        // std::mutex locked twice by one thread would deadlock.
        std::lock_guard<std::mutex> lock(mutex_);
        sqlite3_stmt* row = lookup(key);
        if (row == nullptr) {
            return def;
        }
        if (sqlite3_column_type(row, 0) == SQLITE_TEXT) {
            // Copied before the reset, which ends the life of the column's text pointer.
            std::string text(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)),
                             sqlite3_column_bytes(row, 0));
            sqlite3_reset(row);
            if (text == "true") {
                return true;
            }
            if (text == "false") {
                return false;
            }
        } else {
            sqlite3_reset(row);
        }
    }
    // Other values follow getInt: the text "1" is true, 0 is false, and "yes" cannot be parsed and
    // gives def.
    return getInt(key, def ? 1 : 0) != 0;
}

std::string Settings::getString(const std::string& key, const std::string& def) const {
    std::lock_guard<std::mutex> lock(mutex_);
    sqlite3_stmt* row = lookup(key);
    if (row == nullptr) {
        return def;
    }
    std::string value = def;
    // A stored NULL gives the default, while a number is converted by SQLite, so 7 set by setInt
    // reads back as "7".
    if (sqlite3_column_type(row, 0) != SQLITE_NULL) {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
        value.assign(text ? text : "", sqlite3_column_bytes(row, 0));
    }
    sqlite3_reset(row);
    return value;
}

bool Settings::setInt(const std::string& key, int value) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (db_ == nullptr) {
        return notOpen("setInt");
    }
    sqlite3_reset(put_);
    // SQLITE_TRANSIENT makes SQLite copy the key. The binding stays in put_ after this method
    // returns, when the caller's string may be gone.
    sqlite3_bind_text(put_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(put_, 2, value);
    // With no transaction open, the insert commits as part of this step, so SQLITE_DONE means it
    // is stored.
    bool ok = sqlite3_step(put_) == SQLITE_DONE;
    sqlite3_reset(put_);
    if (!ok) {
        log("Settings: cannot store %s: %s", key.c_str(), sqlite3_errmsg(db_));
    }
    return ok;
}

bool Settings::setBool(const std::string& key, bool value) {
    // Takes no lock itself, as setInt does. The value is stored as integer 1 or 0, which getBool
    // reads through getInt.
    return setInt(key, value ? 1 : 0);
}

bool Settings::setString(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (db_ == nullptr) {
        return notOpen("setString");
    }
    sqlite3_reset(put_);
    sqlite3_bind_text(put_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    // Bound with its length, so a value may contain zero bytes.
    sqlite3_bind_text(put_, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    bool ok = sqlite3_step(put_) == SQLITE_DONE;
    sqlite3_reset(put_);
    if (!ok) {
        log("Settings: cannot store %s: %s", key.c_str(), sqlite3_errmsg(db_));
    }
    return ok;
}

bool Settings::remove(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (db_ == nullptr) {
        return notOpen("remove");
    }
    sqlite3_reset(del_);
    sqlite3_bind_text(del_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    // Deleting a key that does not exist also ends in SQLITE_DONE and returns true.
    bool ok = sqlite3_step(del_) == SQLITE_DONE;
    sqlite3_reset(del_);
    if (!ok) {
        log("Settings: cannot remove %s: %s", key.c_str(), sqlite3_errmsg(db_));
    }
    return ok;
}

}  // namespace engine
