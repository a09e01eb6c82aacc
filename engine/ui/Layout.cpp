/*
 * Draws a panel's background below its children and can cut the whole subtree to the panel's
 * rectangle. The setters store the background's state and mark the panel dirty; draw turns that
 * state into a fill followed by a picture. visit wraps the base class's traversal in a clip when
 * clipping is on.
 */
#include "engine/ui/Layout.h"

#include "engine/gfx/Renderer.h"
#include "engine/gfx/Texture.h"
#include "engine/gfx/TextureCache.h"

namespace engine {

Layout::Layout() {
    setAnchorPoint({0, 0});
}

std::shared_ptr<Layout> Layout::create() {
    return makeNode<Layout>();
}

bool Layout::init() {
    return Widget::init();
}

void Layout::setBackgroundColor(Color3B color) {
    // Keeps the opacity set earlier, whereas the two-argument overload replaces it.
    setBackgroundColor(color, backgroundOpacity_);
}

void Layout::setBackgroundColor(Color3B color, std::uint8_t opacity) {
    hasBackgroundColor_ = true;
    backgroundColor_ = color;
    backgroundOpacity_ = opacity;
    markDirty();
}

void Layout::setBackgroundColorOpacity(std::uint8_t opacity) {
    // Does not switch the colour on: without a setBackgroundColor call, draw still skips the fill.
    backgroundOpacity_ = opacity;
    markDirty();
}

void Layout::removeBackgroundColor() {
    hasBackgroundColor_ = false;
    markDirty();
}

bool Layout::setBackgroundImage(const std::string& file) {
    backgroundFile_ = file;
    backgroundImage_ = file.empty() ? nullptr : TextureCache::instance().addImage(file);
    markDirty();
    // An empty name clears the picture and counts as success.
    return file.empty() || backgroundImage_ != nullptr;
}

void Layout::removeBackgroundImage() {
    backgroundFile_.clear();
    backgroundImage_.reset();
    markDirty();
}

void Layout::setBackgroundImageScale9Enabled(bool enabled) {
    backgroundScale9_ = enabled;
    markDirty();
}

void Layout::setClippingEnabled(bool enabled) {
    clipping_ = enabled;
    markDirty();
}

void Layout::visit(Renderer& renderer, const AffineTransform& parentToDesign, float parentOpacity) {
    // A hidden panel takes the plain path too, so no clip is pushed for it.
    if (!clipping_ || !isVisible()) {
        Widget::visit(renderer, parentToDesign, parentOpacity);
        return;
    }
    Size size = getContentSize();
    // Needed for the clip alone; Widget::visit below still gets the parent's transform.
    AffineTransform toDesign = parentToDesign * nodeToParentTransform();
    renderer.pushClip(toDesign.applyToRect(Rect(0, 0, size.width, size.height)));
    Widget::visit(renderer, parentToDesign, parentOpacity);
    // Pairs with pushClip above; a return between the two would leave the clip on for whatever is
    // drawn next.
    renderer.popClip();
}

void Layout::draw(Renderer& renderer, const AffineTransform& toDesign, float opacity) {
    Size size = getContentSize();
    if (opacity <= 0) {
        return;
    }
    if (hasBackgroundColor_ && size.width > 0 && size.height > 0) {
        // The two opacities multiply: a panel at 0.5 with a background of 200 fills with alpha
        // 100.
        float alpha = opacity * static_cast<float>(backgroundOpacity_);
        renderer.fillRect(Rect(0, 0, size.width, size.height), toDesign,
                          Color4B{backgroundColor_.r, backgroundColor_.g, backgroundColor_.b,
                                  static_cast<std::uint8_t>(alpha + 0.5f)});
    }
    if (backgroundImage_) {
        Size picture = backgroundImage_->size();
        if (picture.width <= 0 || picture.height <= 0) {
            return;
        }
        Color3B color = getColor();
        Color4B tint{color.r, color.g, color.b, static_cast<std::uint8_t>(opacity * 255 + 0.5f)};
        Rect source(0, 0, picture.width, picture.height);
        if (backgroundScale9_) {
            renderer.drawTexture(*backgroundImage_, source, size, toDesign, tint, false, false);
            return;
        }
        // The offset is found in panel units, then turned by the matrix. A 100 wide picture in a
        // 200 wide panel moves by 50, which adds 100 to tx when a is 2 and the heights are equal.
        // A picture larger than the panel gets a negative offset and overhangs evenly.
        AffineTransform centred = toDesign;
        centred.tx += toDesign.a * (size.width - picture.width) * 0.5f +
                      toDesign.c * (size.height - picture.height) * 0.5f;
        centred.ty += toDesign.b * (size.width - picture.width) * 0.5f +
                      toDesign.d * (size.height - picture.height) * 0.5f;
        renderer.drawTexture(*backgroundImage_, source, picture, centred, tint, false, false);
    }
}

}  // namespace engine
