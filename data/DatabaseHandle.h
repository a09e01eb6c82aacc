#pragma once

#include <memory>

// Only the data layer's own sources see SQLite's header; everyone else who holds the word
// data holds its databases through this opaque handle.
struct sqlite3;

struct DatabaseCloser {
    void operator()(sqlite3* db) const;
};

// An open SQLite database, closed exactly once when its owner lets go of it.
using DatabaseHandle = std::unique_ptr<sqlite3, DatabaseCloser>;
