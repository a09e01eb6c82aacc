#pragma once

#include <memory>

#include "engine/core/Node.h"

namespace engine {
class Sprite;
}  // namespace engine

// One mole: a mole picture (tagged with its number 1-3) inside the node, placed over its
// hole but one picture height lower, so that moving the node up by that height brings the
// mole out. The answer text is a child of the picture, tagged 1.
class CDsSprite : public engine::Node {
  public:
    static constexpr int kTextTag = 1;

    static std::shared_ptr<CDsSprite> create();
    bool init() override;

    // A random mole picture for the hole in column `column` (1-4) and row `row` (1-3).
    void createDs(int column, int row);
    void SetPointDs(int column, int row, float width, float height);
    engine::Sprite* getSprite() const { return sprite_; }
    // The picture's bounding box in world coordinates.
    engine::Rect getBoundingBox() const;
    engine::Vec2 getcurPoint() const { return getPosition(); }

    // The x of a hole column for holes (or moles) of width `width`.
    static float ColumnX(int column, float width);
    // The y of a hole row.
    static float RowY(int row, float width);

  private:
    engine::Sprite* sprite_ = nullptr;
};
