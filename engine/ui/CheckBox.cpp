/*
 * Draws a two-state box from up to five pictures and flips its state each time a tap is released
 * on it. The loaders all go through load, which fills one picture slot, lets the widget adapt its
 * size and asks for a redraw. A tap arrives in releaseUpEvent, which changes the state through
 * setSelected before it tells the listener. At draw time the background and the cross are chosen
 * separately from the enabled, pressed and selected state.
 */
#include "engine/ui/CheckBox.h"

#include "engine/gfx/Texture.h"
#include "engine/gfx/TextureCache.h"
#include "engine/ui/WidgetDrawing.h"

namespace engine {

CheckBox::CheckBox() {
    ignoreSize_ = true;
}

std::shared_ptr<CheckBox> CheckBox::create() {
    return makeNode<CheckBox>();
}

std::shared_ptr<CheckBox> CheckBox::create(const std::string& background,
                                           const std::string& cross) {
    auto box = makeNode<CheckBox>();
    if (box) {
        // The result is not checked: a picture that fails to load leaves its slot empty and the
        // box is still returned.
        box->loadTextures(background, "", cross, "", "");
    }
    return box;
}

bool CheckBox::init() {
    if (!Widget::init()) {
        return false;
    }
    setTouchEnabled(true);
    return true;
}

bool CheckBox::load(std::shared_ptr<Texture>& slot, const std::string& file) {
    slot = file.empty() ? nullptr : TextureCache::instance().addImage(file);
    // The slot must be filled first, since getVirtualRendererSize reads the background and the
    // cross.
    adaptToRendererSize();
    markDirty();
    return file.empty() || slot != nullptr;
}

bool CheckBox::loadTextures(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled) {
    // Each result gets its own variable so that one failure does not keep the remaining pictures
    // from loading, as a single && chain would.
    bool a = loadTextureBackground(background);
    bool b = loadTextureBackgroundSelected(backgroundSelected);
    bool c = loadTextureFrontCross(cross);
    bool d = loadTextureBackgroundDisabled(backgroundDisabled);
    bool e = loadTextureFrontCrossDisabled(crossDisabled);
    return a && b && c && d && e;
}

bool CheckBox::loadTextureBackground(const std::string& file) {
    return load(background_, file);
}

bool CheckBox::loadTextureBackgroundSelected(const std::string& file) {
    return load(backgroundSelected_, file);
}

bool CheckBox::loadTextureFrontCross(const std::string& file) {
    return load(cross_, file);
}

bool CheckBox::loadTextureBackgroundDisabled(const std::string& file) {
    return load(backgroundDisabled_, file);
}

bool CheckBox::loadTextureFrontCrossDisabled(const std::string& file) {
    return load(crossDisabled_, file);
}

void CheckBox::setSelected(bool selected) {
    if (selected != selected_) {
        selected_ = selected;
        markDirty();
    }
}

void CheckBox::releaseUpEvent() {
    // The handler may remove the box; keep it for the rest of the call.
    auto self = weak_from_this().lock();
    setSelected(!selected_);
    if (eventCallback_) {
        // A copy is called, so the handler may replace the listener while it runs.
        EventCallback callback = eventCallback_;
        callback(this, selected_ ? CheckBoxEventType::Selected : CheckBoxEventType::Unselected);
    }
    Widget::releaseUpEvent();
}

Size CheckBox::getVirtualRendererSize() const {
    if (background_) {
        return background_->size();
    }
    return cross_ ? cross_->size() : Size();
}

void CheckBox::draw(Renderer& renderer, const AffineTransform& toDesign, float opacity) {
    Size size = getContentSize();
    const Texture* back = background_.get();
    const Texture* front = cross_.get();
    // Not bright wins over pressed, and a missing special picture falls back to the ordinary one.
    if (!isBright()) {
        back = backgroundDisabled_ ? backgroundDisabled_.get() : back;
        front = crossDisabled_ ? crossDisabled_.get() : front;
    } else if (isHighlighted() && backgroundSelected_) {
        back = backgroundSelected_.get();
    }
    if (back) {
        widget_drawing::drawPicture(renderer, *back, size, toDesign, getColor(), opacity);
    }
    if (selected_ && front) {
        widget_drawing::drawPicture(renderer, *front, size, toDesign, getColor(), opacity);
    }
}

}  // namespace engine
