#pragma once

#include <memory>
#include <string>

#include "engine/ui/Widget.h"

namespace engine {

class Texture;

// A panel: a rectangle that holds other widgets, with an optional background colour or
// picture and optional clipping of its children to its bounds. It takes touches only when
// touch-enabled; a touch-enabled full-screen panel blocks everything below it.
class Layout : public Widget {
  public:
    Layout();

    static std::shared_ptr<Layout> create();
    bool init() override;

    // A solid colour under the children; the opacity is the colour's own (the panel's
    // opacity applies on top of it).
    void setBackgroundColor(Color3B color);
    void setBackgroundColor(Color3B color, std::uint8_t opacity);
    void setBackgroundColorOpacity(std::uint8_t opacity);
    void removeBackgroundColor();
    bool hasBackgroundColor() const { return hasBackgroundColor_; }
    Color3B getBackgroundColor() const { return backgroundColor_; }
    std::uint8_t getBackgroundColorOpacity() const { return backgroundOpacity_; }

    // A picture under the children (over the colour); false (and an empty background)
    // when it cannot be loaded. Drawn at its own size in the middle, or stretched over the
    // whole panel when scale-9 is on.
    bool setBackgroundImage(const std::string& file);
    void removeBackgroundImage();
    const std::string& getBackgroundImageFile() const { return backgroundFile_; }
    void setBackgroundImageScale9Enabled(bool enabled);
    bool isBackgroundImageScale9Enabled() const { return backgroundScale9_; }

    // Children are drawn only inside the panel's bounds and are touched only there.
    void setClippingEnabled(bool enabled);
    bool isClippingEnabled() const { return clipping_; }

    void visit(Renderer& renderer, const AffineTransform& parentToDesign,
               float parentOpacity) override;
    void draw(Renderer& renderer, const AffineTransform& toDesign, float opacity) override;

  private:
    bool hasBackgroundColor_ = false;
    Color3B backgroundColor_;
    std::uint8_t backgroundOpacity_ = 255;
    std::shared_ptr<Texture> backgroundImage_;
    std::string backgroundFile_;
    bool backgroundScale9_ = false;
    bool clipping_ = false;
};

}  // namespace engine
