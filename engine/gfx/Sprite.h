#pragma once

#include <memory>
#include <string>

#include "engine/core/Node.h"

namespace engine {

class Texture;

// A picture, or a rectangle of one. A sprite whose picture is missing stays in the tree,
// empty and of size 0, so a lost file costs a log line and nothing else.
class Sprite : public Node {
  public:
    Sprite();

    static std::shared_ptr<Sprite> create();
    static std::shared_ptr<Sprite> create(const std::string& file);
    static std::shared_ptr<Sprite> createWithTexture(std::shared_ptr<Texture> texture);

    bool init() override { return true; }
    bool init(const std::string& file);
    bool init(std::shared_ptr<Texture> texture);

    // The whole picture; the content size becomes the picture's size (0 × 0 for null).
    void setTexture(std::shared_ptr<Texture> texture);
    void setTexture(const std::string& file);
    const std::shared_ptr<Texture>& getTexture() const { return texture_; }
    // A part of the picture, in texture pixels from its top left; the content size becomes
    // the rectangle's size.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return rect_; }

    void draw(Renderer& renderer, const AffineTransform& toDesign, float opacity) override;

  private:
    std::shared_ptr<Texture> texture_;
    Rect rect_;
};

}  // namespace engine
