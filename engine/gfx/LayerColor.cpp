/*
 * Draws a node as one flat rectangle of its content size, splitting the given colour at init into
 * the node's colour and opacity, so that draw takes red, green and blue from the node and alpha
 * from the opacity it is handed.
 */
#include "engine/gfx/LayerColor.h"

#include "engine/core/Director.h"
#include "engine/gfx/Renderer.h"

namespace engine {

LayerColor::LayerColor() {
    setAnchorPoint({0, 0});
}

std::shared_ptr<LayerColor> LayerColor::create(Color4B color) {
    Size visible = Director::instance().getVisibleSize();
    return create(color, visible.width, visible.height);
}

std::shared_ptr<LayerColor> LayerColor::create(Color4B color, float width, float height) {
    return makeNode<LayerColor>(color, width, height);
}

bool LayerColor::init(Color4B color, float width, float height) {
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    // Negative sizes become 0, which draw skips.
    setContentSize(Size(std::max(width, 0.0f), std::max(height, 0.0f)));
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& toDesign, float opacity) {
    Size size = getContentSize();
    if (size.width <= 0 || size.height <= 0 || opacity <= 0) {
        return;
    }
    Color3B color = getColor();
    // Rounds to the nearest byte: opacity 0.5 gives 127.5 + 0.5, so 128.
    renderer.fillRect(
        Rect(0, 0, size.width, size.height), toDesign,
        {color.r, color.g, color.b, static_cast<std::uint8_t>(opacity * 255.0f + 0.5f)});
}

}  // namespace engine
