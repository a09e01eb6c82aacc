#pragma once

#include "data/SWord.h"

// One question of a test: a word of the list, or a listening entry (its sentence in
// `word.word`, its second text in `word.meaning`).
struct TestQuestion {
    SWord word;
    bool listening = false;
};
