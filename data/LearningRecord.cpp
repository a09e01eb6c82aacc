/*
 * Writes study events into one table of a SQLite file and answers questions about them with
 * queries. An opened record holds one prepared insert that add() binds anew for each event, while
 * a reader prepares its own query for the length of the call. open() moves a damaged file away and
 * starts over, but leaves the file in place when it fails for another reason. The functions at the
 * end keep a single record for the profile in use and connect it to the study hub;
 * ReleaseLearningRecord() has to run before GetLearningRecord() can open another profile's file.
 */
#include "data/LearningRecord.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>

#include "data/StudyEvents.h"
#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"

namespace {

// The id breaks ties between events of the same second. One index serves reads by kind and time,
// the other reads by time alone. IF NOT EXISTS leaves a table that is already there as it is, so a
// column added here would not reach existing files.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS events ("
    " id INTEGER PRIMARY KEY,"
    " at INTEGER NOT NULL,"
    " kind INTEGER NOT NULL,"
    " place INTEGER NOT NULL,"
    " book TEXT NOT NULL,"
    " up INTEGER NOT NULL,"
    " unit INTEGER NOT NULL,"
    " item TEXT NOT NULL,"
    " right INTEGER NOT NULL,"
    " millis INTEGER NOT NULL,"
    " score INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS events_kind_at ON events (kind, at);"
    "CREATE INDEX IF NOT EXISTS events_at ON events (at);";

// The order is shared: add() binds these as parameters 1 to 10 and readEvent() reads them as
// columns 0 to 9, so all three must change together.
constexpr const char* kColumns = "at, kind, place, book, up, unit, item, right, millis, score";

bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The low byte of an extended code is its primary code: 267, an extended corruption code, gives
// 267 & 0xff = 11, SQLITE_CORRUPT.
bool isDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// A prepared read, finalised with its scope; a query that cannot be prepared has no rows.
class Query {
  public:
    // A null db, as in a record that is not open, leaves the statement null; bind() then does
    // nothing and step() returns false.
    Query(sqlite3* db, const std::string& sql) {
        if (db != nullptr &&
            sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK) {
            engine::log("LearningRecord: query failed: %s", sqlite3_errmsg(db));
            sqlite3_finalize(stmt_);
            stmt_ = nullptr;
        }
    }
    ~Query() { sqlite3_finalize(stmt_); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& bind(int index, long long value) {
        if (stmt_ != nullptr) {
            sqlite3_bind_int64(stmt_, index, value);
        }
        return *this;
    }
    // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary may be passed.
    Query& bind(int index, const std::string& text) {
        if (stmt_ != nullptr) {
            sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT);
        }
        return *this;
    }
    // The end of the rows and an error both give false, and either ends a reading loop.
    bool step() { return stmt_ != nullptr && sqlite3_step(stmt_) == SQLITE_ROW; }
    long long integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    bool isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    std::string text(int column) const {
        const unsigned char* value = sqlite3_column_text(stmt_, column);
        if (value == nullptr) {
            return "";
        }
        return std::string(reinterpret_cast<const char*>(value),
                           static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
    }

  private:
    sqlite3_stmt* stmt_ = nullptr;
};

// A row of kColumns read from column 0 on; false for a kind or place this program does not
// know (a newer program's row, or damage), which the readers skip.
bool readEvent(const Query& query, StudyEvent* event) {
    // These bounds name the highest kind and place accepted. An enumerator added after them must
    // raise the bound, or its rows are written but skipped on reading.
    const long long kind = query.integer(1);
    const long long place = query.integer(2);
    if (kind < 0 || kind > static_cast<long long>(StudyKind::GameFinished) || place < 0 ||
        place > static_cast<long long>(StudyPlace::MoleGame)) {
        return false;
    }
    event->at = query.integer(0);
    event->kind = static_cast<StudyKind>(kind);
    event->place = static_cast<StudyPlace>(place);
    event->unit.bookKey = query.text(3);
    event->unit.up = query.integer(4) != 0;
    event->unit.unit = static_cast<int>(query.integer(5));
    event->item = query.text(6);
    event->right = query.integer(7) != 0;
    event->millis = static_cast<int>(query.integer(8));
    event->score = static_cast<int>(query.integer(9));
    return true;
}

std::vector<StudyEvent> readEvents(Query& query) {
    std::vector<StudyEvent> events;
    StudyEvent event;
    while (query.step()) {
        if (readEvent(query, &event)) {
            events.push_back(event);
        }
    }
    return events;
}

// The form must stay that of SQLite's date(), because wordsLearnedPerDay() compares the two as
// text.
std::string dayName(const std::tm& tm) {
    char buffer[16];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &tm);
    return buffer;
}

// Local midnight `offset` days from the day of `now`.
long long midnight(long long now, int offset) {
    const std::time_t t = static_cast<std::time_t>(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    // mktime() normalises a day out of range: day 1 with offset -1 becomes the last day of the
    // month before. Counting calendar days instead of 86400 seconds stays right when a clock
    // change makes a day 23 or 25 hours long.
    tm.tm_mday += offset;
    tm.tm_hour = 0;
    tm.tm_min = 0;
    tm.tm_sec = 0;
    // Lets mktime() find out whether summer time holds on the target day, which may differ from
    // the day of `now`.
    tm.tm_isdst = -1;
    return static_cast<long long>(std::mktime(&tm));
}

std::unique_ptr<LearningRecord>& instance() {
    static std::unique_ptr<LearningRecord> record;
    return record;
}

int& subscription() {
    static int id = 0;
    return id;
}

}  // namespace

LearningRecord::~LearningRecord() {
    close();
}

bool LearningRecord::open(const std::string& path) {
    close();
    int rc = openFile(path);
    if (rc == SQLITE_OK) {
        return true;
    }
    // A failed openFile() can leave db_ set, and the connection has to be gone before the file is
    // moved.
    close();
    // Only damage justifies moving the child's record; a locked or unreachable file stays.
    if (!isDamage(rc)) {
        engine::log("LearningRecord: cannot open %s: %s", path.c_str(), sqlite3_errstr(rc));
        return false;
    }
    if (!setAside(path) || openFile(path) != SQLITE_OK) {
        close();
        engine::log("LearningRecord: cannot start a fresh %s", path.c_str());
        return false;
    }
    return true;
}

int LearningRecord::openFile(const std::string& path) {
    // The child's alone, as the settings store is.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
    }
    int rc =
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        return rc;
    }
    sqlite3_extended_result_codes(db_, 0);
    // Waits up to two seconds for another connection's lock before reporting busy.
    sqlite3_busy_timeout(db_, 2000);
    // In WAL mode a commit is one append to the log: a killed or crashed program loses
    // nothing that was committed. NORMAL flushes the log to the disk only at a checkpoint,
    // so a power cut or a crash of the system itself can take back the last commits the
    // system had not yet written out, never the file's consistency. FULL would close that
    // gap with a disk flush on the main thread for every answer. NORMAL stays: nothing the
    // child sees comes from this file (stars, points and review days have stores of their
    // own); it feeds the parents' charts and export, where the last answers before a power
    // cut are not worth a stall on every answer.
    if (!exec(db_, "PRAGMA journal_mode=WAL") || !exec(db_, "PRAGMA synchronous=NORMAL")) {
        return sqlite3_errcode(db_);
    }
    {
        // Reads every page, so damage shows now and not in the parents' area later.
        Query check(db_, "PRAGMA quick_check");
        // No row at all counts as a failure: SQLite's own code is passed on, or SQLITE_CORRUPT
        // when it has none, so SQLITE_OK is not returned here.
        if (!check.step()) {
            return sqlite3_errcode(db_) != SQLITE_OK ? sqlite3_errcode(db_) : SQLITE_CORRUPT;
        }
        if (check.text(0) != "ok") {
            return SQLITE_CORRUPT;
        }
    }
    if (!exec(db_, kSchema)) {
        return sqlite3_errcode(db_);
    }
    const std::string insert = std::string("INSERT INTO events (") + kColumns +
                               ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)";
    // Prepared last, after the check and the schema, so a non-null insert_ tells add() that the
    // table is ready.
    if (sqlite3_prepare_v2(db_, insert.c_str(), -1, &insert_, nullptr) != SQLITE_OK) {
        return sqlite3_errcode(db_);
    }
    path_ = path;
    return SQLITE_OK;
}

