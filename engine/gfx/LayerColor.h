#pragma once

#include <memory>

#include "engine/core/Node.h"

namespace engine {

// A filled rectangle from its bottom-left corner: backgrounds and dimming screens. Its
// colour and opacity are the node's own, so actions and widgets change them as usual.
class LayerColor : public Node {
  public:
    LayerColor();

    // As large as the visible area.
    static std::shared_ptr<LayerColor> create(Color4B color);
    static std::shared_ptr<LayerColor> create(Color4B color, float width, float height);

    bool init() override { return true; }
    bool init(Color4B color, float width, float height);

    void draw(Renderer& renderer, const AffineTransform& toDesign, float opacity) override;
};

}  // namespace engine
