#pragma once

#include <string>

// One tile of the spelling exercise.
struct SSelect {
    std::string text;  // one or two letters
    int slot = 0;      // position in the tile list, equal to its index
    int order = 0;     // 1-based position of the piece in the word; 0 for a distractor
};
