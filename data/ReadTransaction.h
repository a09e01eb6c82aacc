#pragma once

#include <sqlite3.h>

// Holds one read transaction open over many queries. Without it every query takes and drops
// the file lock and re-checks the file header, which costs more than the look-up itself.
class ReadTransaction {
  public:
    explicit ReadTransaction(sqlite3* db) : db_(db) {
        if (db_ != nullptr && sqlite3_exec(db_, "BEGIN;", nullptr, nullptr, nullptr) != SQLITE_OK) {
            db_ = nullptr;
        }
    }
    ~ReadTransaction() {
        if (db_ != nullptr) {
            sqlite3_exec(db_, "COMMIT;", nullptr, nullptr, nullptr);
        }
    }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

  private:
    sqlite3* db_;
};
