/*
 * Builds a balloon as a node holding one picture, then dresses and places it: the picture is
 * chosen first because its width decides how far from the column's edges the balloon must stay.
 */
#include "scenes/games/CBallonSprite.h"

#include <cmath>
#include <string>

#include "engine/core/Random.h"
#include "engine/gfx/Sprite.h"
#include "scenes/games/GameArt.h"

namespace {

constexpr int kPictures = 5;

}  // namespace

std::shared_ptr<CBallonSprite> CBallonSprite::create() {
    return engine::makeNode<CBallonSprite>();
}

bool CBallonSprite::init() {
    auto sprite = engine::Sprite::create();
    sprite_ = sprite.get();
    addChild(std::move(sprite));
    return true;
}

void CBallonSprite::setBallonByType(int column, int columns) {
    sprite_->setTexture("Game/ballon" + std::to_string(engine::randomInt(1, kPictures)) + ".png");
    const float w = GameArt::screen().width;
    const float cw = w / static_cast<float>(columns < 1 ? 1 : columns);
    const float hw = sprite_->getContentSize().width / 2;
    // With a 1000 wide screen, 5 columns and a picture 100 wide, column 2 gives a = 250 and b =
    // 350, so x falls in 250-349.
    const int a = static_cast<int>(std::floor(static_cast<float>(column - 1) * cw + hw));
    const int b = static_cast<int>(std::floor(static_cast<float>(column) * cw - hw));
    // A column narrower than the balloon gets the balloon at its left edge.
    const int x = b > a ? a + engine::randomInt(0, b - a - 1) : a;
    setPosition(static_cast<float>(x), 0);
}

engine::Rect CBallonSprite::getBoundingBox() const {
    return sprite_->getWorldBoundingBox();
}
