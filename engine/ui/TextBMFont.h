#pragma once

#include <memory>
#include <string>

#include "engine/ui/Widget.h"

namespace engine {

class Label;

// A text in a bitmap font (BMFont text format), as large as its text.
class TextBMFont : public Widget {
  public:
    TextBMFont();

    static std::shared_ptr<TextBMFont> create();
    static std::shared_ptr<TextBMFont> create(const std::string& text, const std::string& fntFile);
    bool init() override;
    bool init(const std::string& text, const std::string& fntFile);

    // False (and no text shown) when the font cannot be loaded.
    bool setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return fntFile_; }
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }

    Label* getVirtualRenderer() const { return label_.get(); }
    Size getVirtualRendererSize() const override;
    void draw(Renderer& renderer, const AffineTransform& toDesign, float opacity) override;

  private:
    std::shared_ptr<Label> label_;
    std::string fntFile_;
    std::string text_;
};

}  // namespace engine
