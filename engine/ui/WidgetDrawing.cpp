/*
 * Helpers that turn a widget's node-space box into a transform or a draw call. The two transform
 * helpers multiply their own step on the right of toDesign, so it acts in node space before the
 * node's own transform. Their result can be passed on to drawPicture as its toDesign. Nothing is
 * kept between calls.
 */
#include "engine/ui/WidgetDrawing.h"

#include "engine/gfx/Label.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/Texture.h"
#include "engine/ui/Widget.h"

namespace engine::widget_drawing {

AffineTransform offsetBy(const AffineTransform& toDesign, Vec2 offset) {
    AffineTransform move;
    move.tx = offset.x;
    move.ty = offset.y;
    return toDesign * move;
}

AffineTransform scaledAboutCentre(const AffineTransform& toDesign, Size size, float scale) {
    if (scale == 1.0f) {
        return toDesign;
    }
    AffineTransform s;
    s.a = scale;
    s.d = scale;
    // Half of the size lost on each axis goes in front of the box, so the centre stays put. With
    // width 100 and scale 0.9 the shift is 5 and the box runs from 5 to 95, still centred on 50.
    s.tx = size.width * 0.5f * (1 - scale);
    s.ty = size.height * 0.5f * (1 - scale);
    return toDesign * s;
}

void drawPicture(Renderer& renderer, const Texture& texture, Size quad,
                 const AffineTransform& toDesign, Color3B color, float opacity) {
    Size picture = texture.size();
    if (picture.width <= 0 || picture.height <= 0 || quad.width <= 0 || quad.height <= 0 ||
        opacity <= 0) {
        return;
    }
    // Adding 0.5 rounds to the nearest step: opacity 0.5 gives 128, and 1.0 gives 255.5, which the
    // cast cuts to 255.
    Color4B tint{color.r, color.g, color.b, static_cast<std::uint8_t>(opacity * 255.0f + 0.5f)};
    renderer.drawTexture(texture, Rect(0, 0, picture.width, picture.height), quad, toDesign, tint,
                         false, false);
}

std::shared_ptr<Label> makeLabel(const std::string& text, const std::string& fontFile, float size,
                                 Size dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    const std::string& font = fontFile.empty() ? Widget::getDefaultFontFile() : fontFile;
    if (!font.empty()) {
        return Label::createWithTTF(text, font, size, dimensions, hAlign, vAlign);
    }
    auto label = std::make_shared<Label>();
    label->setFontSize(size);
    label->setDimensions(dimensions.width, dimensions.height);
    label->setAlignment(hAlign, vAlign);
    label->setString(text);
    return label;
}

}  // namespace engine::widget_drawing
