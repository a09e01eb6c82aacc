#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/Widget.h"

namespace engine {

class EditBoxDelegate;
class Label;
class Texture;

// A text field. A tap gives it the focus: the platform's text input (and input method) is
// switched on over the box and committed text is appended, within the maximum length (in
// characters) and the input mode; Backspace removes the last character; the input
// method's composition is shown while it lasts, and a caret marks where typing goes.
// Enter, a tap outside the box, or the box leaving the screen takes the focus away. One
// box has the focus at a time.
//
// InputMode::Any makes a box of several lines: the text is broken into lines at the box's
// width (at spaces, or between any two characters of Chinese text), keeps its own line
// breaks, and scrolls: a drag inside the box moves the lines, and typing brings the caret
// back into view. Whatever happens around it (the focus going, a message over the scene),
// the lines stay where they are. A single-line box shows the end of a text too long for
// it while it has the focus, and its start otherwise.
class EditBox : public Widget {
  public:
    enum class InputFlag { Plain, Password };
    enum class InputMode { Any, SingleLine, PhoneNumber, Numeric };

    EditBox();
    ~EditBox() override;

    // An empty background name draws no background.
    static std::shared_ptr<EditBox> create(Size size, const std::string& backgroundFile = {});
    bool init() override;
    bool init(Size size, const std::string& backgroundFile);

    // Sets the text as it is (the maximum length limits typing only); no notification.
    void setText(const std::string& text);
    const std::string& getText() const { return text_; }
    // What the box shows: the text (masked for passwords) and the composition, or the
    // placeholder when both are empty.
    std::string getDisplayedText() const;
    const std::string& getComposition() const { return composition_; }

    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setPlaceholderFont(const std::string& fontFile, float size);
    void setPlaceholderFontName(const std::string& fontFile);
    void setPlaceholderFontSize(float size);
    void setPlaceholderFontColor(Color4B color);
    Color4B getPlaceholderFontColor() const { return placeholderColor_; }

    void setFont(const std::string& fontFile, float size);
    void setFontName(const std::string& fontFile);
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setFontColor(Color4B color);
    Color4B getFontColor() const { return fontColor_; }

    // Characters as typed; 0 or less: no limit.
    void setMaxLength(int length) { maxLength_ = length; }
    int getMaxLength() const { return maxLength_; }
    void setInputFlag(InputFlag flag);
    InputFlag getInputFlag() const { return inputFlag_; }
    void setInputMode(InputMode mode);
    InputMode getInputMode() const { return inputMode_; }
    bool isMultiline() const { return inputMode_ == InputMode::Any; }

    // The lines as shown (the displayed text broken at the box's width; one line in a
    // single-line box), their height, and how far they are scrolled: up (several lines)
    // or left (one line), 0 at the start.
    const std::vector<std::string>& getLines() const { return lines_; }
    float getLineHeight() const { return lineHeight_; }
    float getScrollOffset() const { return scroll_; }
    // Clamped to the lines' extent.
    void setScrollOffset(float offset);
    // The lines whose whole height lies inside the box, as [first, last).
    std::pair<std::size_t, std::size_t> getVisibleLines() const;
    // Where typing goes, at the end of the text, in the box's node space.
    Rect getCaretRect() const;

    // Not owned; must outlive the box or be cleared.
    void setDelegate(EditBoxDelegate* delegate) { delegate_ = delegate; }
    EditBoxDelegate* getDelegate() const { return delegate_; }

    void openKeyboard();
    void closeKeyboard();
    bool isEditing() const;

    // As if typed: filtered by the input mode, cut at the maximum length, then
    // editBoxTextChanged when anything was added.
    void insertText(const std::string& text);
    // Removes the last character (Backspace).
    void deleteBackward();

    void onExit() override;
    void draw(Renderer& renderer, const AffineTransform& toDesign, float opacity) override;

  protected:
    bool handleTouchBegan(const Touch& touch) override;
    void handleTouchMoved(const Touch& touch) override;
    void releaseUpEvent() override;
    void onContentSizeChanged() override;

  private:
    void onKeyReleased(int keyCode);
    void onTextInput(const std::string& text);
    void onTextEditing(const std::string& composition);
    // Breaks the shown text into lines and places them; with followCaret the caret is
    // scrolled into view.
    void refreshDisplay(bool followCaret = true);
    void placeLabels();
    std::string masked(const std::string& text) const;
    float innerWidth() const;
    float innerHeight() const;
    float maxScroll() const;

    std::shared_ptr<Texture> background_;
    // Measures in the text's font; also the first line's label.
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> placeholderLabel_;
    std::vector<std::shared_ptr<Label>> lineLabels_;
    std::vector<std::string> lines_{std::string()};
    float lineHeight_ = 0;
    float lastLineWidth_ = 0;
    float scroll_ = 0;
    // Where a drag inside a box of several lines began (node space) and the scroll then.
    int dragTouchId_ = -1;
    bool dragged_ = false;
    float dragFromY_ = 0;
    float scrollAtDragStart_ = 0;

    std::string text_;
    std::string composition_;
    std::string placeholder_;
    std::string fontFile_;
    float fontSize_ = 24;
    Color4B fontColor_{255, 255, 255, 255};
    std::string placeholderFontFile_;
    float placeholderFontSize_ = 24;
    Color4B placeholderColor_{166, 166, 166, 255};
    int maxLength_ = 0;
    InputFlag inputFlag_ = InputFlag::Plain;
    InputMode inputMode_ = InputMode::SingleLine;
    EditBoxDelegate* delegate_ = nullptr;
};

}  // namespace engine
