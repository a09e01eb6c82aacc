#pragma once

#include <string>

// One child on this device: the name shown on the chooser and the number of the avatar
// picture ("profile_avatar_<n>.png").
struct SProfile {
    int id = 0;
    std::string name;
    int avatar = 0;

    bool operator==(const SProfile&) const = default;
};
