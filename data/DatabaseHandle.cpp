/*
 * Ends a SQLite connection for its owning pointer, which skips null handles.
 */
#include "data/DatabaseHandle.h"

#include <sqlite3.h>

void DatabaseCloser::operator()(sqlite3* db) const {
    sqlite3_close(db);
}
