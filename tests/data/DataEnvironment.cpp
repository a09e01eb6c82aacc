/*
 * Sets up and clears the process-wide services the data tests share, so that tests can run in turn
 * without seeing each other's books or settings.
 */
#include "tests/data/DataEnvironment.h"

#include "data/SQLData.h"
#include "engine/io/AudioPlayer.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Settings.h"

DataEnvironment::DataEnvironment() {
    auto& files = engine::FileUtils::instance();
    // Reset comes first, since it would undo the paths set below.
    files.reset();
    files.setResourceRoot(root.path());
    files.setSearchPaths({"padhd", "public"});
    files.setWritablePath(writable.path());
    engine::Settings::instance().open(settingsPath());
    engine::setAudioPlayer(nullptr);
    SQLData::SetBookFolder("");
}

DataEnvironment::~DataEnvironment() {
    // Drops the loaded book, so the next test loads its own.
    ReleaseGetSQLData();
    SQLData::SetBookFolder("");
    engine::Settings::instance().close();
    engine::FileUtils::instance().reset();
    engine::setAudioPlayer(nullptr);
}

bool DataEnvironment::package(const FixtureBook& book) const {
    return book.write(packageDir());
}

void DataEnvironment::restartSettings() const {
    // Reopening the same path shows what was really stored.
    engine::Settings::instance().close();
    engine::Settings::instance().open(settingsPath());
}
