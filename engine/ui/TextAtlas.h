#pragma once

#include <memory>
#include <string>

#include "engine/ui/Widget.h"

namespace engine {

class Label;

// A text drawn from a character map: a picture of equal cells, the first holding
// `startCharacter` and each next one the next character code.
class TextAtlas : public Widget {
  public:
    TextAtlas();

    static std::shared_ptr<TextAtlas> create();
    static std::shared_ptr<TextAtlas> create(const std::string& text,
                                             const std::string& charMapFile, int itemWidth,
                                             int itemHeight, const std::string& startCharacter);
    bool init() override;

    // False (and no text shown) when the picture cannot be loaded or the cells are bad.
    bool setProperty(const std::string& text, const std::string& charMapFile, int itemWidth,
                     int itemHeight, const std::string& startCharacter);
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }

    Size getVirtualRendererSize() const override;
    void draw(Renderer& renderer, const AffineTransform& toDesign, float opacity) override;

  private:
    std::shared_ptr<Label> label_;
    std::string text_;
};

}  // namespace engine
