/*
 * Draws a string in a bitmap font through a Label that setFntFile builds anew for each font. The
 * widget keeps its own copy of the string, so text set before there is a font is stored and shown
 * once one is loaded.
 */
#include "engine/ui/TextBMFont.h"

#include "engine/gfx/Label.h"

namespace engine {

TextBMFont::TextBMFont() {
    ignoreSize_ = true;
}

std::shared_ptr<TextBMFont> TextBMFont::create() {
    return makeNode<TextBMFont>();
}

std::shared_ptr<TextBMFont> TextBMFont::create(const std::string& text,
                                               const std::string& fntFile) {
    return makeNode<TextBMFont>(text, fntFile);
}

bool TextBMFont::init() {
    return Widget::init();
}

bool TextBMFont::init(const std::string& text, const std::string& fntFile) {
    if (!init()) {
        return false;
    }
    // Must precede setFntFile, which builds the label from text_.
    text_ = text;
    // A font that fails to load does not fail init; the widget then exists without visible text.
    setFntFile(fntFile);
    return true;
}

bool TextBMFont::setFntFile(const std::string& fntFile) {
    fntFile_ = fntFile;
    label_ = Label::createWithBMFont(fntFile, text_);
    label_->setAnchorPoint({0, 0});
    adaptToRendererSize();
    markDirty();
    return label_->hasFont();
}

void TextBMFont::setString(const std::string& text) {
    // Kept even when a label exists, because the next change of font reads it.
    text_ = text;
    if (label_) {
        label_->setString(text);
        adaptToRendererSize();
    }
}

Size TextBMFont::getVirtualRendererSize() const {
    return label_ ? label_->getContentSize() : Size();
}

void TextBMFont::draw(Renderer& renderer, const AffineTransform& toDesign, float opacity) {
    if (label_) {
        label_->setColor(getColor());
        label_->visit(renderer, toDesign, opacity);
    }
}

}  // namespace engine