bool LearningRecord::setAside(const std::string& path) {
    namespace fs = std::filesystem;
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string aside = path + ".corrupt-" + stamp;
    std::error_code ec;
    // A rename would replace a file of the same name, so a free name is sought: a second damaged
    // file within one second gets the ending "-2", the next "-3".
    for (int n = 2; fs::exists(aside, ec); ++n) {
        aside = path + ".corrupt-" + stamp + "-" + std::to_string(n);
    }
    // The log is removed only after this succeeds; if the rename fails, the file and its log stay
    // together.
    fs::rename(path, aside, ec);
    if (ec) {
        engine::log("LearningRecord: cannot set aside %s: %s", path.c_str(), ec.message().c_str());
        return false;
    }
    // The log and its index belong to the damaged file.
    fs::remove(path + "-wal", ec);
    fs::remove(path + "-shm", ec);
    engine::log("LearningRecord: %s was damaged, kept as %s", path.c_str(), aside.c_str());
    return true;
}

// May be called repeatedly, since finalising null does nothing and both pointers are cleared. The
// insert goes first because an unfinalised statement would keep the connection alive past
// sqlite3_close_v2().
void LearningRecord::close() {
    sqlite3_finalize(insert_);
    insert_ = nullptr;
    if (db_ != nullptr) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    path_.clear();
}

