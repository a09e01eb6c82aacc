/*
 * Runs one SQLite query through a handle that may be null, and each method tests for that, so
 * callers can chain reset, bind and step without checking first. Values are bound before the first
 * step, and a finished or half-read query needs reset before it takes new ones.
 */
#include "data/Statement.h"

#include <string>

#include "engine/core/Log.h"

Statement::Statement(sqlite3* db, const char* sql) {
    if (db == nullptr) {
        return;
    }
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
        engine::log("query failed: %s (%s)", sqlite3_errmsg(db), sql);
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

Statement::Statement(Statement&& other) noexcept : stmt_(other.stmt_) {
    // Leaves the source null, so its destructor finalizes nothing and the query is released once.
    other.stmt_ = nullptr;
}

Statement& Statement::reset() {
    if (stmt_ != nullptr) {
        sqlite3_reset(stmt_);
        // sqlite3_reset alone keeps the old bindings; cleared parameters read as NULL until bound
        // again.
        sqlite3_clear_bindings(stmt_);
    }
    return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
    if (stmt_ != nullptr) {
        // SQLITE_TRANSIENT makes SQLite copy the text at once, which the int overload needs
        // because its string dies on return.
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
    }
    return *this;
}

Statement& Statement::bind(int index, int value) {
    // Values are compared as the text the queries always used, whatever the column's type.
    return bind(index, std::string_view(std::to_string(value)));
}

bool Statement::step() {
    if (stmt_ == nullptr) {
        return false;
    }
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc != SQLITE_DONE) {
        sqlite3* db = sqlite3_db_handle(stmt_);
        engine::log("query failed: %s (%s)", sqlite3_errmsg(db), sqlite3_sql(stmt_));
    }
    return false;
}

std::string Statement::text(int column) const {
    // sqlite3_data_count is 0 without a current row, so reading before step or after the last row
    // gives "".
    if (stmt_ == nullptr || column < 0 || column >= sqlite3_data_count(stmt_)) {
        return "";
    }
    const unsigned char* value = sqlite3_column_text(stmt_, column);
    if (value == nullptr) {
        return "";
    }
    return std::string(reinterpret_cast<const char*>(value),
                       static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

int Statement::integer(int column) const {
    if (stmt_ == nullptr || column < 0 || column >= sqlite3_data_count(stmt_)) {
        return 0;
    }
    return sqlite3_column_int(stmt_, column);
}
