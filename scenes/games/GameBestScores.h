#pragma once

#include <string>

// The best score of each unit of a game, kept in the settings store per account, book,
// volume and unit: "NAME-BOOK-V-UNIT" for one game, with a game mark after the name for
// another ("NAME-Dads-BOOK-V-UNIT"). NAME is the last account name (empty when nobody ever
// logged in), BOOK the book key, V "0" for the up volume and "1" for the down volume, UNIT
// the 1-based unit number. Only a higher score replaces a stored one.
class GameBestScores {
  public:
    // Empty for the balloon game, "Dads" for the mole game.
    explicit GameBestScores(std::string gameMark);

    // The key of a unit (0-based index) of the current volume.
    std::string key(int unitIndex) const;
    int best(int unitIndex) const;
    // Stores `score` when it beats the stored best score of the unit.
    void keep(int unitIndex, int score) const;
    // The sum of the stored best scores of every unit of the current volume.
    int volumeTotal() const;

  private:
    std::string gameMark_;
};
