#pragma once

#include <memory>
#include <vector>

#include "engine/core/Node.h"

namespace engine {

// Filled rectangles and thick line segments in the node's space, drawn in the order added:
// charts and other pictures made of plain shapes, in one node rather than one per shape.
class DrawNode : public Node {
  public:
    struct Shape {
        enum class Kind { Rect, Segment };
        Kind kind = Kind::Rect;
        Vec2 from;  // Rect: the bottom-left corner
        Vec2 to;    // Rect: the top-right corner
        float thickness = 0;
        Color4B color;
    };

    static std::shared_ptr<DrawNode> create();

    void drawRect(const Rect& rect, Color4B color);
    void drawSegment(Vec2 from, Vec2 to, float thickness, Color4B color);
    void clear();
    const std::vector<Shape>& shapes() const { return shapes_; }

    void draw(Renderer& renderer, const AffineTransform& toDesign, float opacity) override;

  private:
    std::vector<Shape> shapes_;
};

}  // namespace engine
