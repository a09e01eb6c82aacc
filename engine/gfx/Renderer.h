#pragma once

#include "engine/core/Types.h"

namespace engine {

class Texture;

// How drawn pixels combine with what is below: ordinary alpha blending, or source-alpha +
// one, which makes overlapping particles glow.
enum class BlendMode { Alpha, Additive };

// What nodes draw through. Transforms map node space to design space; the backend maps
// design space to the window (exact fit).
class Renderer {
  public:
    virtual ~Renderer() = default;

    // Draws `source` (in texture pixels, y-down from the top left) of the texture into the
    // node-space rectangle (0, 0, quad.width, quad.height).
    virtual void drawTexture(const Texture& texture, const Rect& source, Size quad,
                             const AffineTransform& toDesign, Color4B tint, bool flipX,
                             bool flipY) = 0;
    virtual void fillRect(const Rect& rect, const AffineTransform& toDesign, Color4B color) = 0;
    // Clips later drawing to a design-space rectangle until the matching pop; nests.
    virtual void pushClip(const Rect& designRect) = 0;
    virtual void popClip() = 0;
    // Applies to later drawTexture calls until changed; each frame starts with Alpha.
    virtual void setBlendMode(BlendMode /*mode*/) {}
};

}  // namespace engine
