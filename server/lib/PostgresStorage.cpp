/*
 * Keeps accounts, points, tokens, SMS codes, feedback, event counters and kept answers in
 * PostgreSQL over one libpq connection. open() connects and creates the tables; later calls lock
 * mutex_, hand SQL with bound parameters to run() and read the Result, so the threads of this
 * process take turns on the connection. Other processes may use the same database, so rules that
 * must hold between them rest on unique keys, conditional updates or a locked transaction, not on
 * mutex_.
 */
#include "server/lib/PostgresStorage.h"

#include <cstdlib>
#include <cstring>
#include <vector>

// One statement's outcome, freed with it.
class PostgresStorage::Result {
  public:
    explicit Result(PGresult* result) : result_(result) {}
    ~Result() { PQclear(result_); }
    Result(Result&& other) noexcept : result_(other.result_) { other.result_ = nullptr; }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    Result& operator=(Result&&) = delete;

    bool ok() const {
        const ExecStatusType status = PQresultStatus(result_);
        return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    }
    // The SQLSTATE of a failure ("23505": a unique key taken).
    std::string state() const {
        const char* code = PQresultErrorField(result_, PG_DIAG_SQLSTATE);
        return code == nullptr ? std::string() : code;
    }
    // A failed statement gives 0 here and in changed(), so a caller that tests for exactly 1 sees
    // a failure as no match unless it also asks ok().
    int rows() const { return ok() ? PQntuples(result_) : 0; }
    long changed() const { return ok() ? std::strtol(PQcmdTuples(result_), nullptr, 10) : 0; }
    std::string text(int row, int column) const {
        return std::string(PQgetvalue(result_, row, column),
                           static_cast<std::size_t>(PQgetlength(result_, row, column)));
    }
    std::int64_t integer(int row, int column) const {
        return std::strtoll(PQgetvalue(result_, row, column), nullptr, 10);
    }

  private:
    PGresult* result_;
};

