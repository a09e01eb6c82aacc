/*
 * Draws a string with a Label built from a character map. The label exists only once setProperty
 * has run; before that a string is merely stored, the size is zero and nothing is drawn. Each call
 * of setProperty builds a new label.
 */
#include "engine/ui/TextAtlas.h"

#include "engine/gfx/Label.h"

namespace engine {

TextAtlas::TextAtlas() {
    ignoreSize_ = true;
}

std::shared_ptr<TextAtlas> TextAtlas::create() {
    return makeNode<TextAtlas>();
}

std::shared_ptr<TextAtlas> TextAtlas::create(const std::string& text,
                                             const std::string& charMapFile, int itemWidth,
                                             int itemHeight, const std::string& startCharacter) {
    auto atlas = makeNode<TextAtlas>();
    if (atlas) {
        // The result is dropped: a picture that fails to load still yields a widget, one that
        // shows no text.
        atlas->setProperty(text, charMapFile, itemWidth, itemHeight, startCharacter);
    }
    return atlas;
}

bool TextAtlas::init() {
    return Widget::init();
}

bool TextAtlas::setProperty(const std::string& text, const std::string& charMapFile, int itemWidth,
                            int itemHeight, const std::string& startCharacter) {
    text_ = text;
    // Only the first byte counts, and an empty string starts at code 0. The unsigned cast keeps
    // bytes above 127 from turning negative. With "0" the start is 48, so "5" (53) is five cells
    // after the first.
    int start = startCharacter.empty() ? 0 : static_cast<unsigned char>(startCharacter[0]);
    label_ = Label::createWithCharMap(charMapFile, itemWidth, itemHeight, start);
    label_->setAnchorPoint({0, 0});
    // The string must be in place before the widget takes its size from the label.
    label_->setString(text);
    adaptToRendererSize();
    markDirty();
    return label_->hasFont();
}

void TextAtlas::setString(const std::string& text) {
    text_ = text;
    if (label_) {
        label_->setString(text);
        adaptToRendererSize();
    }
}

Size TextAtlas::getVirtualRendererSize() const {
    return label_ ? label_->getContentSize() : Size();
}

void TextAtlas::draw(Renderer& renderer, const AffineTransform& toDesign, float opacity) {
    if (label_) {
        label_->setColor(getColor());
        label_->visit(renderer, toDesign, opacity);
    }
}

}  // namespace engine
