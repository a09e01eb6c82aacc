/*
 * Keeps one book's review states in a map and mirrors each change into an SQLite table. open()
 * must come first: it names the book, opens or replaces the file and fills the map, which find()
 * and size() then read without touching the disk. Changes go to both the file and the map; when no
 * file could be opened, the null handle makes the writers skip the file and the map alone carries
 * the run.
 */
#include "data/ReviewSchedule.h"

#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <unordered_set>

#include "data/ReviewModel.h"
#include "data/Statement.h"
#include "engine/core/Log.h"

namespace {

// The key over book and word is what lets kUpsert replace a word's earlier row instead of adding a
// second one.
constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS schedule("
    "book TEXT NOT NULL, word TEXT NOT NULL, reps INTEGER NOT NULL, interval INTEGER NOT NULL, "
    "ease INTEGER NOT NULL, due INTEGER NOT NULL, lapses INTEGER NOT NULL, "
    "last INTEGER NOT NULL, lapsed INTEGER NOT NULL, PRIMARY KEY(book, word));";
// open() reads these columns by position, so their order must match the indexes there.
constexpr const char* kSelect =
    "SELECT word, reps, interval, ease, due, lapses, last, lapsed FROM schedule WHERE book=?1;";
constexpr const char* kUpsert =
    "INSERT OR REPLACE INTO schedule(book, word, reps, interval, ease, due, lapses, last, "
    "lapsed) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9);";
constexpr const char* kDelete = "DELETE FROM schedule WHERE book=?1 AND word=?2;";

// A statement whose outcome matters: prepared, bound and run once.
class Write {
  public:
    // A failed prepare is not reported here: the binding calls turn into no-ops and run() logs the
    // error, so a chain of calls needs one check at its end.
    Write(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
            stmt_ = nullptr;
        }
    }
    ~Write() { sqlite3_finalize(stmt_); }
    Write(const Write&) = delete;
    Write& operator=(const Write&) = delete;

    Write& text(int index, const std::string& value) {
        if (stmt_) {
            // SQLITE_TRANSIENT makes SQLite copy the bytes, so `value` need not outlive the call.
            sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()),
                              SQLITE_TRANSIENT);
        }
        return *this;
    }
    Write& number(int index, int value) {
        if (stmt_) {
            sqlite3_bind_int(stmt_, index, value);
        }
        return *this;
    }
    bool run() {
        if (!stmt_) {
            engine::log("review schedule: %s", sqlite3_errmsg(db_));
            return false;
        }
        // These statements return no rows, so SQLITE_DONE is the one successful result.
        if (sqlite3_step(stmt_) != SQLITE_DONE) {
            engine::log("review schedule: %s", sqlite3_errmsg(db_));
            return false;
        }
        return true;
    }

  private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Renames rather than deletes, so the old content stays on disk; the seconds in the name keep a
// later case from landing on an earlier one.
bool setAside(const std::string& path) {
    const std::string aside = path + ".corrupt-" + std::to_string(std::time(nullptr));
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        return false;
    }
    engine::log("review schedule: %s was no database; kept as %s, a new one started", path.c_str(),
                aside.c_str());
    return true;
}

}  // namespace

bool ReviewSchedule::open(const std::string& path, const std::string& book) {
    book_ = book;
    // Emptied before anything can fail, so a false return never leaves another book's states
    // behind.
    states_.clear();
    db_.reset();
    if (path.empty()) {
        engine::log("review schedule: no writable folder; the schedule is not kept this time");
        return false;
    }
    int rc = openFile(path);
    // Only a file that is plainly not a database is moved away; a locked or unreadable one
    // stays as it is for the next start.
    if ((rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT) && setAside(path)) {
        // The path is free now, so this second try creates a new file.
        rc = openFile(path);
    }
    if (rc != SQLITE_OK) {
        engine::log("review schedule: %s cannot be used; the schedule is not kept this time",
                    path.c_str());
        // The null handle is what isStored() and the writing methods test.
        db_.reset();
        return false;
    }
    Statement select(db_.get(), kSelect);
    select.bind(1, book_);
    while (select.step()) {
        SReviewState state;
        state.word = select.text(0);
        state.reps = select.integer(1);
        state.intervalDays = select.integer(2);
        state.ease = select.integer(3);
        state.dueDay = select.integer(4);
        state.lapses = select.integer(5);
        state.lastDay = select.integer(6);
        state.lapsedLast = select.integer(7) != 0;
        // The key is copied out first, because `state` is moved from in the next statement.
        std::string word = state.word;
        states_[std::move(word)] = ReviewModel::sane(std::move(state));
    }
    return true;
}

