/*
 * Places mole pictures on the hole grid, whose column and row formulas CDsLayer also uses for the
 * holes; the picture sits one height low inside its node, so the node's own position is free for
 * rising and sinking.
 */
#include "scenes/games/CDsSprite.h"

#include <cmath>
#include <string>

#include "engine/core/Random.h"
#include "engine/gfx/Sprite.h"
#include "scenes/games/GameArt.h"

std::shared_ptr<CDsSprite> CDsSprite::create() {
    return engine::makeNode<CDsSprite>();
}

bool CDsSprite::init() {
    auto sprite = engine::Sprite::create();
    sprite_ = sprite.get();
    addChild(std::move(sprite));
    return true;
}

float CDsSprite::ColumnX(int column, float width) {
    const float w = GameArt::screen().width;
    const float a = std::floor(width);
    const float b = std::floor(a / 2);
    // With a 1000 wide screen and width 200 the columns lie at 140, 380, 620 and 860, each 240
    // apart.
    switch (column) {
        case 1:
            return w / 2 - b - a - 60;
        case 2:
            return w / 2 - b - 20;
        case 3:
            return w / 2 + b + 20;
        default:
            return w / 2 + b + a + 60;
    }
}

float CDsSprite::RowY(int row, float width) {
    // Rows are one picture width apart, with row 2 at mid-screen and row 1 below it.
    return GameArt::screen().height / 2 + width * static_cast<float>(row - 2);
}

void CDsSprite::createDs(int column, int row) {
    const int number = engine::randomInt(1, 3);
    sprite_->setTexture("DadsGame/mole" + std::to_string(number) + ".png");
    sprite_->setTag(number);
    const engine::Size size = sprite_->getContentSize();
    SetPointDs(column, row, size.width, size.height);
}

void CDsSprite::SetPointDs(int column, int row, float width, float height) {
    sprite_->setPosition(ColumnX(column, width), RowY(row, width) - height);
}

engine::Rect CDsSprite::getBoundingBox() const {
    return sprite_->getWorldBoundingBox();
}
