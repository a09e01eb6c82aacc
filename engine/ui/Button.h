#pragma once

#include <memory>
#include <string>

#include "engine/gfx/TextStyle.h"
#include "engine/ui/Widget.h"

namespace engine {

class Label;
class Texture;

// A picture button with an optional title. It shows the pressed picture while a touch is
// over it (or, without one, the normal picture slightly enlarged) and the disabled picture
// when it is not bright (or the normal one without it). It is as large as its normal
// picture unless it is told to stretch its pictures to a size of its own.
class Button : public Widget {
  public:
    Button();

    static std::shared_ptr<Button> create();
    // Empty names mean "none".
    static std::shared_ptr<Button> create(const std::string& normal,
                                          const std::string& pressed = {},
                                          const std::string& disabled = {});
    bool init() override;
    bool init(const std::string& normal, const std::string& pressed, const std::string& disabled);

    // Each returns false (and leaves that picture empty) when a named picture cannot be
    // loaded; an empty name removes the picture.
    bool loadTextures(const std::string& normal, const std::string& pressed,
                      const std::string& disabled);
    bool loadTextureNormal(const std::string& file);
    bool loadTexturePressed(const std::string& file);
    bool loadTextureDisabled(const std::string& file);
    const std::string& getNormalFile() const { return normalFile_; }
    const std::string& getPressedFile() const { return pressedFile_; }
    const std::string& getDisabledFile() const { return disabledFile_; }

    // Stretches the pictures to the content size (the same as not adapting to them).
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return !ignoreSize_; }
    // Enlargement of the normal picture while pressed when there is no pressed picture.
    void setZoomScale(float scale) { zoomScale_ = scale; }
    float getZoomScale() const { return zoomScale_; }

    void setTitleText(const std::string& text);
    const std::string& getTitleText() const;
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return titleFontSize_; }
    void setTitleFontName(const std::string& fontFile);
    const std::string& getTitleFontName() const { return titleFont_; }
    void setTitleColor(Color3B color);
    Color3B getTitleColor() const { return titleColor_; }
    void setTitleAlignment(TextHAlignment hAlign, TextVAlignment vAlign);
    // The title's label, made on first use (box size, outline, alignment).
    Label* getTitleRenderer();

    Size getVirtualRendererSize() const override;
    void draw(Renderer& renderer, const AffineTransform& toDesign, float opacity) override;

  protected:
    void onContentSizeChanged() override;

  private:
    bool loadInto(std::shared_ptr<Texture>& slot, std::string& fileSlot, const std::string& file);
    void placeTitle();

    std::shared_ptr<Texture> normal_;
    std::shared_ptr<Texture> pressed_;
    std::shared_ptr<Texture> disabled_;
    std::string normalFile_;
    std::string pressedFile_;
    std::string disabledFile_;
    float zoomScale_ = 1.1f;

    std::shared_ptr<Label> title_;
    std::string titleFont_;
    float titleFontSize_ = 24;
    Color3B titleColor_;
};

}  // namespace engine
