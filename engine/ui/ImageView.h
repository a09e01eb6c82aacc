#pragma once

#include <memory>
#include <string>

#include "engine/ui/Widget.h"

namespace engine {

class Texture;

// A picture. As large as the picture unless it stretches it to a size of its own.
class ImageView : public Widget {
  public:
    ImageView();

    static std::shared_ptr<ImageView> create();
    static std::shared_ptr<ImageView> create(const std::string& file);
    bool init() override;
    bool init(const std::string& file);

    // False (and an empty picture) when the file cannot be loaded.
    bool loadTexture(const std::string& file);
    const std::string& getTextureFile() const { return file_; }
    const std::shared_ptr<Texture>& getTexture() const { return texture_; }

    // Stretches the picture to the content size.
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return !ignoreSize_; }

    Size getVirtualRendererSize() const override;
    void draw(Renderer& renderer, const AffineTransform& toDesign, float opacity) override;

  private:
    std::shared_ptr<Texture> texture_;
    std::string file_;
};

}  // namespace engine
