/*
 * Backs the Storage interface with SQLite, so the request code can keep accounts, tokens, codes,
 * counters and answers without knowing the database. Instances come only from the static open,
 * because the constructor is private and takes a connection that already exists. The connection,
 * the statements prepared on it and the mutex are shared by the calls, and each statement belongs
 * to the connection it was prepared on.
 */
#pragma once

#include <sqlite3.h>

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "server/lib/Storage.h"

using StatementCache = std::unordered_map<std::string, sqlite3_stmt*>;

// Storage in one SQLite file in WAL mode. One connection, used under a lock (the only one:
// the connection is opened without SQLite's own mutex): SQLite writes one transaction at a
// time anyway, and the requests are short.
class SqliteStorage : public Storage {
  public:
    // nullptr (with `error`) when the file cannot be opened or its schema made.
    static std::unique_ptr<SqliteStorage> open(const std::string& path, std::string& error);
    // Runs for a delete through a Storage pointer too, since the base destructor is virtual.
    // Statements have to be finalised before the handle closes: sqlite3_close refuses with
    // SQLITE_BUSY while one is left.
    ~SqliteStorage() override;

    StoreResult createUser(const UserRecord& user) override;
    std::optional<UserRecord> findUserByName(const std::string& name, bool& failed) override;
    std::optional<UserRecord> findUserById(std::int64_t id, bool& failed) override;
    std::optional<UserRecord> findUserByOpenId(const std::string& openId, bool& failed) override;
    std::optional<UserRecord> findUserByMobile(const std::string& mobile, bool& failed) override;
    bool setPasswordHash(std::int64_t userId, const std::string& hash) override;
    bool setMobile(std::int64_t userId, const std::string& mobile) override;
    bool setOpenId(std::int64_t userId, const std::string& openId) override;
    AwardResult awardPoints(std::int64_t userId, const std::string& rule, const std::string& key,
                            int points, bool signIn) override;
    bool addToken(std::int64_t userId, const std::string& tokenHash,
                  std::int64_t expiresAt) override;
    std::optional<std::int64_t> useToken(const std::string& tokenHash, std::int64_t now,
                                         std::int64_t newExpiry) override;
    bool revokeToken(const std::string& tokenHash) override;
    bool revokeTokensOf(std::int64_t userId, const std::string& keepHash) override;
    bool saveSmsCode(const SmsCodeRecord& code) override;
    std::optional<SmsCodeRecord> findSmsCode(const std::string& ticket, bool& failed) override;
    bool takeCodeTry(const std::string& ticket, int maxTries, bool& failed) override;
    bool markCodeUsed(const std::string& ticket, bool& failed) override;
    bool saveTested(std::int64_t userId, std::int64_t testId) override;
    std::optional<std::set<std::int64_t>> testedPapers(std::int64_t userId) override;
    bool addFeedback(const std::string& phone, const std::string& content,
                     const std::string& product, std::int64_t at) override;
    // By the arithmetic of FitsCounterWindows, with a window of 60000 ms and one event at 0,
    // another is refused at 59999 and fits at 60000.
    std::optional<bool> countEvent(const std::string& key, std::int64_t nowMs,
                                   const std::vector<CounterWindow>& windows, bool check,
                                   bool record) override;
    bool dropLatestEvent(const std::string& key) override;
    std::optional<std::string> keptAnswer(const std::string& key, std::int64_t sinceMs) override;
    bool keepAnswer(const std::string& key, const std::string& body, const std::string& account,
                    std::int64_t atMs, std::int64_t dropBeforeMs) override;
    bool trimAnswers(std::size_t most) override;
    bool forgetAnswersOf(const std::string& account) override;

  private:
    // Private, so open has to use new itself: std::make_unique cannot reach this constructor.
    explicit SqliteStorage(sqlite3* db) : db_(db) {}
    std::optional<UserRecord> findUser(const char* where, const std::string* text,
                                       std::int64_t number, bool& failed);
    bool exec(const char* sql);

    sqlite3* db_;
    // The key is the whole SQL text, so values belong in bound parameters; pasted into the text,
    // each new value would add an entry.
    StatementCache statements_;  // by SQL text, finalised with the connection
    // Not recursive: a method that holds it must not call another one that locks it, or the thread
    // deadlocks.
    std::mutex mutex_;
};
