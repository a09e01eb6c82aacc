#pragma once

#include <sqlite3.h>

#include <memory>

struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};

// An open SQLite database, closed exactly once when its owner lets go of it.
using DatabaseHandle = std::unique_ptr<sqlite3, DatabaseCloser>;
