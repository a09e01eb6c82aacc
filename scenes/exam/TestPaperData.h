#pragma once

#include <string>

// One paper of the paper list.
struct TestPaperData {
    int id = 0;
    int questionCount = 0;
    // UTF-8, as the list text gives it.
    std::string name;
    int further = 0;
    int time = 0;
    // Non-zero: the child has taken this paper (a filled star).
    int star = 0;
};
