#include "engine/ui/EditBox.h"

#include "engine/core/Backend.h"
#include "engine/core/Director.h"
#include "engine/gfx/Label.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/Texture.h"
#include "engine/gfx/TextureCache.h"
#include "engine/gfx/Utf8.h"
#include "engine/ui/EditBoxDelegate.h"
#include "engine/ui/WidgetDrawing.h"

namespace engine {
namespace {

// Space between the box's left edge and its text.
constexpr float kPadding = 8;

// The one box with the focus; cleared when that box leaves the tree or is destroyed.
EditBox*& focusedBox() {
    static EditBox* box = nullptr;
    return box;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::size_t characterCount(const std::string& text) {
    std::size_t count = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

std::shared_ptr<Label> makeLabel(const std::string& fontFile, float size, Color4B color) {
    auto label = widget_drawing::makeLabel("", fontFile, size, Size(), TextHAlignment::Left,
                                           TextVAlignment::Center);
    label->setAnchorPoint({0, 0.5f});
    label->setTextColor(color);
    return label;
}

}  // namespace

EditBox::EditBox() = default;

EditBox::~EditBox() {
    if (focusedBox() == this) {
        focusedBox() = nullptr;
        if (Director::exists()) {
            if (Backend* backend = Director::instance().getBackend()) {
                backend->stopTextInput();
            }
        }
    }
}

std::shared_ptr<EditBox> EditBox::create(Size size, const std::string& backgroundFile) {
    return makeNode<EditBox>(size, backgroundFile);
}

bool EditBox::init() {
    return init(Size(), "");
}

bool EditBox::init(Size size, const std::string& backgroundFile) {
    if (!Widget::init()) {
        return false;
    }
    setTouchEnabled(true);
    if (!backgroundFile.empty()) {
        // A missing background is logged by the cache; the box works without it.
        background_ = TextureCache::instance().addImage(backgroundFile);
    }
    textLabel_ = makeLabel(fontFile_, fontSize_, fontColor_);
    placeholderLabel_ = makeLabel(placeholderFontFile_, placeholderFontSize_, placeholderColor_);
    KeyboardListener keys;
    keys.onKeyReleased = [this](int keyCode) { onKeyReleased(keyCode); };
    keys.onTextInput = [this](const std::string& text) { onTextInput(text); };
    keys.onTextEditing = [this](const std::string& composition) { onTextEditing(composition); };
    Director::instance().getEventDispatcher().addKeyboardListener(this, keys);
    setContentSize(size);
    placeLabels();
    refreshDisplay();
    return true;
}

// --- text -------------------------------------------------------------------------------

void EditBox::setText(const std::string& text) {
    text_ = text;
    refreshDisplay();
}

std::string EditBox::masked(const std::string& text) const {
    if (inputFlag_ != InputFlag::Password) {
        return text;
    }
    return std::string(characterCount(text), '*');
}

std::string EditBox::getDisplayedText() const {
    if (text_.empty() && composition_.empty()) {
        return placeholder_;
    }
    return masked(text_) + masked(composition_);
}

void EditBox::refreshDisplay() {
    bool empty = text_.empty() && composition_.empty();
    textLabel_->setString(empty ? std::string() : masked(text_) + masked(composition_));
    placeholderLabel_->setString(empty ? placeholder_ : std::string());
    markDirty();
}

void EditBox::insertText(const std::string& text) {
    std::string added;
    std::size_t count = characterCount(text_);
    for (char32_t cp : utf8ToCodePoints(text)) {
        if (maxLength_ > 0 && count >= static_cast<std::size_t>(maxLength_)) {
            break;
        }
        bool digitsOnly = inputMode_ == InputMode::PhoneNumber || inputMode_ == InputMode::Numeric;
        if (digitsOnly && (cp < U'0' || cp > U'9')) {
            continue;
        }
        if (inputMode_ != InputMode::Any && (cp == U'\n' || cp == U'\r')) {
            continue;
        }
        appendUtf8(added, cp);
        ++count;
    }
    if (added.empty()) {
        return;
    }
    text_ += added;
    refreshDisplay();
    if (delegate_) {
        delegate_->editBoxTextChanged(this, text_);
    }
}

void EditBox::deleteBackward() {
    if (text_.empty()) {
        return;
    }
    std::size_t end = text_.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80) {
        --end;
    }
    text_.erase(end);
    refreshDisplay();
    if (delegate_) {
        delegate_->editBoxTextChanged(this, text_);
    }
}

void EditBox::setInputFlag(InputFlag flag) {
    inputFlag_ = flag;
    refreshDisplay();
}

void EditBox::setPlaceHolder(const std::string& text) {
    placeholder_ = text;
    refreshDisplay();
}

// --- fonts ------------------------------------------------------------------------------

void EditBox::setPlaceholderFont(const std::string& fontFile, float size) {
    placeholderFontFile_ = fontFile;
    if (size > 0) {
        placeholderFontSize_ = size;
    }
    placeholderLabel_ = makeLabel(placeholderFontFile_, placeholderFontSize_, placeholderColor_);
    placeLabels();
    refreshDisplay();
}

void EditBox::setPlaceholderFontName(const std::string& fontFile) {
    setPlaceholderFont(fontFile, placeholderFontSize_);
}

void EditBox::setPlaceholderFontSize(float size) {
    setPlaceholderFont(placeholderFontFile_, size);
}

void EditBox::setPlaceholderFontColor(Color4B color) {
    placeholderColor_ = color;
    placeholderLabel_->setTextColor(color);
}

void EditBox::setFont(const std::string& fontFile, float size) {
    fontFile_ = fontFile;
    if (size > 0) {
        fontSize_ = size;
    }
    textLabel_ = makeLabel(fontFile_, fontSize_, fontColor_);
    placeLabels();
    refreshDisplay();
}

void EditBox::setFontName(const std::string& fontFile) {
    setFont(fontFile, fontSize_);
}

void EditBox::setFontSize(float size) {
    setFont(fontFile_, size);
}

void EditBox::setFontColor(Color4B color) {
    fontColor_ = color;
    textLabel_->setTextColor(color);
}

// --- focus ------------------------------------------------------------------------------

bool EditBox::isEditing() const {
    return focusedBox() == this;
}

void EditBox::openKeyboard() {
    if (focusedBox() == this) {
        return;
    }
    if (EditBox* other = focusedBox()) {
        other->closeKeyboard();
    }
    focusedBox() = this;
    if (Backend* backend = Director::instance().getBackend()) {
        backend->startTextInput(getWorldBoundingBox());
    }
    if (delegate_) {
        delegate_->editBoxEditingDidBegin(this);
    }
}

void EditBox::closeKeyboard() {
    if (focusedBox() != this) {
        return;
    }
    focusedBox() = nullptr;
    composition_.clear();
    refreshDisplay();
    if (Backend* backend = Director::instance().getBackend()) {
        backend->stopTextInput();
    }
    if (delegate_) {
        delegate_->editBoxEditingDidEnd(this);
    }
}

bool EditBox::handleTouchBegan(const Touch& touch) {
    if (isEditing() && (!isTouchable() || !hitTest(touch.location))) {
        closeKeyboard();
    }
    return Widget::handleTouchBegan(touch);
}

void EditBox::releaseUpEvent() {
    auto self = weak_from_this().lock();
    openKeyboard();
    Widget::releaseUpEvent();
}

void EditBox::onExit() {
    closeKeyboard();
    Widget::onExit();
}

void EditBox::onKeyReleased(int keyCode) {
    if (!isEditing()) {
        return;
    }
    if (keyCode == KeyCode::Backspace) {
        // While the input method composes, Backspace edits the composition.
        if (composition_.empty()) {
            deleteBackward();
        }
    } else if (keyCode == KeyCode::Enter) {
        auto self = weak_from_this().lock();
        closeKeyboard();
        if (delegate_) {
            delegate_->editBoxReturn(this);
        }
    }
}

void EditBox::onTextInput(const std::string& text) {
    if (!isEditing()) {
        return;
    }
    // A box hidden with its view keeps nothing typed after that.
    if (!isVisibleInTree()) {
        closeKeyboard();
        return;
    }
    composition_.clear();
    insertText(text);
    refreshDisplay();
}

void EditBox::onTextEditing(const std::string& composition) {
    if (!isEditing()) {
        return;
    }
    composition_ = composition;
    refreshDisplay();
}

// --- drawing ----------------------------------------------------------------------------

void EditBox::placeLabels() {
    Size size = getContentSize();
    if (textLabel_) {
        textLabel_->setPosition(kPadding, size.height * 0.5f);
    }
    if (placeholderLabel_) {
        placeholderLabel_->setPosition(kPadding, size.height * 0.5f);
    }
}

void EditBox::onContentSizeChanged() {
    Widget::onContentSizeChanged();
    placeLabels();
}

void EditBox::draw(Renderer& renderer, const AffineTransform& toDesign, float opacity) {
    Size size = getContentSize();
    if (background_) {
        widget_drawing::drawPicture(renderer, *background_, size, toDesign, getColor(), opacity);
    }
    // A text longer than the box is cut at its edges.
    renderer.pushClip(toDesign.applyToRect(Rect(0, 0, size.width, size.height)));
    textLabel_->visit(renderer, toDesign, opacity);
    placeholderLabel_->visit(renderer, toDesign, opacity);
    renderer.popClip();
}

}  // namespace engine
