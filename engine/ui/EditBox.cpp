/*
 * Keeps an editable text, lays it out as one line or several, and draws it clipped to the box with
 * a caret at its end. Typed text, deletions, compositions and property changes end in
 * refreshDisplay, which breaks the shown text into lines, fills one label per line, limits the
 * scroll and positions the labels. Keyboard events reach each box, but only the one that
 * focusedBox points to acts on them. openKeyboard and closeKeyboard move that focus, switch the
 * platform's text input and notify the delegate. Drags in a box of several lines change only the
 * scroll and suppress the tap that would open the keyboard.
 */
#include "engine/ui/EditBox.h"

#include <algorithm>
#include <cmath>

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

// Space between the box's edges and its text.
constexpr float kPadding = 8;
// The caret's width, and how far a finger moves before a touch counts as a drag.
constexpr float kCaretWidth = 3;
constexpr float kDragSlop = 12;

// The one box with the focus; cleared when that box leaves the tree or is destroyed.
EditBox*& focusedBox() {
    // Shared by all boxes and not owning: the destructor and closeKeyboard clear it, so it does
    // not outlive the box it points to.
    static EditBox* box = nullptr;
    return box;
}

// Encodes one code point as one to four bytes: the lead byte carries the top bits and each
// following byte six more. For example, U+56FD becomes E5 9B BD.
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

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), which gives one per code
// point: "a国" has four bytes and counts as 2.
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
    // This anchor is only a start: placeLabels sets it again to suit one line or several.
    label->setAnchorPoint({0, 0.5f});
    label->setTextColor(color);
    return label;
}

bool isBreakable(char32_t cp) {
    // Chinese (and any other text outside ASCII) may break between any two characters.
    return cp >= 0x80;
}

bool opensNoLine(char32_t cp) {
    // These marks also count as breakable, so breakLines needs this separate test to keep them off
    // the start of a line.
    static const std::u32string closing = U"，。、；：！？）》」』”’…";
    return closing.find(cp) != std::u32string::npos;
}

// Where `line` may be cut so that its tail goes to the next line: after its last space,
// before or after its last character outside ASCII; 0 when nowhere.
std::size_t lastBreak(const std::u32string& line) {
    // Scans from the end, so the latest possible cut wins: "ab cd" gives 3, which leaves "ab " on
    // the line and moves "cd" down. A result equal to the line's length means that the whole line
    // stays.
    for (std::size_t i = line.size(); i > 0; --i) {
        char32_t cp = line[i - 1];
        if (cp == U' ' || isBreakable(cp)) {
            return i;
        }
        if (i < line.size() && isBreakable(line[i])) {
            return i;
        }
    }
    return 0;
}

std::string toUtf8(const std::u32string& text) {
    std::string out;
    for (char32_t cp : text) {
        appendUtf8(out, cp);
    }
    return out;
}

// Greedy breaking at `width`: a word of Latin letters moves to the next line whole unless
// it is wider than a line by itself; spaces may hang over the edge.
std::vector<std::string> breakLines(const std::string& text, float width, const Label& font) {
    std::vector<std::string> lines;
    std::u32string line;
    for (char32_t cp : utf8ToCodePoints(text)) {
        if (cp == U'\n') {
            lines.push_back(toUtf8(line));
            line.clear();
            continue;
        }
        // The whole candidate is measured, not the new character alone. An empty line takes any
        // character, so even a width narrower than one glyph makes progress.
        std::u32string candidate = line + cp;
        if (line.empty() || cp == U' ' || font.measureLine(toUtf8(candidate)).width <= width) {
            line = std::move(candidate);
            continue;
        }
        // Suppose five equal letters fit and the text is "ab cde". At "e" the line "ab cd" is
        // full, lastBreak gives 3, "ab " is stored and the next line starts as "cde".
        std::size_t cut = isBreakable(cp) ? line.size() : lastBreak(line);
        // No break was found, so a word wider than the line is split just before the new
        // character.
        if (cut == 0) {
            cut = line.size();
        }
        // A Chinese comma or full stop never starts a line: the character before it goes
        // down with it.
        if (cut == line.size() && opensNoLine(cp) && line.size() > 1 && isBreakable(line.back())) {
            --cut;
        }
        lines.push_back(toUtf8(line.substr(0, cut)));
        line = line.substr(cut) + cp;
    }
    // The last line is stored even when empty, so the result has at least one entry and a trailing
    // line break yields an empty line for the caret. refreshDisplay relies on this when it calls
    // back().
    lines.push_back(toUtf8(line));
    return lines;
}

}  // namespace

