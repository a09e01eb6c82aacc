/*
 * Builds labels, sprites and picture buttons already placed, scaled or wired, and returns them
 * without a parent, so nothing shows until the caller adds them to a node.
 */
#include "scenes/games/GameArt.h"

#include <functional>

#include "common/DisplayClass.h"
#include "data/SQLData.h"
#include "engine/core/Director.h"
#include "engine/gfx/Label.h"
#include "engine/gfx/Sprite.h"
#include "engine/ui/ImageView.h"

engine::Size GameArt::screen() {
    return engine::Director::instance().getVisibleSize();
}

bool GameArt::isPad() {
    return GetSQLData()->deviceClass == E_Display_Pad;
}

std::shared_ptr<engine::Label> GameArt::digits(const std::string& file, int cellWidth,
                                               int cellHeight, engine::Vec2 at, float boxWidth,
                                               bool centred) {
    auto label = engine::Label::createWithCharMap(file, cellWidth, cellHeight, '0');
    // A null label is replaced by an empty one, so the placing below never meets null.
    if (!label) {
        label = std::make_shared<engine::Label>();
    }
    if (centred) {
        label->setAnchorPoint({0.5f, 0.5f});
        label->setPosition(at);
    } else {
        // `at.x` is the middle of the box: 200 with a `boxWidth` of 80 starts the number at 160.
        label->setAnchorPoint({0, 0.5f});
        label->setPosition(at.x - boxWidth * 0.5f, at.y);
    }
    return label;
}

std::shared_ptr<engine::Sprite> GameArt::screenShade(const std::string& file) {
    auto shade = engine::Sprite::create(file);
    const engine::Size s = screen();
    const engine::Size own = shade->getContentSize();
    shade->setPosition(s.width * 0.5f, s.height * 0.5f);
    // Each axis stretches on its own (100 x 50 on a 1000 x 800 screen scales by 10 and 16); a zero
    // size keeps its scale rather than divide by zero.
    if (own.width > 0 && own.height > 0) {
        shade->setScale(s.width / own.width, s.height / own.height);
    }
    return shade;
}

std::shared_ptr<engine::ImageView> GameArt::touchPicture(const std::string& file,
                                                         const std::string& name,
                                                         std::function<void()> onTouch) {
    auto picture = engine::ImageView::create(file);
    picture->setName(name);
    picture->setTouchEnabled(true);
    picture->addTouchEventListener(
        [onTouch = std::move(onTouch)](engine::Widget*, engine::TouchEventType type) {
            // Calling an empty std::function throws, so a picture without an action ignores the
            // touch.
            if (type == engine::TouchEventType::Began && onTouch) {
                onTouch();
            }
        });
    return picture;
}
