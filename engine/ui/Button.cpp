/*
 * Draws a button from up to three pictures and an optional title label. Loading a picture or
 * changing the title updates the natural size and recentres the title. At drawing time the
 * widget's bright and highlighted states select the picture, with the normal one as fallback. The
 * title label is created when first needed, so its font, size and colour are also kept as fields.
 */
#include "engine/ui/Button.h"

#include "engine/gfx/Label.h"
#include "engine/gfx/Texture.h"
#include "engine/gfx/TextureCache.h"
#include "engine/ui/WidgetDrawing.h"

namespace engine {
namespace {

// getTitleText() returns a reference, so the empty answer needs a string that outlives the call.
const std::string kNoText;

}  // namespace

Button::Button() {
    ignoreSize_ = true;
}

std::shared_ptr<Button> Button::create() {
    return makeNode<Button>();
}

std::shared_ptr<Button> Button::create(const std::string& normal, const std::string& pressed,
                                       const std::string& disabled) {
    return makeNode<Button>(normal, pressed, disabled);
}

bool Button::init() {
    if (!Widget::init()) {
        return false;
    }
    setTouchEnabled(true);
    return true;
}

bool Button::init(const std::string& normal, const std::string& pressed,
                  const std::string& disabled) {
    if (!init()) {
        return false;
    }
    // A missing picture has been logged by the cache; the button stays, empty.
    loadTextures(normal, pressed, disabled);
    return true;
}

// The slot takes the result even when loading fails, so a failed load drops the earlier picture
// while the file name is still recorded. An empty name clears the slot and counts as success.
bool Button::loadInto(std::shared_ptr<Texture>& slot, std::string& fileSlot,
                      const std::string& file) {
    fileSlot = file;
    slot = file.empty() ? nullptr : TextureCache::instance().addImage(file);
    adaptToRendererSize();
    placeTitle();
    markDirty();
    return file.empty() || slot != nullptr;
}

bool Button::loadTextures(const std::string& normal, const std::string& pressed,
                          const std::string& disabled) {
    // Each result is stored first, because chaining the calls with && would skip the later
    // pictures after one failure.
    bool a = loadTextureNormal(normal);
    bool b = loadTexturePressed(pressed);
    bool c = loadTextureDisabled(disabled);
    return a && b && c;
}

bool Button::loadTextureNormal(const std::string& file) {
    return loadInto(normal_, normalFile_, file);
}

bool Button::loadTexturePressed(const std::string& file) {
    return loadInto(pressed_, pressedFile_, file);
}

bool Button::loadTextureDisabled(const std::string& file) {
    return loadInto(disabled_, disabledFile_, file);
}

// The flag is passed on inverted: enabling ends the size-ignoring mode that the constructor starts
// with.
void Button::setScale9Enabled(bool enabled) {
    ignoreContentAdaptWithSize(!enabled);
}

// The normal picture alone sets the natural size, then the title; pressed and disabled pictures
// have no say, so a change of state does not resize the button.
Size Button::getVirtualRendererSize() const {
    if (normal_) {
        return normal_->size();
    }
    if (title_) {
        return title_->getContentSize();
    }
    return {};
}

// Creates the label on first use from the stored font, size and colour, so setters called before
// there was a title still take effect.
Label* Button::getTitleRenderer() {
    if (!title_) {
        title_ = widget_drawing::makeLabel("", titleFont_, titleFontSize_, Size(),
                                           TextHAlignment::Center, TextVAlignment::Center);
        title_->setTextColor(Color4B{titleColor_.r, titleColor_.g, titleColor_.b, 255});
        placeTitle();
    }
    return title_.get();
}

void Button::setTitleText(const std::string& text) {
    // An empty text needs no label, but an existing label must still be cleared.
    if (!title_ && text.empty()) {
        return;
    }
    getTitleRenderer()->setString(text);
    adaptToRendererSize();
    placeTitle();
}

const std::string& Button::getTitleText() const {
    return title_ ? title_->getString() : kNoText;
}

void Button::setTitleFontSize(float size) {
    titleFontSize_ = size;
    if (title_) {
        title_->setFontSize(size);
        placeTitle();
    }
}

void Button::setTitleFontName(const std::string& fontFile) {
    if (fontFile == titleFont_) {
        return;
    }
    titleFont_ = fontFile;
    if (title_) {
        // A label's font is chosen when it is made; make it again with everything else kept.
        auto old = title_;
        // The old label stays alive through its own pointer while its text, dimensions, alignment
        // and colour are copied, since title_ is overwritten here.
        title_ = widget_drawing::makeLabel(old->getString(), fontFile, titleFontSize_,
                                           old->getDimensions(), old->getHorizontalAlignment(),
                                           old->getVerticalAlignment());
        title_->setTextColor(old->getTextColor());
        placeTitle();
    }
}

void Button::setTitleColor(Color3B color) {
    titleColor_ = color;
    if (title_) {
        title_->setTextColor(Color4B{color.r, color.g, color.b, 255});
    }
}

// Creates the label if there is none, because the alignment is not kept in a field of the button.
void Button::setTitleAlignment(TextHAlignment hAlign, TextVAlignment vAlign) {
    getTitleRenderer()->setAlignment(hAlign, vAlign);
    placeTitle();
}

// The anchor is the label's own middle, so a button of 200 by 80 puts it at (100, 40).
void Button::placeTitle() {
    if (!title_) {
        return;
    }
    Size size = getContentSize();
    title_->setAnchorPoint({0.5f, 0.5f});
    title_->setPosition(size.width * 0.5f, size.height * 0.5f);
}

// The title's position is absolute, so it has to be computed again after a resize.
void Button::onContentSizeChanged() {
    Widget::onContentSizeChanged();
    placeTitle();
}

void Button::draw(Renderer& renderer, const AffineTransform& toDesign, float opacity) {
    Size size = getContentSize();
    const Texture* picture = normal_.get();
    float scale = 1.0f;
    // Not being bright outranks being highlighted: such a button shows the disabled picture, or
    // the normal one if there is none, and never zooms.
    if (!isBright()) {
        if (disabled_) {
            picture = disabled_.get();
        }
    } else if (isHighlighted()) {
        if (pressed_) {
            picture = pressed_.get();
        } else {
            // Zooming stands in for a missing pressed picture; with one, the scale stays 1.
            scale = zoomScale_;
        }
    }
    // The title is drawn with the same transform as the picture, so both zoom together, while the
    // content size stays as it is.
    AffineTransform look = widget_drawing::scaledAboutCentre(toDesign, size, scale);
    if (picture) {
        widget_drawing::drawPicture(renderer, *picture, size, look, getColor(), opacity);
    }
    if (title_) {
        title_->visit(renderer, look, opacity);
    }
}

}  // namespace engine
