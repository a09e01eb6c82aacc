#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Types.h"

namespace engine {
class ImageView;
class Label;
class Node;
class Sprite;
}  // namespace engine

// Small building steps the two games share: the screen's size, numbers drawn from a
// character map, pictures stretched over the screen, and picture buttons that act the
// moment a finger touches them.
class GameArt {
  public:
    // The window's size in design units (W x H).
    static engine::Size screen();
    static bool isPad();

    // Digits of a character map whose first cell is '0'. A left-aligned number in a box
    // of `boxWidth` starts at the box's left edge; a centred one is centred on `at`.
    static std::shared_ptr<engine::Label> digits(const std::string& file, int cellWidth,
                                                 int cellHeight, engine::Vec2 at, float boxWidth,
                                                 bool centred);
    // A picture over the whole screen (shades).
    static std::shared_ptr<engine::Sprite> screenShade(const std::string& file);
    // A picture button that calls `onTouch` when a touch begins on it while it is shown.
    static std::shared_ptr<engine::ImageView> touchPicture(const std::string& file,
                                                           const std::string& name,
                                                           std::function<void()> onTouch);
};
