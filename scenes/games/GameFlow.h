#pragma once

#include <string>
#include <vector>

#include "data/SWord.h"

// What the two games do alike around a game: the order of the words, leaving the game,
// the share poll and the music toggle.
class GameFlow {
  public:
    // The words in a random order, one draw each. After each draw the first word left whose
    // example translation occurs in the drawn one's goes out of the pool (the drawn word
    // itself at the latest), so near repeats of a word are not asked twice.
    static std::vector<SWord> DrawRounds(const std::vector<SWord>& words);
    // That rule on its own: the first entry of `pool` whose example translation occurs in
    // `exampleMeaning` goes.
    static void RemoveSimilar(std::vector<SWord>& pool, const std::string& exampleMeaning);
    // Characters of a UTF-8 text.
    static std::size_t Characters(const std::string& text);

    // Back from a game: to the learning scene under it (origin 2), or to a new game map in
    // place of the whole stack (the game home and map under the game never show again).
    static void Leave(int origin);
    // Every second: a share result is taken and forgotten; the games show nothing for it.
    static void PollShare();
    // The music toggle of the pause window: off stops the music, on plays `music` again.
    static void SetMusic(bool off, const std::string& music);
};
