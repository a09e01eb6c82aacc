#pragma once

#include <sqlite3.h>

#include <string>
#include <string_view>

// A prepared query with bound values, read by column position. A query that cannot be
// prepared (missing table, damaged file) logs once and then behaves as a query without rows,
// which is how the word data treats a missing table.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) = delete;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    // Ready for a new run: rows of the last run dropped, bindings cleared.
    Statement& reset();
    // 1-based parameter index; the text is copied.
    Statement& bind(int index, std::string_view text);
    Statement& bind(int index, int value);
    // True while a row is available; a failure ends the rows and is logged.
    bool step();

    // The column of the current row as text; "" for NULL or a column the row does not have.
    std::string text(int column) const;
    int integer(int column) const;

  private:
    sqlite3_stmt* stmt_ = nullptr;
};