int ReviewSchedule::openFile(const std::string& path) {
    db_.reset();
    sqlite3* raw = nullptr;
    // NOMUTEX drops SQLite's own locking of the connection, so it must not be used by two threads
    // at once.
    const int rc =
        sqlite3_open_v2(path.c_str(), &raw,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // SQLite may hand back a handle even when opening fails, and it must be closed too; db_ takes
    // it before rc is examined.
    db_.reset(raw);
    if (rc != SQLITE_OK) {
        return rc;
    }
    // The file's first read happens here: a file that is not SQLite fails now.
    if (!exec(kCreate)) {
        return sqlite3_errcode(db_.get());
    }
    return SQLITE_OK;
}

bool ReviewSchedule::exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, &error) != SQLITE_OK) {
        engine::log("review schedule: %s", error ? error : "failed");
        sqlite3_free(error);
        return false;
    }
    return true;
}

// Null for an unknown word. The pointer holds until that word is removed or open() is called
// again.
const SReviewState* ReviewSchedule::find(const std::string& word) const {
    auto found = states_.find(word);
    return found == states_.end() ? nullptr : &found->second;
}

// The parameter numbers follow the column list of kUpsert.
bool ReviewSchedule::write(const SReviewState& state) {
    return Write(db_.get(), kUpsert)
        .text(1, book_)
        .text(2, state.word)
        .number(3, state.reps)
        .number(4, state.intervalDays)
        .number(5, state.ease)
        .number(6, state.dueDay)
        .number(7, state.lapses)
        .number(8, state.lastDay)
        .number(9, state.lapsedLast ? 1 : 0)
        .run();
}

void ReviewSchedule::put(const SReviewState& state) {
    put(std::vector<SReviewState>{state});
}

void ReviewSchedule::put(const std::vector<SReviewState>& states) {
    if (db_) {
        // IMMEDIATE takes the write lock at once, so a locked file fails here rather than halfway
        // through the rows.
        bool written = exec("BEGIN IMMEDIATE;");
        for (const SReviewState& state : states) {
            written = written && write(state);
        }
        // One failed row skips the rest and the COMMIT; a failed COMMIT is rolled back as well, so
        // no transaction stays open for the next call.
        if (!(written && exec("COMMIT;"))) {
            exec("ROLLBACK;");
            engine::log("review schedule: %zu answers not kept", states.size());
        }
    }
    // What the child did still counts for this run even when the file refused it.
    for (const SReviewState& state : states) {
        states_[state.word] = state;
    }
}

void ReviewSchedule::remove(const std::string& word) {
    if (states_.erase(word) == 0) {
        return;
    }
    if (db_) {
        Write(db_.get(), kDelete).text(1, book_).text(2, word).run();
    }
}

void ReviewSchedule::keepOnly(const std::vector<std::string>& words) {
    const std::unordered_set<std::string> keep(words.begin(), words.end());
    // Collected first, because remove() erases from states_ and would break the loop over it.
    std::vector<std::string> gone;
    for (const auto& [word, state] : states_) {
        if (keep.count(word) == 0) {
            gone.push_back(word);
        }
    }
    if (gone.empty()) {
        return;
    }
    if (db_) {
        // One transaction spares a separate commit to disk for each removed word.
        exec("BEGIN IMMEDIATE;");
    }
    for (const std::string& word : gone) {
        remove(word);
    }
    if (db_) {
        exec("COMMIT;");
    }
}
