#pragma once

#include <string>

#include "engine/core/Types.h"

namespace engine {
class Node;
}  // namespace engine

// The red badge with the number of new words due for review today, on a button: at the top
// right corner of the book's tile at home, in the free right part of the book's review
// button. Hidden while nothing is due; more than 99 reads "99+".
class DueBadge {
  public:
    static constexpr const char* kName = "due_badge";
    static constexpr const char* kCountName = "due_badge_count";

    // The badge's centre as parts of the host's size.
    static constexpr engine::Vec2 kOnTileCorner{0.875f, 0.91f};
    static constexpr engine::Vec2 kInReviewButton{0.765f, 0.55f};

    // Makes the badge on `host` the first time, then only updates it.
    static void show(engine::Node& host, int count, engine::Vec2 at = kOnTileCorner,
                     float scale = 1.0f);
    // The figure shown, "" without a visible badge (for tests and the tour).
    static std::string shownText(const engine::Node& host);
    static std::string countText(int count);
};
