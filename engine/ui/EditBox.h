#pragma once

#include <memory>
#include <string>

#include "engine/ui/Widget.h"

namespace engine {

class EditBoxDelegate;
class Label;
class Texture;

// A one-line text field. A tap gives it the focus: the platform's text input (and input
// method) is switched on over the box and committed text is appended, within the maximum
// length (in characters) and the input mode; Backspace removes the last character; the
// input method's composition is shown while it lasts. Enter, a tap outside the box, or
// the box leaving the screen takes the focus away. One box has the focus at a time.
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
    void setInputMode(InputMode mode) { inputMode_ = mode; }
    InputMode getInputMode() const { return inputMode_; }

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
    void releaseUpEvent() override;
    void onContentSizeChanged() override;

  private:
    void onKeyReleased(int keyCode);
    void onTextInput(const std::string& text);
    void onTextEditing(const std::string& composition);
    void refreshDisplay();
    void placeLabels();
    std::string masked(const std::string& text) const;

    std::shared_ptr<Texture> background_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> placeholderLabel_;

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
