/*
 * Shows a string through one Label, which init creates and the widget draws itself. Setters pass
 * their value to the label; those that can alter its measure finish in labelChanged, which resizes
 * the widget, places the label in it and marks it for redraw. The widget is in one of two modes:
 * with ignoreSize_ on, its size follows the label, and with a text area, the label's dimensions
 * follow the widget. Only the size query and the resize hook allow for a missing label, so init
 * must have succeeded before anything else is called.
 */
#include "engine/ui/Text.h"

#include "engine/gfx/Label.h"
#include "engine/ui/WidgetDrawing.h"

namespace engine {

Text::Text() {
    // Set directly, since there is no label to measure yet.
    ignoreSize_ = true;
}

std::shared_ptr<Text> Text::create() {
    return makeNode<Text>();
}

std::shared_ptr<Text> Text::create(const std::string& text, const std::string& fontFile,
                                   float fontSize) {
    return makeNode<Text>(text, fontFile, fontSize);
}

bool Text::init() {
    return init("", "", 24);
}

bool Text::init(const std::string& text, const std::string& fontFile, float fontSize) {
    if (!Widget::init()) {
        return false;
    }
    // Keeps the name as asked for, even when it is empty, because setFontName compares against it.
    fontFile_ = fontFile;
    label_ = widget_drawing::makeLabel(text, fontFile, fontSize, Size(), TextHAlignment::Left,
                                       TextVAlignment::Top);
    label_->setAnchorPoint({0, 0});
    labelChanged();
    return true;
}

// Replaces the label by one in another font, carrying over its string, size, area, alignments and
// text color. The old label is held because its color is still read after label_ points to the new
// one.
void Text::rebuild(const std::string& fontFile) {
    auto old = label_;
    label_ = widget_drawing::makeLabel(old->getString(), fontFile, old->getFontSize(),
                                       old->getDimensions(), old->getHorizontalAlignment(),
                                       old->getVerticalAlignment());
    label_->setAnchorPoint({0, 0});
    label_->setTextColor(old->getTextColor());
    labelChanged();
}

void Text::labelChanged() {
    // The size comes first: placeLabel measures from the widget's height. With a text area this
    // call changes nothing.
    adaptToRendererSize();
    placeLabel();
    markDirty();
}

void Text::placeLabel() {
    // A label larger than a fixed area (a long word) is drawn from the area's top left, as
    // a text box shows it.
    Size area = getContentSize();
    // The label's anchor is its bottom left, so its y is what remains below it. An area 40 high
    // with a label 60 high gives -20, which puts the label's top at 40, level with the area's.
    // When the widget fits its text, y is 0.
    label_->setPosition(0, area.height - label_->getContentSize().height);
}

void Text::onContentSizeChanged() {
    Widget::onContentSizeChanged();
    // The size can change before init has made the label.
    if (!label_) {
        return;
    }
    // A text with an area keeps its area the size of the widget (a size in fractions of
    // the parent follows the parent).
    Size dimensions = label_->getDimensions();
    // Dimensions of 0 × 0 mean no text area, and writing the widget's size into them would start
    // wrapping the text.
    if (!ignoreSize_ && (dimensions.width > 0 || dimensions.height > 0)) {
        Size size = getContentSize();
        label_->setDimensions(size.width, size.height);
    }
    placeLabel();
}

void Text::setString(const std::string& text) {
    label_->setString(text);
    labelChanged();
}

const std::string& Text::getString() const {
    return label_->getString();
}

void Text::setFontSize(float size) {
    label_->setFontSize(size);
    labelChanged();
}

float Text::getFontSize() const {
    return label_->getFontSize();
}

void Text::setFontName(const std::string& fontFile) {
    if (fontFile == fontFile_) {
        return;
    }
    fontFile_ = fontFile;
    rebuild(fontFile);
}

void Text::setTextColor(Color4B color) {
    label_->setTextColor(color);
    // A color does not alter the measure, so a redraw is enough.
    markDirty();
}

Color4B Text::getTextColor() const {
    return label_->getTextColor();
}

void Text::setTextAreaSize(Size size) {
    label_->setDimensions(size.width, size.height);
    if (size.width > 0 || size.height > 0) {
        // The flag is set directly because ignoreContentAdaptWithSize(false) would first resize
        // the widget to its old customSize_, and onContentSizeChanged would write that size over
        // the dimensions just given to the label.
        ignoreSize_ = false;
        setContentSize(size);
    } else {
        // Does nothing when the widget already fits its text; labelChanged below then takes the
        // new measure.
        ignoreContentAdaptWithSize(true);
    }
    labelChanged();
}

Size Text::getTextAreaSize() const {
    return label_->getDimensions();
}

void Text::setTextHorizontalAlignment(TextHAlignment alignment) {
    // The label takes both alignments at once, so the other one is read back and passed on
    // unchanged.
    label_->setAlignment(alignment, label_->getVerticalAlignment());
    labelChanged();
}

TextHAlignment Text::getTextHorizontalAlignment() const {
    return label_->getHorizontalAlignment();
}

void Text::setTextVerticalAlignment(TextVAlignment alignment) {
    label_->setAlignment(label_->getHorizontalAlignment(), alignment);
    labelChanged();
}

TextVAlignment Text::getTextVerticalAlignment() const {
    return label_->getVerticalAlignment();
}

void Text::enableOutline(Color4B color, int size) {
    label_->enableOutline(color, size);
    labelChanged();
}

void Text::disableOutline() {
    label_->disableOutline();
    labelChanged();
}

Size Text::getVirtualRendererSize() const {
    return label_ ? label_->getContentSize() : Size();
}

void Text::draw(Renderer& renderer, const AffineTransform& toDesign, float opacity) {
    // The widget's own color is handed over at each draw, apart from the text color, so a change
    // of it needs no hook here.
    label_->setColor(getColor());
    label_->visit(renderer, toDesign, opacity);
}

}  // namespace engine
