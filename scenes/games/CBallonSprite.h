#pragma once

#include <memory>

#include "engine/core/Node.h"

namespace engine {
class Sprite;
}  // namespace engine

// One balloon: a balloon picture centred on the node, the word a text child of the node.
// Its tag is its column (0-4), which is also the index of its word in the round's words.
class CBallonSprite : public engine::Node {
  public:
    static std::shared_ptr<CBallonSprite> create();
    bool init() override;

    // A random balloon picture, placed at a random x inside column `column` (1-based) of
    // `columns` equal columns across the screen, at y = 0.
    void setBallonByType(int column, int columns);
    engine::Sprite* getSprite() const { return sprite_; }
    // The picture's bounding box in world coordinates.
    engine::Rect getBoundingBox() const;
    engine::Vec2 getcurPoint() const { return getPosition(); }

  private:
    engine::Sprite* sprite_ = nullptr;
};