namespace {

// Made once, under a lock that other processes starting at the same time wait for.
constexpr const char* kSchema = R"sql(
SELECT pg_advisory_xact_lock(7461);
CREATE TABLE IF NOT EXISTS users (
  id BIGSERIAL PRIMARY KEY,
  name TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL,
  email TEXT NOT NULL DEFAULT '',
  mobile TEXT NOT NULL DEFAULT '',
  open_id TEXT NOT NULL DEFAULT '',
  score BIGINT NOT NULL DEFAULT 0,
  sign_count BIGINT NOT NULL DEFAULT 0,
  created_at BIGINT NOT NULL DEFAULT extract(epoch FROM now())::BIGINT);
CREATE UNIQUE INDEX IF NOT EXISTS users_name_folded ON users (lower(name));
CREATE INDEX IF NOT EXISTS users_mobile ON users (mobile) WHERE mobile <> '';
CREATE INDEX IF NOT EXISTS users_open_id ON users (open_id) WHERE open_id <> '';
CREATE TABLE IF NOT EXISTS awards (
  user_id BIGINT NOT NULL REFERENCES users (id),
  rule TEXT NOT NULL,
  award_key TEXT NOT NULL,
  points INTEGER NOT NULL,
  PRIMARY KEY (user_id, rule, award_key));
CREATE TABLE IF NOT EXISTS tokens (
  token_hash TEXT PRIMARY KEY,
  user_id BIGINT NOT NULL REFERENCES users (id),
  expires_at BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS sms_codes (
  ticket TEXT PRIMARY KEY,
  user_id BIGINT NOT NULL,
  mobile TEXT NOT NULL,
  purpose TEXT NOT NULL,
  code TEXT NOT NULL,
  expires_at BIGINT NOT NULL,
  wrong_tries INTEGER NOT NULL DEFAULT 0,
  used INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS tested (
  user_id BIGINT NOT NULL,
  test_id BIGINT NOT NULL,
  PRIMARY KEY (user_id, test_id));
CREATE TABLE IF NOT EXISTS feedback (
  id BIGSERIAL PRIMARY KEY,
  phone TEXT NOT NULL,
  content TEXT NOT NULL,
  product TEXT NOT NULL,
  created_at BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS counter_events (
  id BIGSERIAL PRIMARY KEY,
  counter TEXT NOT NULL,
  at_ms BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS counter_events_by_counter ON counter_events (counter, at_ms);
CREATE TABLE IF NOT EXISTS kept_answers (
  request TEXT PRIMARY KEY,
  body TEXT NOT NULL,
  account TEXT NOT NULL,
  at_ms BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS kept_answers_by_time ON kept_answers (at_ms);
CREATE INDEX IF NOT EXISTS kept_answers_by_account ON kept_answers (account) WHERE account <> '';
)sql";

// Smallest gain in expiry worth a write, in the unit of expires_at. With a stored expiry of 10000,
// a new one of 13599 gains 3599 and changes nothing, while 13600 gains 3600 and is written.
constexpr std::int64_t kTokenRefreshSeconds = 3600;

// findUser() reads these columns by position, so the order here and the indexes there must change
// together. The trailing space lets the WHERE clause be appended directly.
constexpr const char* kUserColumns =
    "SELECT id, name, password_hash, email, mobile, open_id, score, sign_count FROM users ";

}  // namespace

std::unique_ptr<PostgresStorage> PostgresStorage::open(const std::string& conninfo,
                                                       std::string& error) {
    PGconn* conn = PQconnectdb(conninfo.c_str());
    if (conn == nullptr || PQstatus(conn) != CONNECTION_OK) {
        error = conn == nullptr ? "out of memory" : PQerrorMessage(conn);
        PQfinish(conn);
        return nullptr;
    }
    // The storage owns the connection from here on, so the failure return below closes it through
    // the destructor.
    std::unique_ptr<PostgresStorage> storage(new PostgresStorage(conn));
    // Several statements in one text run as one transaction (the simple query protocol).
    Result schema(PQexec(conn, kSchema));
    // PQexec() stops at the first failing statement and returns the last result, so this one check
    // covers the whole script.
    if (!schema.ok()) {
        error = PQerrorMessage(conn);
        return nullptr;
    }
    return storage;
}

PostgresStorage::~PostgresStorage() {
    PQfinish(conn_);
}

// Callers hold mutex_, since two threads must not use a libpq connection at once. Outside an
// explicit BEGIN each statement commits by itself.
PostgresStorage::Result PostgresStorage::run(const char* sql, std::initializer_list<Param> params) {
    // A connection the server dropped (a restart, a network break) is made anew once.
    if (PQstatus(conn_) != CONNECTION_OK) {
        // A break that shows up only while a statement runs makes that statement fail; it is not
        // sent again, and the next call reconnects here.
        PQreset(conn_);
    }
    std::vector<std::string> texts;
    texts.reserve(params.size());
    for (const Param& p : params) {
        texts.push_back(std::holds_alternative<std::int64_t>(p)
                            ? std::to_string(std::get<std::int64_t>(p))
                            : std::get<std::string>(p));
    }
    std::vector<const char*> values;
    std::vector<int> lengths;
    // Pointers are taken only once texts is complete: growing the vector could move the strings
    // and leave earlier pointers dangling.
    for (const std::string& t : texts) {
        values.push_back(t.c_str());
        lengths.push_back(static_cast<int>(t.size()));
    }
    return Result(PQexecParams(conn_, sql, static_cast<int>(values.size()), nullptr, values.data(),
                               lengths.data(), nullptr, 0));
}

StoreResult PostgresStorage::createUser(const UserRecord& user) {
    std::lock_guard lock(mutex_);
    const Result r =
        run("INSERT INTO users (name, password_hash, email, mobile, open_id) "
            "VALUES ($1, $2, $3, $4, $5)",
            {user.name, user.passwordHash, user.email, user.mobile, user.openId});
    if (r.ok()) {
        return StoreResult::Ok;
    }
    // The insert itself is the check for a taken name, so no earlier lookup can race with it. With
    // "Anna" stored, "anna" gives Exists too, because the index on lower(name) sees them as equal.
    return r.state() == "23505" ? StoreResult::Exists : StoreResult::Failed;
}

// The callers pass `where` as fixed text and the value is bound as $1. `failed` tells a database
// error from an absent account.
std::optional<UserRecord> PostgresStorage::findUser(const char* where, const Param& value,
                                                    bool& failed) {
    std::lock_guard lock(mutex_);
    const std::string sql = std::string(kUserColumns) + where;
    const Result r = run(sql.c_str(), {value});
    failed = !r.ok();
    // Mobile numbers and open ids are not unique in the table: two accounts sharing one give 2
    // rows and therefore no user, with `failed` false.
    if (r.rows() != 1) {
        return std::nullopt;
    }
    UserRecord user;
    user.id = r.integer(0, 0);
    user.name = r.text(0, 1);
    user.passwordHash = r.text(0, 2);
    user.email = r.text(0, 3);
    user.mobile = r.text(0, 4);
    user.openId = r.text(0, 5);
    user.score = r.integer(0, 6);
    user.signCount = r.integer(0, 7);
    return user;
}

std::optional<UserRecord> PostgresStorage::findUserByName(const std::string& name, bool& failed) {
    return findUser("WHERE name = $1", name, failed);
}
std::optional<UserRecord> PostgresStorage::findUserById(std::int64_t id, bool& failed) {
    return findUser("WHERE id = $1", id, failed);
}
// The second condition repeats the predicate of the partial index on open_id, which lets the
// planner use that index. findUserByMobile() does the same for mobile.
std::optional<UserRecord> PostgresStorage::findUserByOpenId(const std::string& openId,
                                                            bool& failed) {
    return findUser("WHERE open_id = $1 AND open_id <> ''", openId, failed);
}
std::optional<UserRecord> PostgresStorage::findUserByMobile(const std::string& mobile,
                                                            bool& failed) {
    return findUser("WHERE mobile = $1 AND mobile <> ''", mobile, failed);
}

// PostgreSQL counts a matched row even when its value stays the same, so false means an unknown id
// or a failed statement.
bool PostgresStorage::setPasswordHash(std::int64_t userId, const std::string& hash) {
    std::lock_guard lock(mutex_);
    return run("UPDATE users SET password_hash = $1 WHERE id = $2", {hash, userId}).changed() == 1;
}

bool PostgresStorage::setMobile(std::int64_t userId, const std::string& mobile) {
    std::lock_guard lock(mutex_);
    return run("UPDATE users SET mobile = $1 WHERE id = $2", {mobile, userId}).changed() == 1;
}

bool PostgresStorage::setOpenId(std::int64_t userId, const std::string& openId) {
    std::lock_guard lock(mutex_);
    return run("UPDATE users SET open_id = $1 WHERE id = $2", {openId, userId}).changed() == 1;
}

// Gives points once per user, rule and key. The first call inserts the award row, whose returned
// user id selects the account to update: score 10 plus 5 points becomes 15. A repeat conflicts
// with the primary key, returns no id and leaves 15. An unknown user breaks the foreign key and
// gives Failed.
AwardResult PostgresStorage::awardPoints(std::int64_t userId, const std::string& rule,
                                         const std::string& key, int points, bool signIn) {
    std::lock_guard lock(mutex_);
    // One statement: the award row and the total change together or not at all, and the
    // row's key decides between two processes awarding at once.
    const Result r =
        run("WITH awarded AS (INSERT INTO awards (user_id, rule, award_key, points) "
            "VALUES ($1, $2, $3, $4) ON CONFLICT DO NOTHING RETURNING user_id) "
            "UPDATE users SET score = score + $4, sign_count = sign_count + $5 "
            "WHERE id = (SELECT user_id FROM awarded)",
            {userId, rule, key, std::int64_t{points}, std::int64_t{signIn ? 1 : 0}});
    if (!r.ok()) {
        return AwardResult::Failed;
    }
    return r.changed() == 1 ? AwardResult::Awarded : AwardResult::GivenBefore;
}

bool PostgresStorage::addToken(std::int64_t userId, const std::string& tokenHash,
                               std::int64_t expiresAt) {
    std::lock_guard lock(mutex_);
    return run("INSERT INTO tokens (token_hash, user_id, expires_at) VALUES ($1, $2, $3)",
               {tokenHash, userId, expiresAt})
        .ok();
}

// A token whose expiry equals `now` is already refused. An unknown token, an expired one and a
// database error all give nullopt.
std::optional<std::int64_t> PostgresStorage::useToken(const std::string& tokenHash,
                                                      std::int64_t now, std::int64_t newExpiry) {
    std::lock_guard lock(mutex_);
    const Result r =
        run("SELECT user_id, expires_at FROM tokens WHERE token_hash = $1 AND expires_at > $2",
            {tokenHash, now});
    if (r.rows() != 1) {
        return std::nullopt;
    }
    const std::int64_t userId = r.integer(0, 0);
    // Refreshed at most once an hour: every other use stays a read.
    if (newExpiry - r.integer(0, 1) >= kTokenRefreshSeconds) {
        // The outcome is not checked: if this write fails, the token keeps its old expiry and the
        // present use still counts.
        run("UPDATE tokens SET expires_at = $1 WHERE token_hash = $2", {newExpiry, tokenHash});
    }
    return userId;
}

bool PostgresStorage::revokeToken(const std::string& tokenHash) {
    std::lock_guard lock(mutex_);
    return run("DELETE FROM tokens WHERE token_hash = $1", {tokenHash}).ok();
}

bool PostgresStorage::revokeTokensOf(std::int64_t userId, const std::string& keepHash) {
    std::lock_guard lock(mutex_);
    return run("DELETE FROM tokens WHERE user_id = $1 AND token_hash <> $2", {userId, keepHash})
        .ok();
}

// wrong_tries and used start at their default of 0. A ticket already in the table gives false and
// keeps its stored code.
bool PostgresStorage::saveSmsCode(const SmsCodeRecord& code) {
    std::lock_guard lock(mutex_);
    return run("INSERT INTO sms_codes (ticket, user_id, mobile, purpose, code, expires_at) "
               "VALUES ($1, $2, $3, $4, $5, $6)",
               {code.ticket, code.userId, code.mobile, code.purpose, code.code, code.expiresAt})
        .ok();
}

std::optional<SmsCodeRecord> PostgresStorage::findSmsCode(const std::string& ticket, bool& failed) {
    std::lock_guard lock(mutex_);
    const Result r =
        run("SELECT ticket, user_id, mobile, purpose, code, expires_at, wrong_tries, used "
            "FROM sms_codes WHERE ticket = $1",
            {ticket});
    failed = !r.ok();
    if (r.rows() != 1) {
        return std::nullopt;
    }
    SmsCodeRecord code;
    code.ticket = r.text(0, 0);
    code.userId = r.integer(0, 1);
    code.mobile = r.text(0, 2);
    code.purpose = r.text(0, 3);
    code.code = r.text(0, 4);
    code.expiresAt = r.integer(0, 5);
    code.wrongTries = static_cast<int>(r.integer(0, 6));
    code.used = r.integer(0, 7) != 0;
    return code;
}

// Test and increment are one UPDATE, so parallel tries cannot pass the limit: with maxTries 3 the
// count goes from 0 to 3 and a fourth call changes no row. False without `failed` means the ticket
// is unknown, used or out of tries.
bool PostgresStorage::takeCodeTry(const std::string& ticket, int maxTries, bool& failed) {
    std::lock_guard lock(mutex_);
    const Result r =
        run("UPDATE sms_codes SET wrong_tries = wrong_tries + 1 "
            "WHERE ticket = $1 AND used = 0 AND wrong_tries < $2",
            {ticket, std::int64_t{maxTries}});
    failed = !r.ok();
    return r.changed() == 1;
}

// The condition used = 0 lets just one of two simultaneous callers change the row; the other gets
// false with `failed` unset, so a code is spent once.
bool PostgresStorage::markCodeUsed(const std::string& ticket, bool& failed) {
    std::lock_guard lock(mutex_);
    const Result r = run("UPDATE sms_codes SET used = 1 WHERE ticket = $1 AND used = 0", {ticket});
    failed = !r.ok();
    return r.changed() == 1;
}

bool PostgresStorage::saveTested(std::int64_t userId, std::int64_t testId) {
    std::lock_guard lock(mutex_);
    return run("INSERT INTO tested (user_id, test_id) VALUES ($1, $2) ON CONFLICT DO NOTHING",
               {userId, testId})
        .ok();
}

std::optional<std::set<std::int64_t>> PostgresStorage::testedPapers(std::int64_t userId) {
    std::lock_guard lock(mutex_);
    const Result r = run("SELECT test_id FROM tested WHERE user_id = $1", {userId});
    if (!r.ok()) {
        return std::nullopt;
    }
    std::set<std::int64_t> ids;
    for (int row = 0; row < r.rows(); ++row) {
        ids.insert(r.integer(row, 0));
    }
    return ids;
}

bool PostgresStorage::addFeedback(const std::string& phone, const std::string& content,
                                  const std::string& product, std::int64_t at) {
    std::lock_guard lock(mutex_);
    return run("INSERT INTO feedback (phone, content, product, created_at) "
               "VALUES ($1, $2, $3, $4)",
               {phone, content, product, at})
        .ok();
}

// Tests the stored events against the windows if `check` is set, and adds the new one if it fits
// and `record` is set. The new event is not in the list during the test. nullopt means a database
// failure, false that the event did not fit.
std::optional<bool> PostgresStorage::countEvent(const std::string& key, std::int64_t nowMs,
                                                const std::vector<CounterWindow>& windows,
                                                bool check, bool record) {
    std::lock_guard lock(mutex_);
    // One transaction, holding a lock on the counter's name: two processes counting the
    // same key take turns, so both cannot pass a check that only one may.
    if (!run("BEGIN", {}).ok()) {
        return std::nullopt;
    }
    // Ending the transaction also releases the lock. After a lost connection run() reconnects
    // first, and ROLLBACK outside a transaction only draws a warning.
    const auto fail = [this]() -> std::optional<bool> {
        run("ROLLBACK", {});
        return std::nullopt;
    };
    // The lock is a statement of its own, so under PostgreSQL's default isolation the later ones
    // see what the previous holder committed. If the longest window is 60000 and nowMs is 100000,
    // events up to and including 40000 are deleted.
    if (!run("SELECT pg_advisory_xact_lock(hashtext($1))", {key}).ok() ||
        !run("DELETE FROM counter_events WHERE counter = $1 AND at_ms <= $2",
             {key, nowMs - LongestCounterWindow(windows)})
             .ok()) {
        return fail();
    }
    const Result read = run("SELECT at_ms FROM counter_events WHERE counter = $1", {key});
    if (!read.ok()) {
        return fail();
    }
    std::vector<std::int64_t> events;
    for (int row = 0; row < read.rows(); ++row) {
        events.push_back(read.integer(row, 0));
    }
    const bool fits = !check || FitsCounterWindows(events, nowMs, windows);
    if (fits && record &&
        !run("INSERT INTO counter_events (counter, at_ms) VALUES ($1, $2)", {key, nowMs}).ok()) {
        return fail();
    }
    // An event that does not fit commits as well, which keeps the deletions and releases the lock.
    if (!run("COMMIT", {}).ok()) {
        return fail();
    }
    return fits;
}

// The id breaks ties between events of the same millisecond. Having no event to drop still
// succeeds.
bool PostgresStorage::dropLatestEvent(const std::string& key) {
    std::lock_guard lock(mutex_);
    return run("DELETE FROM counter_events WHERE id = (SELECT id FROM counter_events "
               "WHERE counter = $1 ORDER BY at_ms DESC, id DESC LIMIT 1)",
               {key})
        .ok();
}

// An answer kept exactly at sinceMs still counts. A database error looks the same as a miss.
std::optional<std::string> PostgresStorage::keptAnswer(const std::string& key,
                                                       std::int64_t sinceMs) {
    std::lock_guard lock(mutex_);
    const Result r =
        run("SELECT body FROM kept_answers WHERE request = $1 AND at_ms >= $2", {key, sinceMs});
    if (r.rows() != 1) {
        return std::nullopt;
    }
    return r.text(0, 0);
}

bool PostgresStorage::keepAnswer(const std::string& key, const std::string& body,
                                 const std::string& account, std::int64_t atMs,
                                 std::int64_t dropBeforeMs) {
    std::lock_guard lock(mutex_);
    const bool kept =
        run("INSERT INTO kept_answers (request, body, account, at_ms) VALUES ($1, $2, $3, $4) "
            "ON CONFLICT (request) DO UPDATE SET body = EXCLUDED.body, "
            "account = EXCLUDED.account, at_ms = EXCLUDED.at_ms",
            {key, body, account, atMs})
            .ok();
    // The cleanup stands before the && so that it runs even if the insert failed; true needs both.
    // The two statements commit separately.
    return run("DELETE FROM kept_answers WHERE at_ms < $1", {dropBeforeMs}).ok() && kept;
}

// When the table holds `most` rows or fewer, the subquery finds no row, the comparison is with
// NULL and nothing is deleted.
bool PostgresStorage::trimAnswers(std::size_t most) {
    std::lock_guard lock(mutex_);
    return run("DELETE FROM kept_answers WHERE at_ms < (SELECT at_ms FROM kept_answers "
               "ORDER BY at_ms DESC LIMIT 1 OFFSET $1)",
               {static_cast<std::int64_t>(most)})
        .ok();
}

// Succeeds also when the account has no kept answers.
bool PostgresStorage::forgetAnswersOf(const std::string& account) {
    std::lock_guard lock(mutex_);
    return run("DELETE FROM kept_answers WHERE account = $1", {account}).ok();
}
