#pragma once

#include <mutex>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Typed key-value settings on SQLite. Every set is committed before it returns, so a crash
// or a kill loses nothing that was acknowledged. A file SQLite cannot read is set aside
// (renamed *.corrupt-<time>) and a fresh one started; the callers' defaults then apply.
class Settings {
  public:
    static Settings& instance();

    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    bool open(const std::string& path);
    void close();
    bool isOpen() const;
    const std::string& path() const { return path_; }

    bool getBool(const std::string& key, bool def) const;
    bool setBool(const std::string& key, bool value);
    int getInt(const std::string& key, int def) const;
    bool setInt(const std::string& key, int value);
    std::string getString(const std::string& key, const std::string& def) const;
    bool setString(const std::string& key, const std::string& value);
    bool remove(const std::string& key);

  private:
    Settings() = default;

    // SQLITE_OK or the SQLite result code of what failed.
    int openFile(const std::string& path);
    void closeLocked();
    bool setAside(const std::string& path);
    bool notOpen(const char* what);
    sqlite3_stmt* lookup(const std::string& key) const;

    mutable std::mutex mutex_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* del_ = nullptr;
    std::string path_;
    bool reportedNotOpen_ = false;
};

}  // namespace engine
