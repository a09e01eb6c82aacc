#pragma once

#include <memory>
#include <string>

#include "engine/gfx/TextStyle.h"
#include "engine/ui/Widget.h"

namespace engine {

class Label;

// A TrueType text. As large as its text, unless it is given a text area: then the text is
// wrapped and aligned in that box and the widget is as large as the box.
class Text : public Widget {
  public:
    Text();

    static std::shared_ptr<Text> create();
    static std::shared_ptr<Text> create(const std::string& text, const std::string& fontFile,
                                        float fontSize);
    bool init() override;
    bool init(const std::string& text, const std::string& fontFile, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const;
    void setFontSize(float size);
    float getFontSize() const;
    // An empty name takes the default font (Widget::setDefaultFontFile).
    void setFontName(const std::string& fontFile);
    const std::string& getFontName() const { return fontFile_; }
    void setTextColor(Color4B color);
    Color4B getTextColor() const;
    // 0 × 0 goes back to a text as large as it is.
    void setTextAreaSize(Size size);
    Size getTextAreaSize() const;
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const;
    void setTextVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getTextVerticalAlignment() const;
    void enableOutline(Color4B color, int size);
    void disableOutline();

    // The label that draws the text.
    Label* getVirtualRenderer() const { return label_.get(); }
    Size getVirtualRendererSize() const override;
    void draw(Renderer& renderer, const AffineTransform& toDesign, float opacity) override;

  protected:
    void onContentSizeChanged() override;

  private:
    void placeLabel();
    void rebuild(const std::string& fontFile);
    void labelChanged();

    std::shared_ptr<Label> label_;
    std::string fontFile_;
};

}  // namespace engine
