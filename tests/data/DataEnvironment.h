#pragma once

#include <string>

#include "tests/data/FixtureBook.h"
#include "tests/support/TempFolder.h"

// A fresh install for the word data: a resource root whose "public" folder holds the
// packaged databases, an empty writable folder, the settings store opened there and a
// recording audio player. Undone at the end of the test.
class DataEnvironment {
  public:
    DataEnvironment();
    ~DataEnvironment();
    DataEnvironment(const DataEnvironment&) = delete;
    DataEnvironment& operator=(const DataEnvironment&) = delete;

    // Writes the book into the package folder.
    bool package(const FixtureBook& book) const;
    std::string packageDir() const { return root / "public"; }
    std::string writableDir() const { return writable.path(); }
    std::string settingsPath() const { return writable / "settings.db"; }
    // Closes and reopens the settings store, as a restart does.
    void restartSettings() const;

    TempFolder root{"data"};
    TempFolder writable{"data"};
};
