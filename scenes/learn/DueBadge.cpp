/*
 * Keeps at most one badge per host by looking it up by name among the host's children, so no state
 * is held here and show() can be called again whenever the count changes. A count of zero or less
 * hides the badge but leaves it in place for the next call.
 */
#include "scenes/learn/DueBadge.h"

#include <memory>

#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

namespace {

constexpr const char* kImage = "due_badge.png";
constexpr const char* kFont = "MSYH.ttf";
// The figures' height as a part of the badge's, which differs by device class.
constexpr float kFontShare = 0.55f;
constexpr float kLongFontShare = 0.42f;
constexpr engine::Color4B kWhite{255, 255, 255, 255};
constexpr engine::Color4B kOutline{142, 55, 22, 255};

}  // namespace

std::string DueBadge::countText(int count) {
    return count > 99 ? "99+" : std::to_string(count);
}

void DueBadge::show(engine::Node& host, int count, engine::Vec2 at, float scale) {
    // Position and scale count only when the badge is first made; later calls change just its
    // visibility and figure.
    auto* badge = dynamic_cast<engine::ImageView*>(host.getChildByName(kName));
    if (!badge) {
        auto made = engine::ImageView::create(kImage);
        if (!made) {
            return;
        }
        made->setName(kName);
        const engine::Size size = made->getContentSize();
        const engine::Size hostSize = host.getContentSize();
        made->setPosition(hostSize.width * at.x, hostSize.height * at.y);
        made->setScale(scale);
        auto text = engine::Text::create("", kFont, size.height * kFontShare);
        text->setName(kCountName);
        text->setTextColor(kWhite);
        text->enableOutline(kOutline, 3);
        text->setPosition(size.width * 0.5f, size.height * 0.53f);
        made->addChild(std::move(text));
        // The plain pointer is taken before the next line moves ownership to the host.
        badge = made.get();
        host.addChild(std::move(made), 10);
    }
    badge->setVisible(count > 0);
    if (auto* text = dynamic_cast<engine::Text*>(badge->getChildByName(kCountName))) {
        const std::string shown = countText(count);
        // Three characters need smaller type: on a badge 100 high, "42" is set at 55 and "99+" at
        // 42.
        text->setFontSize(badge->getContentSize().height *
                          (shown.size() > 2 ? kLongFontShare : kFontShare));
        text->setString(shown);
    }
}

std::string DueBadge::shownText(const engine::Node& host) {
    auto* badge = host.getChildByName(kName);
    if (!badge || !badge->isVisible()) {
        return "";
    }
    auto* text = dynamic_cast<engine::Text*>(badge->getChildByName(kCountName));
    return text ? text->getString() : "";
}