bool LearningRecord::add(const StudyEvent& event) {
    if (insert_ == nullptr) {
        return false;
    }
    sqlite3_reset(insert_);
    // An event time of 0 stands for now.
    sqlite3_bind_int64(insert_, 1,
                       event.at != 0 ? event.at : static_cast<long long>(std::time(nullptr)));
    sqlite3_bind_int(insert_, 2, static_cast<int>(event.kind));
    sqlite3_bind_int(insert_, 3, static_cast<int>(event.place));
    // SQLITE_STATIC makes no copy, which is enough because the event outlives the step below.
    sqlite3_bind_text(insert_, 4, event.unit.bookKey.data(),
                      static_cast<int>(event.unit.bookKey.size()), SQLITE_STATIC);
    sqlite3_bind_int(insert_, 5, event.unit.up ? 1 : 0);
    sqlite3_bind_int(insert_, 6, event.unit.unit);
    sqlite3_bind_text(insert_, 7, event.item.data(), static_cast<int>(event.item.size()),
                      SQLITE_STATIC);
    sqlite3_bind_int(insert_, 8, event.right ? 1 : 0);
    sqlite3_bind_int(insert_, 9, event.millis);
    sqlite3_bind_int(insert_, 10, event.score);
    // No transaction is open, so the insert commits by itself within this step.
    const int rc = sqlite3_step(insert_);
    // The bound texts are the caller's: no reference to them may outlive this call.
    sqlite3_reset(insert_);
    sqlite3_clear_bindings(insert_);
    if (rc != SQLITE_DONE) {
        engine::log("LearningRecord: cannot write to %s: %s", path_.c_str(), sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

std::vector<LearningRecord::DayAmount> LearningRecord::emptyDays(int days, long long now,
                                                                 long long* from, long long* to) {
    std::vector<DayAmount> result;
    // For 3 days the offsets are -2, -1 and 0. With 0 days or fewer the loop does not run, and the
    // callers return the empty list.
    for (int offset = -(days - 1); offset <= 0; ++offset) {
        const std::time_t start = static_cast<std::time_t>(midnight(now, offset));
        std::tm tm{};
        localtime_r(&start, &tm);
        result.push_back(DayAmount{dayName(tm), 0});
    }
    *from = midnight(now, -(days - 1));
    *to = midnight(now, 1);
    return result;
}

std::vector<LearningRecord::DayAmount> LearningRecord::wordsLearnedPerDay(int days,
                                                                          long long now) const {
    long long from = 0;
    long long to = 0;
    std::vector<DayAmount> result = emptyDays(days, now, &from, &to);
    if (result.empty()) {
        return result;
    }
    // A word counts once a day however often it was studied, but the same word in two books counts
    // twice. GROUP BY yields no row for a day without events, so that day keeps the 0 from
    // emptyDays().
    Query query(db_,
                "SELECT date(at, 'unixepoch', 'localtime') AS day,"
                " COUNT(DISTINCT book || '|' || item) FROM events"
                " WHERE kind = ?1 AND at >= ?2 AND at < ?3 GROUP BY day");
    query.bind(1, static_cast<long long>(StudyKind::WordStudied)).bind(2, from).bind(3, to);
    while (query.step()) {
        const std::string day = query.text(0);
        for (DayAmount& entry : result) {
            if (entry.day == day) {
                entry.amount = static_cast<int>(query.integer(1));
            }
        }
    }
    return result;
}

std::vector<LearningRecord::DayAmount> LearningRecord::secondsSpentPerDay(int days,
                                                                          long long now) const {
    long long from = 0;
    long long to = 0;
    std::vector<DayAmount> result = emptyDays(days, now, &from, &to);
    if (result.empty()) {
        return result;
    }
    // The start of each day, and the end of the last.
    std::vector<long long> starts;
    // Seven days run from -6 to 1 and give eight bounds: day i lasts from starts[i] up to, but not
    // including, starts[i + 1].
    for (int offset = -(days - 1); offset <= 1; ++offset) {
        starts.push_back(midnight(now, offset));
    }
    Query query(db_, "SELECT at FROM events WHERE at >= ?1 AND at < ?2 ORDER BY at, id");
    query.bind(1, from).bind(2, to);
    size_t day = 0;
    long long last = -1;
    while (query.step()) {
        const long long at = query.integer(0);
        // Events come in time order, so the search goes on from the last day found and passes over
        // days without events.
        size_t eventDay = day;
        while (eventDay + 1 < starts.size() && at >= starts[eventDay + 1]) {
            ++eventDay;
        }
        if (eventDay >= result.size()) {
            break;
        }
        // Events 0, 50 and 400 seconds into a day give 50 + min(350, 120) = 170 seconds. The first
        // event of a day adds nothing, so a gap across midnight counts for neither day.
        if (eventDay == day && last >= 0) {
            result[day].amount += static_cast<int>(std::min<long long>(at - last, kIdleSeconds));
        }
        day = eventDay;
        last = at;
    }
    return result;
}

std::vector<StudyEvent> LearningRecord::scores(long long since) const {
    Query query(db_, std::string("SELECT ") + kColumns +
                         " FROM events WHERE kind IN (?1, ?2) AND at >= ?3 ORDER BY at, id");
    query.bind(1, static_cast<long long>(StudyKind::TestFinished))
        .bind(2, static_cast<long long>(StudyKind::PaperFinished))
        .bind(3, since);
    return readEvents(query);
}

int LearningRecord::bestScore(const StudyUnit& unit, StudyKind kind, StudyPlace place) const {
    Query query(db_,
                "SELECT MAX(score) FROM events WHERE kind = ?1 AND place = ?2 AND book = ?3"
                " AND up = ?4 AND unit = ?5");
    query.bind(1, static_cast<long long>(kind))
        .bind(2, static_cast<long long>(place))
        .bind(3, unit.bookKey)
        .bind(4, unit.up ? 1 : 0)
        .bind(5, unit.unit);
    // MAX over no rows still yields one row, holding NULL; the null check keeps "no result" (-1)
    // apart from a best score of 0.
    if (!query.step() || query.isNull(0)) {
        return -1;
    }
    return static_cast<int>(query.integer(0));
}

std::vector<LearningRecord::WrongWord> LearningRecord::mostOftenWrong(int count) const {
    std::vector<WrongWord> result;
    // SUM of a comparison counts the rows where it holds, and the CASE gives NULL for right
    // answers, which MAX ignores. A word with three wrong and two right answers becomes one row
    // with 3, 2 and the time of the latest wrong one. ORDER BY 3 means the third column, the wrong
    // count.
    Query query(db_,
                "SELECT book, item, SUM(right = 0), SUM(right <> 0),"
                " MAX(CASE WHEN right = 0 THEN at END) AS last FROM events"
                " WHERE kind = ?1 AND item <> '' GROUP BY book, item HAVING SUM(right = 0) > 0"
                " ORDER BY 3 DESC, last DESC LIMIT ?2");
    // SQLite takes a negative LIMIT as no limit, so a negative count is raised to 0 and gives an
    // empty list.
    query.bind(1, static_cast<long long>(StudyKind::AnswerGiven)).bind(2, std::max(count, 0));
    while (query.step()) {
        result.push_back(WrongWord{query.text(0), query.text(1), static_cast<int>(query.integer(2)),
                                   static_cast<int>(query.integer(3)), query.integer(4)});
    }
    return result;
}

std::vector<StudyEvent> LearningRecord::events(long long since) const {
    Query query(db_,
                std::string("SELECT ") + kColumns + " FROM events WHERE at >= ?1 ORDER BY at, id");
    query.bind(1, since);
    return readEvents(query);
}

// Counts every row, also those of an unknown kind or place that events() skips, so the two can
// differ.
int LearningRecord::eventCount() const {
    Query query(db_, "SELECT COUNT(*) FROM events");
    return query.step() ? static_cast<int>(query.integer(0)) : 0;
}

LearningRecord* GetLearningRecord() {
    // A record whose file could not be opened is kept too: its add() returns false and its queries
    // have no rows. This function does not try the file again until ReleaseLearningRecord() has
    // run.
    if (!instance()) {
        auto record = std::make_unique<LearningRecord>();
        const std::string folder = engine::FileUtils::instance().writablePath();
        if (!folder.empty()) {
            record->open(folder + LearningRecord::kFileName);
        }
        LearningRecord* raw = record.get();
        // The lambda holds the bare pointer, which stays valid when the owner is moved into
        // instance().
        subscription() =
            GetStudyEvents().subscribe([raw](const StudyEvent& event) { raw->add(event); });
        instance() = std::move(record);
    }
    return instance().get();
}

void ReleaseLearningRecord() {
    // Unsubscribing comes before the reset, or a later event would reach a deleted record.
    if (subscription() != 0) {
        GetStudyEvents().unsubscribe(subscription());
        subscription() = 0;
    }
    instance().reset();
}

// Once GetLearningRecord() has run this is non-null until the release, even if the file could not
// be opened; isOpen() tells.
LearningRecord* FindLearningRecord() {
    return instance().get();
}
