#pragma once

#include <libpq-fe.h>

#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <variant>

#include "server/lib/Storage.h"

// Storage on a PostgreSQL server, so that several service processes, on several machines,
// share one database. One connection per process, used under a lock, reconnected when it
// was lost; every write is one statement or one transaction, so two processes never see
// half of the other's change.
class PostgresStorage : public Storage {
  public:
    // `conninfo`: a libpq connection string or URI ("postgresql://..."). nullptr (with
    // `error`) when the server cannot be reached or the schema made.
    static std::unique_ptr<PostgresStorage> open(const std::string& conninfo, std::string& error);
    ~PostgresStorage() override;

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
    std::optional<bool> countEvent(const std::string& key, std::int64_t nowMs,
                                   const std::vector<CounterWindow>& windows, bool check,
                                   bool record) override;
    bool dropLatestEvent(const std::string& key) override;
    std::optional<std::string> keptAnswer(const std::string& key, std::int64_t sinceMs) override;
    bool keepAnswer(const std::string& key, const std::string& body, const std::string& account,
                    std::int64_t atMs, std::int64_t dropBeforeMs) override;
    bool trimAnswers(std::size_t most) override;
    bool forgetAnswersOf(const std::string& account) override;

    class Result;
    using Param = std::variant<std::int64_t, std::string>;

  private:
    explicit PostgresStorage(PGconn* conn) : conn_(conn) {}
    // Runs one statement with its parameters (sent apart from the text, never spliced in).
    Result run(const char* sql, std::initializer_list<Param> params);
    std::optional<UserRecord> findUser(const char* where, const Param& value, bool& failed);

    PGconn* conn_;
    std::mutex mutex_;
};
