#pragma once

#include <string>

// What a child hears on answering, on the learning screens and in the tests: one of the
// cheers for a right answer, one of the groans for a wrong one. Every sound here is an
// effect: silent while effects are off, and a new one cuts off the one before.
class AnswerSounds {
  public:
    // A cheer picked at random.
    static std::string right();
    // A groan picked at random.
    static std::string wrong();
    static void play(bool effectsOn, const std::string& path);
};