EditBox::EditBox() = default;

EditBox::~EditBox() {
    // Only the platform input is stopped here; the delegate is not told, unlike in closeKeyboard.
    // The Director is checked first because a box may be destroyed after it is gone.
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
    // The labels must exist before setContentSize and refreshDisplay below, which measure with
    // them and fill them.
    textLabel_ = makeLabel(fontFile_, fontSize_, fontColor_);
    placeholderLabel_ = makeLabel(placeholderFontFile_, placeholderFontSize_, placeholderColor_);
    KeyboardListener keys;
    // The callbacks capture this and run whether or not the box has the focus; each handler checks
    // isEditing itself.
    keys.onKeyReleased = [this](int keyCode) { onKeyReleased(keyCode); };
    keys.onTextInput = [this](const std::string& text) { onTextInput(text); };
    keys.onTextEditing = [this](const std::string& composition) { onTextEditing(composition); };
    Director::instance().getEventDispatcher().addKeyboardListener(this, keys);
    setContentSize(size);
    refreshDisplay();
    return true;
}

// --- text -------------------------------------------------------------------------------

void EditBox::setText(const std::string& text) {
    if (text == text_) {
        return;  // the lines stay where the reader scrolled them
    }
    text_ = text;
    refreshDisplay();
}

std::string EditBox::masked(const std::string& text) const {
    if (inputFlag_ != InputFlag::Password) {
        return text;
    }
    // One star per character, not per byte, so "a国" shows as "**" and the mask does not reveal the
    // encoded length.
    return std::string(characterCount(text), '*');
}

std::string EditBox::getDisplayedText() const {
    if (text_.empty() && composition_.empty()) {
        return placeholder_;
    }
    return masked(text_) + masked(composition_);
}

float EditBox::innerWidth() const {
    // The padding is taken off both sides, so a box 200 wide leaves 184 for text. The lower limit
    // of 1 keeps the width positive for a box without a size.
    return std::max(1.0f, getContentSize().width - 2 * kPadding);
}

float EditBox::innerHeight() const {
    return std::max(1.0f, getContentSize().height - 2 * kPadding);
}

float EditBox::maxScroll() const {
    if (isMultiline()) {
        return std::max(0.0f, static_cast<float>(lines_.size()) * lineHeight_ - innerHeight());
    }
    // The caret's width is included so that it fits after the last glyph. With 184 of inner width
    // and a text 300 wide the limit is 300 + 3 - 184 = 119.
    return std::max(0.0f, lastLineWidth_ + kCaretWidth - innerWidth());
}

