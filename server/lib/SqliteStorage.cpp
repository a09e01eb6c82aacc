/*
 * Stores accounts, awards, tokens, SMS codes, tested papers, feedback, event counters and kept
 * answers in one SQLite database. open() sets up the connection and schema; after that, the
 * storage methods take mutex_ and run their SQL through Statement, which borrows a compiled
 * statement from the statements_ cache and resets it when it goes out of scope. The mutex guards
 * the connection and the cache alike, and also keeps sqlite3_changes() tied to the statement that
 * has just run. Rules that must hold between processes, such as single use of a code, sit in the
 * SQL itself.
 */
#include "server/lib/SqliteStorage.h"

#include "server/lib/ServiceLog.h"

#include <cstdio>
#include <initializer_list>
#include <variant>
#include <vector>

namespace {

using Value = std::variant<std::int64_t, std::string>;

// A prepared statement with its values bound, taken from the connection's cache (a
// request runs a few short statements; compiling them anew each time cost more than
// running them). Reset on every path, so the next use starts clean.
class Statement {
  public:
    // The cache has one compiled statement per SQL text, so two Statement objects with the same
    // text must not be alive at once: they would share bindings and position. A failed prepare or
    // bind only clears ok_; the caller learns of it from step(), which then returns SQLITE_ERROR.
    Statement(sqlite3* db, StatementCache& cache, const char* sql,
              std::initializer_list<Value> values) {
        const auto found = cache.find(sql);
        if (found != cache.end()) {
            stmt_ = found->second;
        } else if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) ==
                   SQLITE_OK) {
            cache.emplace(sql, stmt_);
        } else {
            stmt_ = nullptr;
        }
        ok_ = stmt_ != nullptr;
        int index = 1;
        for (const Value& v : values) {
            if (!ok_) {
                break;
            }
            if (const auto* n = std::get_if<std::int64_t>(&v)) {
                ok_ = sqlite3_bind_int64(stmt_, index, *n) == SQLITE_OK;
            } else {
                const auto& s = std::get<std::string>(v);
                // SQLITE_TRANSIENT makes SQLite copy the text. The values usually are temporaries
                // that are gone by the time step() runs.
                ok_ = sqlite3_bind_text(stmt_, index, s.data(), static_cast<int>(s.size()),
                                        SQLITE_TRANSIENT) == SQLITE_OK;
            }
            ++index;
        }
    }
    ~Statement() {
        // Resetting ends a read that stopped at a row, which would otherwise keep its transaction
        // open. The statement is not finalized here, because the cache still owns it.
        if (stmt_ != nullptr) {
            sqlite3_reset(stmt_);
            sqlite3_clear_bindings(stmt_);
        }
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return ok_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
    bool run() { return step() == SQLITE_DONE; }
    std::int64_t integer(int column) { return sqlite3_column_int64(stmt_, column); }
    std::string text(int column) {
        // The text is fetched before its byte count, since sqlite3_column_text may convert the
        // value and the count must describe the converted form. A NULL column becomes an empty
        // string.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return p == nullptr ? std::string() : std::string(p, sqlite3_column_bytes(stmt_, column));
    }

  private:
    sqlite3_stmt* stmt_ = nullptr;
    bool ok_ = false;
};

// Runs at each open, so every statement needs IF NOT EXISTS. That also means a changed column here
// does not reach a table that already exists; it needs a migration of its own. The primary key of
// awards is what limits an award to once per user, rule and key, while counter_events has no
// unique key because several events may fall in the same millisecond.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS users (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL,
  email TEXT NOT NULL DEFAULT '',
  mobile TEXT NOT NULL DEFAULT '',
  open_id TEXT NOT NULL DEFAULT '',
  score INTEGER NOT NULL DEFAULT 0,
  sign_count INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL DEFAULT (strftime('%s','now')));
CREATE INDEX IF NOT EXISTS users_mobile ON users(mobile) WHERE mobile <> '';
CREATE INDEX IF NOT EXISTS users_open_id ON users(open_id) WHERE open_id <> '';
CREATE TABLE IF NOT EXISTS awards (
  user_id INTEGER NOT NULL REFERENCES users(id),
  rule TEXT NOT NULL,
  award_key TEXT NOT NULL,
  points INTEGER NOT NULL,
  PRIMARY KEY (user_id, rule, award_key));
