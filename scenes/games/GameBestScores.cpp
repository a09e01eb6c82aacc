/*
 * Turns account, book, volume and unit into one settings key and reads or raises the score under
 * it. Account and volume are looked up afresh on each call, so switching either moves every method
 * to another set of scores.
 */
#include "scenes/games/GameBestScores.h"

#include <algorithm>
#include <utility>

#include "data/SQLData.h"
#include "engine/io/Settings.h"

namespace {

// The key holds at most this much of the account name and of the book key.
constexpr std::size_t kMaxNameBytes = 63;
constexpr std::size_t kMaxBookKeyBytes = 15;

}  // namespace

GameBestScores::GameBestScores(std::string gameMark) : gameMark_(std::move(gameMark)) {}

std::string GameBestScores::key(int unitIndex) const {
    SQLData* data = GetSQLData();
    std::string name = engine::Settings::instance().getString("UserName", "");
    // Cuts bytes, not characters: names alike in their first 63 bytes share their scores.
    name.resize(std::min(name.size(), kMaxNameBytes));
    std::string book = data->bookKey.substr(0, kMaxBookKeyBytes);
    std::string key = name + "-";
    if (!gameMark_.empty()) {
        key += gameMark_ + "-";
    }
    // Mark "Dads", name "Ann", book "b3", down volume and index 4 give "Ann-Dads-b3-1-5".
    key += book + "-" + (data->isUpBook ? "0" : "1") + "-" + std::to_string(unitIndex + 1);
    return key;
}

int GameBestScores::best(int unitIndex) const {
    return engine::Settings::instance().getInt(key(unitIndex), 0);
}

void GameBestScores::keep(int unitIndex, int score) const {
    // A missing entry reads as 0, so a first score of 0 writes nothing.
    if (best(unitIndex) < score) {
        engine::Settings::instance().setInt(key(unitIndex), score);
    }
}

int GameBestScores::volumeTotal() const {
    SQLData* data = GetSQLData();
    const int units = data->isUpBook ? data->upUnitCount : data->downUnitCount;
    int total = 0;
    for (int i = 0; i < units; ++i) {
        total += best(i);
    }
    return total;
}