// Must run after any change to the text, composition, mode, font or size, since lines_,
// lineHeight_, lastLineWidth_ and the labels all derive from them. The line height and the lines
// come first because maxScroll and placeLabels use them.
void EditBox::refreshDisplay(bool followCaret) {
    const bool empty = text_.empty() && composition_.empty();
    const std::string shown = empty ? std::string() : masked(text_) + masked(composition_);
    // The placeholder has its own label and is never part of lines_; its label is emptied as soon
    // as there is text or a composition.
    placeholderLabel_->setString(empty ? placeholder_ : std::string());
    lineHeight_ = textLabel_->measureLine("国").height;
    if (isMultiline()) {
        lines_ = breakLines(shown, innerWidth(), *textLabel_);
    } else {
        lines_.assign(1, shown);
    }
    lastLineWidth_ = lines_.back().empty() ? 0 : textLabel_->measureLine(lines_.back()).width;
    // Labels of surplus lines are dropped and new entries start null, so only missing labels are
    // made and the others are reused.
    lineLabels_.resize(lines_.size());
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (!lineLabels_[i]) {
            lineLabels_[i] = makeLabel(fontFile_, fontSize_, fontColor_);
        }
        lineLabels_[i]->setString(lines_[i]);
    }
    if (followCaret) {
        if (isMultiline()) {
            // The caret's line is the last one: scroll just far enough to show it whole.
            const float caretBottom = static_cast<float>(lines_.size()) * lineHeight_;
            // With 10 lines of 30 and an inner height of 100, this raises the scroll to at least
            // 200, and the final clamp holds it at 200. The second limit matters when the box is
            // shorter than one line: it shows the top of the caret's line instead of its bottom.
            scroll_ = std::max(scroll_, caretBottom - innerHeight());
            scroll_ = std::min(scroll_, caretBottom - lineHeight_);
        } else {
            scroll_ = isEditing() ? maxScroll() : 0;
        }
    }
    // Needed even when the caret is not followed: fewer lines or a larger box can leave the old
    // scroll beyond the new limit.
    scroll_ = std::clamp(scroll_, 0.0f, maxScroll());
    placeLabels();
    markDirty();
}

void EditBox::setScrollOffset(float offset) {
    scroll_ = std::clamp(offset, 0.0f, maxScroll());
    placeLabels();
    markDirty();
}

std::pair<std::size_t, std::size_t> EditBox::getVisibleLines() const {
    if (!isMultiline() || lineHeight_ <= 0) {
        return {0, lines_.size()};
    }
    // A hair of tolerance, so a line that ends exactly at the edge counts as inside.
    const float top = scroll_ - 0.01f;
    const float bottom = scroll_ + innerHeight() + 0.01f;
    std::size_t first = static_cast<std::size_t>(std::max(0.0f, std::ceil(top / lineHeight_)));
    std::size_t last = static_cast<std::size_t>(std::max(0.0f, std::floor(bottom / lineHeight_)));
    last = std::min(last, lines_.size());
    // When no line fits whole, first could pass last; the limit turns that into an empty range.
    return {std::min(first, last), last};
}

Rect EditBox::getCaretRect() const {
    const Size size = getContentSize();
    if (isMultiline()) {
        // The same formula as in placeLabels for the last line, so the caret stays level with it.
        // In a box 100 high with three lines of 30 and no scroll, the top is 100 - 8 - 60 = 32.
        const float top =
            size.height - kPadding - static_cast<float>(lines_.size() - 1) * lineHeight_ + scroll_;
        return Rect(kPadding + lastLineWidth_, top - lineHeight_, kCaretWidth, lineHeight_);
    }
    // At full scroll the caret ends at the right padding: in a box 200 wide with a text of 300, it
    // starts at 8 + 300 - 119 = 189 and ends at 192.
    return Rect(kPadding + lastLineWidth_ - scroll_, (size.height - lineHeight_) * 0.5f,
                kCaretWidth, lineHeight_);
}