CREATE TABLE IF NOT EXISTS tokens (
  token_hash TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id),
  expires_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS sms_codes (
  ticket TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL,
  mobile TEXT NOT NULL,
  purpose TEXT NOT NULL,
  code TEXT NOT NULL,
  expires_at INTEGER NOT NULL,
  wrong_tries INTEGER NOT NULL DEFAULT 0,
  used INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS tested (
  user_id INTEGER NOT NULL,
  test_id INTEGER NOT NULL,
  PRIMARY KEY (user_id, test_id));
CREATE TABLE IF NOT EXISTS feedback (
  id INTEGER PRIMARY KEY,
  phone TEXT NOT NULL,
  content TEXT NOT NULL,
  product TEXT NOT NULL,
  created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS counter_events (
  counter TEXT NOT NULL,
  at_ms INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS counter_events_by_counter ON counter_events (counter, at_ms);
CREATE TABLE IF NOT EXISTS kept_answers (
  request TEXT PRIMARY KEY,
  body TEXT NOT NULL,
  account TEXT NOT NULL,
  at_ms INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS kept_answers_by_time ON kept_answers (at_ms);
CREATE INDEX IF NOT EXISTS kept_answers_by_account ON kept_answers (account) WHERE account <> '';
)sql";

// The least gain in expiry worth a write in useToken. With a stored expiry of 10000, a new one of
// 13599 gains 3599 seconds and is skipped, while 13600 gains 3600 and is written.
constexpr std::int64_t kTokenRefreshSeconds = 3600;

// findUser reads these columns by position, 0 to 7, so a change in their order must be made there
// too. The trailing space separates the WHERE clause that is appended.
constexpr const char* kUserColumns =
    "SELECT id, name, password_hash, email, mobile, open_id, score, sign_count FROM users ";

}  // namespace

std::unique_ptr<SqliteStorage> SqliteStorage::open(const std::string& path, std::string& error) {
    sqlite3* db = nullptr;
    // NOMUTEX turns off SQLite's own locking of the connection, so calls from several threads rely
    // on mutex_.
    if (sqlite3_open_v2(path.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and must be closed.
        // Only when memory runs out is it null, and closing null does nothing.
        error = db == nullptr ? "out of memory" : sqlite3_errmsg(db);
        sqlite3_close(db);
        return nullptr;
    }
    // From here on the storage owns the handle, so the early returns below close it through the
    // destructor.
    std::unique_ptr<SqliteStorage> storage(new SqliteStorage(db));
    sqlite3_busy_timeout(db, 5000);
    // WAL with full syncs: an answered success is on disk even if the process dies next.
    if (!storage->exec("PRAGMA journal_mode=WAL;") || !storage->exec("PRAGMA synchronous=FULL;") ||
        !storage->exec("PRAGMA foreign_keys=ON;") || !storage->exec(kSchema)) {
        error = sqlite3_errmsg(db);
        return nullptr;
    }
    // Names differing only in the case of ASCII letters are one name. A database from
    // before this rule may hold such pairs; it keeps working, without the guard.
    if (!storage->exec("CREATE UNIQUE INDEX IF NOT EXISTS users_name_folded "
                       "ON users(name COLLATE NOCASE);") &&
        service_log::enabled(service_log::Level::Warning)) {
        std::fprintf(stderr,
                     "veltaro-service: names that differ only in case exist; "
                     "their uniqueness is not enforced (%s)\n",
                     sqlite3_errmsg(db));
    }
    return storage;
}

SqliteStorage::~SqliteStorage() {
    // Statements must be finalized first: sqlite3_close refuses to close a connection that still
    // has some.
    for (const auto& [sql, stmt] : statements_) {
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db_);
}

// Takes no lock itself. The caller either holds mutex_, as awardPoints does, or is still the only
// user of the connection, as in open(). Result rows are discarded.
bool SqliteStorage::exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

StoreResult SqliteStorage::createUser(const UserRecord& user) {
    std::lock_guard lock(mutex_);
    Statement s(db_, statements_,
                "INSERT INTO users (name, password_hash, email, mobile, open_id) "
                "VALUES (?, ?, ?, ?, ?)",
                {user.name, user.passwordHash, user.email, user.mobile, user.openId});
    const int rc = s.step();
    if (rc == SQLITE_DONE) {
        return StoreResult::Ok;
    }
    // step() reports just the general constraint error, so the extended code is needed to tell a
    // taken name from other failures. It is read while the statement is still alive, before the
    // reset. With the case-folding index in place, "ann" after "Ann" also gives Exists.
    return sqlite3_extended_errcode(db_) == SQLITE_CONSTRAINT_UNIQUE ? StoreResult::Exists
                                                                     : StoreResult::Failed;
}

// Shared by the four lookups below. `where` becomes part of the SQL and must be a fixed clause
// with one placeholder; the searched value is bound, from `text` when that is not null and
// otherwise from `number`. No match returns nullopt with failed false, a database error returns
// nullopt with failed true.
std::optional<UserRecord> SqliteStorage::findUser(const char* where, const std::string* text,
                                                  std::int64_t number, bool& failed) {
    std::lock_guard lock(mutex_);
    const std::string sql = std::string(kUserColumns) + where;
    // Statement cannot be copied; this works because both branches construct the result directly
    // in s.
    Statement s = text != nullptr ? Statement(db_, statements_, sql.c_str(), {*text})
                                  : Statement(db_, statements_, sql.c_str(), {number});
    const int rc = s.step();
    failed = rc != SQLITE_ROW && rc != SQLITE_DONE;
    if (rc != SQLITE_ROW) {
        return std::nullopt;
    }
    UserRecord user;
    user.id = s.integer(0);
    user.name = s.text(1);
    user.passwordHash = s.text(2);
    user.email = s.text(3);
    user.mobile = s.text(4);
    user.openId = s.text(5);
    user.score = s.integer(6);
    user.signCount = s.integer(7);
    return user;
}

// Compares the name exactly, including case, unlike the folded unique index.
std::optional<UserRecord> SqliteStorage::findUserByName(const std::string& name, bool& failed) {
    return findUser("WHERE name = ?", &name, 0, failed);
}
std::optional<UserRecord> SqliteStorage::findUserById(std::int64_t id, bool& failed) {
    return findUser("WHERE id = ?", nullptr, id, failed);
}
// The extra condition keeps an empty id from matching accounts that have none, and it lets SQLite
// use the partial index, which covers non-empty ids only. The lookup by mobile does the same.
std::optional<UserRecord> SqliteStorage::findUserByOpenId(const std::string& openId, bool& failed) {
    return findUser("WHERE open_id = ? AND open_id <> ''", &openId, 0, failed);
}
std::optional<UserRecord> SqliteStorage::findUserByMobile(const std::string& mobile, bool& failed) {
    return findUser("WHERE mobile = ? AND mobile <> ''", &mobile, 0, failed);
}

bool SqliteStorage::setPasswordHash(std::int64_t userId, const std::string& hash) {
    std::lock_guard lock(mutex_);
    Statement s(db_, statements_, "UPDATE users SET password_hash = ? WHERE id = ?",
                {hash, userId});
    // An UPDATE that matches no row still succeeds, so the change count is what reveals an unknown
    // id. A row set to the value it already had counts as changed.
    return s.run() && sqlite3_changes(db_) == 1;
}

bool SqliteStorage::setMobile(std::int64_t userId, const std::string& mobile) {
    std::lock_guard lock(mutex_);
    Statement s(db_, statements_, "UPDATE users SET mobile = ? WHERE id = ?", {mobile, userId});
    return s.run() && sqlite3_changes(db_) == 1;
}

bool SqliteStorage::setOpenId(std::int64_t userId, const std::string& openId) {
    std::lock_guard lock(mutex_);
    Statement s(db_, statements_, "UPDATE users SET open_id = ? WHERE id = ?", {openId, userId});
    return s.run() && sqlite3_changes(db_) == 1;
}

// Records the award and adds its points in one transaction, so neither can be stored without the
// other. A repeated rule and key for the same user gives GivenBefore and leaves the score alone.
AwardResult SqliteStorage::awardPoints(std::int64_t userId, const std::string& rule,
                                       const std::string& key, int points, bool signIn) {
    std::lock_guard lock(mutex_);
    // IMMEDIATE takes the write lock at the start, so waiting for another writer happens here and
    // not halfway through.
    if (!exec("BEGIN IMMEDIATE")) {
        return AwardResult::Failed;
    }
    AwardResult result = AwardResult::Failed;
    {
        Statement insert(db_, statements_,
                         "INSERT OR IGNORE INTO awards (user_id, rule, award_key, points) "
                         "VALUES (?, ?, ?, ?)",
                         {userId, rule, key, std::int64_t{points}});
        if (insert.run()) {
            // OR IGNORE turns a duplicate key into success with zero changes. An unknown user is
            // not ignored: the foreign key makes the insert fail, and the result stays Failed.
            if (sqlite3_changes(db_) == 0) {
                result = AwardResult::GivenBefore;
            } else {
                Statement update(db_, statements_,
                                 "UPDATE users SET score = score + ?, "
                                 "sign_count = sign_count + ? WHERE id = ?",
                                 {std::int64_t{points}, std::int64_t{signIn ? 1 : 0}, userId});
                if (update.run() && sqlite3_changes(db_) == 1) {
                    result = AwardResult::Awarded;
                }
            }
        }
    }
    // The block above has ended, so its statements are reset before the COMMIT. A failed COMMIT is
    // rolled back, or the transaction would stay open and the next BEGIN would fail.
    if (result == AwardResult::Failed || !exec("COMMIT")) {
        exec("ROLLBACK");
        return AwardResult::Failed;
    }
    return result;
}

// Fails when the hash is already stored or the user does not exist.
bool SqliteStorage::addToken(std::int64_t userId, const std::string& tokenHash,
                             std::int64_t expiresAt) {
    std::lock_guard lock(mutex_);
    Statement s(db_, statements_,
                "INSERT INTO tokens (token_hash, user_id, expires_at) VALUES (?, ?, ?)",
                {tokenHash, userId, expiresAt});
    return s.run();
}

// Returns the token's user and may extend its life. nullopt stands for an unknown token, an
// expired one (expires_at equal to now counts as expired) and a database error alike.
std::optional<std::int64_t> SqliteStorage::useToken(const std::string& tokenHash, std::int64_t now,
                                                    std::int64_t newExpiry) {
    std::lock_guard lock(mutex_);
    std::int64_t userId = 0;
    {
        Statement s(
            db_, statements_,
            "SELECT user_id, expires_at FROM tokens WHERE token_hash = ? AND expires_at > ?",
            {tokenHash, now});
        if (s.step() != SQLITE_ROW) {
            return std::nullopt;
        }
        userId = s.integer(0);
        // Refreshed at most once an hour: every other use stays a read, not a synced write.
        if (newExpiry - s.integer(1) < kTokenRefreshSeconds) {
            return userId;
        }
    }
    Statement touch(db_, statements_, "UPDATE tokens SET expires_at = ? WHERE token_hash = ?",
                    {newExpiry, tokenHash});
    touch.run();  // a missed refresh only shortens the token's life
    return userId;
}

// True means the statement ran, even if there was no such token.
bool SqliteStorage::revokeToken(const std::string& tokenHash) {
    std::lock_guard lock(mutex_);
    Statement s(db_, statements_, "DELETE FROM tokens WHERE token_hash = ?", {tokenHash});
    return s.run();
}

// Removes the user's tokens except the one whose hash is keepHash; if none matches it, all of them
// go.
bool SqliteStorage::revokeTokensOf(std::int64_t userId, const std::string& keepHash) {
    std::lock_guard lock(mutex_);
    Statement s(db_, statements_, "DELETE FROM tokens WHERE user_id = ? AND token_hash <> ?",
                {userId, keepHash});
    return s.run();
}

// wrong_tries and used are left to their defaults of 0. A ticket that already exists makes this
// fail instead of replacing the older code.
bool SqliteStorage::saveSmsCode(const SmsCodeRecord& code) {
    std::lock_guard lock(mutex_);
    Statement s(db_, statements_,
                "INSERT INTO sms_codes (ticket, user_id, mobile, purpose, code, expires_at) "
                "VALUES (?, ?, ?, ?, ?, ?)",
                {code.ticket, code.userId, code.mobile, code.purpose, code.code, code.expiresAt});
    return s.run();
}

// Returns used, expired and exhausted codes as well; judging these fields is up to the caller.
std::optional<SmsCodeRecord> SqliteStorage::findSmsCode(const std::string& ticket, bool& failed) {
    std::lock_guard lock(mutex_);
    Statement s(db_, statements_,
                "SELECT ticket, user_id, mobile, purpose, code, expires_at, wrong_tries, used "
                "FROM sms_codes WHERE ticket = ?",
                {ticket});
    const int rc = s.step();
    failed = rc != SQLITE_ROW && rc != SQLITE_DONE;
    if (rc != SQLITE_ROW) {
        return std::nullopt;
    }
    SmsCodeRecord code;
    code.ticket = s.text(0);
    code.userId = s.integer(1);
    code.mobile = s.text(2);
    code.purpose = s.text(3);
    code.code = s.text(4);
    code.expiresAt = s.integer(5);
    code.wrongTries = static_cast<int>(s.integer(6));
    code.used = s.integer(7) != 0;
    return code;
}

// Tests the limit and counts the try in one UPDATE, so parallel requests cannot both take the last
// one. With maxTries 3, the counts 0, 1 and 2 pass and the fourth call gets false. It never sees
// the code entered, so a try is spent whether that is right or wrong. False with failed unset
// means an unknown, used or exhausted ticket.
bool SqliteStorage::takeCodeTry(const std::string& ticket, int maxTries, bool& failed) {
    std::lock_guard lock(mutex_);
    Statement s(db_, statements_,
                "UPDATE sms_codes SET wrong_tries = wrong_tries + 1 "
                "WHERE ticket = ? AND used = 0 AND wrong_tries < ?",
                {ticket, std::int64_t{maxTries}});
    failed = !s.run();
    return !failed && sqlite3_changes(db_) == 1;
}

// The condition used = 0 lets only one of several simultaneous callers get true.
bool SqliteStorage::markCodeUsed(const std::string& ticket, bool& failed) {
    std::lock_guard lock(mutex_);
    Statement s(db_, statements_, "UPDATE sms_codes SET used = 1 WHERE ticket = ? AND used = 0",
                {ticket});
    failed = !s.run();
    return !failed && sqlite3_changes(db_) == 1;
}

// Saving the same paper again changes nothing and still returns true.
bool SqliteStorage::saveTested(std::int64_t userId, std::int64_t testId) {
    std::lock_guard lock(mutex_);
    Statement s(db_, statements_, "INSERT OR IGNORE INTO tested (user_id, test_id) VALUES (?, ?)",
                {userId, testId});
    return s.run();
}

std::optional<std::set<std::int64_t>> SqliteStorage::testedPapers(std::int64_t userId) {
    std::lock_guard lock(mutex_);
    Statement s(db_, statements_, "SELECT test_id FROM tested WHERE user_id = ?", {userId});
    std::set<std::int64_t> ids;
    int rc = 0;
    while ((rc = s.step()) == SQLITE_ROW) {
        ids.insert(s.integer(0));
    }
    // The loop also ends on an error, and a partial set must not pass for the full one. A user
    // without tested papers gets an empty set, not nullopt.
    if (rc != SQLITE_DONE) {
        return std::nullopt;
    }
    return ids;
}

bool SqliteStorage::addFeedback(const std::string& phone, const std::string& content,
                                const std::string& product, std::int64_t at) {
    std::lock_guard lock(mutex_);
    Statement s(db_, statements_,
                "INSERT INTO feedback (phone, content, product, created_at) VALUES (?, ?, ?, ?)",
                {phone, content, product, at});
    return s.run();
}

// Drops outdated events of the key, loads the rest, tests them against the windows if `check` is
// set, and stores the new event if it fits and `record` is set. Without `check` the answer is true
// unless the database fails, which gives nullopt.
std::optional<bool> SqliteStorage::countEvent(const std::string& key, std::int64_t nowMs,
                                              const std::vector<CounterWindow>& windows, bool check,
                                              bool record) {
    std::lock_guard lock(mutex_);
    {
        // Events as old as the longest window are deleted for good: with a window of 3600000 ms
        // and nowMs 10000000, those at 6400000 or earlier go. Calls for one key should therefore
        // pass the same windows, since a shorter set would erase events a longer one still counts.
        Statement prune(db_, statements_,
                        "DELETE FROM counter_events WHERE counter = ? AND at_ms <= ?",
                        {key, nowMs - LongestCounterWindow(windows)});
        if (!prune.run()) {
            return std::nullopt;
        }
    }
    std::vector<std::int64_t> events;
    {
        Statement read(db_, statements_, "SELECT at_ms FROM counter_events WHERE counter = ?",
                       {key});
        int rc = 0;
        while ((rc = read.step()) == SQLITE_ROW) {
            events.push_back(read.integer(0));
        }
        if (rc != SQLITE_DONE) {
            return std::nullopt;
        }
    }
    const bool fits = !check || FitsCounterWindows(events, nowMs, windows);
    // A refused event is not recorded, so repeated refusals do not prolong the block.
    if (fits && record) {
        Statement add(db_, statements_, "INSERT INTO counter_events (counter, at_ms) VALUES (?, ?)",
                      {key, nowMs});
        if (!add.run()) {
            return std::nullopt;
        }
    }
    return fits;
}

// The subquery picks a single rowid, so just one event goes even when several share the latest
// time. With no events nothing is deleted and the result is still true.
bool SqliteStorage::dropLatestEvent(const std::string& key) {
    std::lock_guard lock(mutex_);
    Statement s(db_, statements_,
                "DELETE FROM counter_events WHERE rowid = (SELECT rowid FROM counter_events "
                "WHERE counter = ? ORDER BY at_ms DESC LIMIT 1)",
                {key});
    return s.run();
}

// A database error looks the same as no kept answer: both give nullopt.
std::optional<std::string> SqliteStorage::keptAnswer(const std::string& key, std::int64_t sinceMs) {
    std::lock_guard lock(mutex_);
    Statement s(db_, statements_, "SELECT body FROM kept_answers WHERE request = ? AND at_ms >= ?",
                {key, sinceMs});
    if (s.step() != SQLITE_ROW) {
        return std::nullopt;
    }
    return s.text(0);
}

// Replaces an earlier answer to the same request, then clears out old ones of all requests. False
// may also mean that the answer was stored and only the clearing failed.
bool SqliteStorage::keepAnswer(const std::string& key, const std::string& body,
                               const std::string& account, std::int64_t atMs,
                               std::int64_t dropBeforeMs) {
    std::lock_guard lock(mutex_);
    Statement keep(db_, statements_,
                   "INSERT OR REPLACE INTO kept_answers (request, body, account, at_ms) "
                   "VALUES (?, ?, ?, ?)",
                   {key, body, account, atMs});
    Statement drop(db_, statements_, "DELETE FROM kept_answers WHERE at_ms < ?", {dropBeforeMs});
    return keep.run() && drop.run();
}

// When the table has no more than `most` rows, the subquery yields NULL, the comparison holds for
// no row and nothing is deleted.
bool SqliteStorage::trimAnswers(std::size_t most) {
    std::lock_guard lock(mutex_);
    Statement s(db_, statements_,
                "DELETE FROM kept_answers WHERE at_ms < (SELECT at_ms FROM kept_answers "
                "ORDER BY at_ms DESC LIMIT 1 OFFSET ?)",
                {static_cast<std::int64_t>(most)});
    return s.run();
}

bool SqliteStorage::forgetAnswersOf(const std::string& account) {
    std::lock_guard lock(mutex_);
    Statement s(db_, statements_, "DELETE FROM kept_answers WHERE account = ?", {account});
    return s.run();
}