void EditBox::insertText(const std::string& text) {
    std::string added;
    // Counts the committed text only, not the composition. If setText already stored more than the
    // maximum, the loop stops at once and nothing is added.
    std::size_t count = characterCount(text_);
    for (char32_t cp : utf8ToCodePoints(text)) {
        if (maxLength_ > 0 && count >= static_cast<std::size_t>(maxLength_)) {
            break;
        }
        bool digitsOnly = inputMode_ == InputMode::PhoneNumber || inputMode_ == InputMode::Numeric;
        // Rejected characters are skipped and do not use up the limit: "1a2" adds "12" in a
        // numeric box.
        if (digitsOnly && (cp < U'0' || cp > U'9')) {
            continue;
        }
        if (cp == U'\r' || (cp == U'\n' && !isMultiline())) {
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
    // The delegate is called last, once per insertion, when the text and its display already
    // agree.
    if (delegate_) {
        delegate_->editBoxTextChanged(this, text_);
    }
}

void EditBox::deleteBackward() {
    if (text_.empty()) {
        return;
    }
    // Steps back over continuation bytes to the lead byte, so a whole character goes: for "a国" end
    // moves from 3 to 1 and "a" remains. Cutting a single byte would leave invalid UTF-8.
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

void EditBox::setInputMode(InputMode mode) {
    // Text already in the box is not filtered again; only its layout follows the new mode.
    inputMode_ = mode;
    refreshDisplay();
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
    // A size of zero or less keeps the current one, so the font can change alone.
    if (size > 0) {
        placeholderFontSize_ = size;
    }
    // The new label has no text yet; refreshDisplay below fills it.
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
    // Existing labels keep the old font, so they are discarded and refreshDisplay makes new ones
    // from fontFile_ and fontSize_.
    lineLabels_.clear();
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
    // A colour does not affect measuring, so the labels are recoloured in place and the lines need
    // no new breaking.
    textLabel_->setTextColor(color);
    for (auto& label : lineLabels_) {
        label->setTextColor(color);
    }
    markDirty();
}

// --- focus ------------------------------------------------------------------------------

bool EditBox::isEditing() const {
    return focusedBox() == this;
}

void EditBox::openKeyboard() {
    if (focusedBox() == this) {
        return;
    }
    // The other box is closed first, so its delegate hears the end of editing before this one
    // hears the beginning.
    if (EditBox* other = focusedBox()) {
        other->closeKeyboard();
    }
    focusedBox() = this;
    // A single line changes its scroll with the focus, from its start to its end, so it is laid
    // out again. Several lines keep their scroll.
    if (!isMultiline()) {
        refreshDisplay();
    } else {
        markDirty();  // the caret
    }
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
    // Cleared before the refresh and the callback: refreshDisplay then sees a box without focus
    // and returns a single line to its start, and a nested closeKeyboard does nothing.
    focusedBox() = nullptr;
    // An unfinished composition is dropped, not added to the text.
    composition_.clear();
    // A box of several lines keeps its lines where they are.
    refreshDisplay(!isMultiline());
    if (Backend* backend = Director::instance().getBackend()) {
        backend->stopTextInput();
    }
    if (delegate_) {
        delegate_->editBoxEditingDidEnd(this);
    }
}

bool EditBox::handleTouchBegan(const Touch& touch) {
    // Tested before the base class handles the touch, so a touch outside the box, or on a box that
    // is not touchable, ends editing even though it may not be claimed.
    if (isEditing() && (!isTouchable() || !hitTest(touch.location))) {
        closeKeyboard();
    }
    const bool claimed = Widget::handleTouchBegan(touch);
    if (claimed) {
        dragTouchId_ = touch.id;
        dragged_ = false;
        // The start of the drag is kept for every claimed touch; handleTouchMoved measures from
        // it.
        dragFromY_ = convertToNodeSpace(touch.location).y;
        scrollAtDragStart_ = scroll_;
    }
    return claimed;
}

void EditBox::handleTouchMoved(const Touch& touch) {
    Widget::handleTouchMoved(touch);
    if (!isMultiline() || touch.id != dragTouchId_ || maxScroll() <= 0) {
        return;
    }
    // Moving the finger up moves the lines up, as on a page.
    const float moved = convertToNodeSpace(touch.location).y - dragFromY_;
    // Once the threshold is passed the touch stays a drag, even if the finger returns. The offset
    // is taken from the start, so errors do not add up: from y 40 and scroll 30, a move to y 60
    // gives 30 + 20 = 50.
    if (dragged_ || std::abs(moved) >= kDragSlop) {
        dragged_ = true;
        setScrollOffset(scrollAtDragStart_ + moved);
    }
}

void EditBox::releaseUpEvent() {
    // Holds the box for the rest of the call, since a delegate called by openKeyboard may drop the
    // last other reference.
    auto self = weak_from_this().lock();
    // A drag that scrolled the lines was for reading, not for typing.
    if (!dragged_) {
        openKeyboard();
    }
    dragged_ = false;
    dragTouchId_ = -1;
    Widget::releaseUpEvent();
}

void EditBox::onExit() {
    // Gives up the focus before the base class leaves the tree; for a box without focus this does
    // nothing.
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
        // The delegate may release the box when editing ends, yet it is used again below.
        // delegate_ is read after closeKeyboard, so a delegate cleared in that callback is not
        // called.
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
    // The committed text replaces the composition, so that is cleared first; otherwise both would
    // show during the insertion.
    composition_.clear();
    insertText(text);
    // insertText returns without a refresh when it adds nothing, and the cleared composition would
    // then stay on screen.
    refreshDisplay();
}

void EditBox::onTextEditing(const std::string& composition) {
    if (!isEditing()) {
        return;
    }
    // Each event replaces the whole composition; text_ and the delegate are untouched until the
    // text is committed.
    composition_ = composition;
    refreshDisplay();
}

// --- drawing ----------------------------------------------------------------------------

void EditBox::placeLabels() {
    const Size size = getContentSize();
    // Several lines hang from their top edge and a single line is centred on its middle;
    // getCaretRect and the test in draw depend on these anchors.
    const Vec2 anchor = isMultiline() ? Vec2(0, 1) : Vec2(0, 0.5f);
    const float firstY = isMultiline() ? size.height - kPadding : size.height * 0.5f;
    for (std::size_t i = 0; i < lineLabels_.size(); ++i) {
        lineLabels_[i]->setAnchorPoint(anchor);
        if (isMultiline()) {
            lineLabels_[i]->setPosition(kPadding,
                                        firstY - static_cast<float>(i) * lineHeight_ + scroll_);
        } else {
            lineLabels_[i]->setPosition(kPadding - scroll_, firstY);
        }
    }
    if (placeholderLabel_) {
        placeholderLabel_->setAnchorPoint(anchor);
        placeholderLabel_->setPosition(kPadding, firstY);
    }
}

void EditBox::onContentSizeChanged() {
    Widget::onContentSizeChanged();
    // The size can change before init has made the labels. Later changes break the lines again
    // without moving the view to the caret.
    if (textLabel_) {
        refreshDisplay(false);
    }
}

void EditBox::draw(Renderer& renderer, const AffineTransform& toDesign, float opacity) {
    Size size = getContentSize();
    if (background_) {
        widget_drawing::drawPicture(renderer, *background_, size, toDesign, getColor(), opacity);
    }
    // A text longer than the box is cut at its edges; lines scrolled out are not drawn.
    renderer.pushClip(toDesign.applyToRect(Rect(0, 0, size.width, size.height)));
    for (const auto& label : lineLabels_) {
        const float y = label->getPosition().y;
        // y is the top of the line, which reaches down to y - lineHeight_. In a box 100 high with
        // lines of 30, a line at 135 is skipped, while one at 120 is drawn and cut by the clip.
        const bool outside = isMultiline() && (y - lineHeight_ > size.height || y < 0);
        if (!outside) {
            label->visit(renderer, toDesign, opacity);
        }
    }
    placeholderLabel_->visit(renderer, toDesign, opacity);
    if (isEditing()) {
        renderer.fillRect(getCaretRect(), toDesign,
                          Color4B{fontColor_.r, fontColor_.g, fontColor_.b,
                                  static_cast<uint8_t>(fontColor_.a * opacity)});
    }
    // Must match the pushClip above, or the clip would also apply to whatever is drawn next.
    renderer.popClip();
}

}  // namespace engine
