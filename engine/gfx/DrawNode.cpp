/*
 * Records shapes in a list and replays it at every draw, turning each visible one into a single
 * filled rectangle for the renderer. Changes to the list mark the node dirty; drawing leaves the
 * list as it is, so shapes stay until clear().
 */
#include "engine/gfx/DrawNode.h"

#include <cmath>

#include "engine/gfx/Renderer.h"

namespace engine {

std::shared_ptr<DrawNode> DrawNode::create() {
    return makeNode<DrawNode>();
}

void DrawNode::drawRect(const Rect& rect, Color4B color) {
    shapes_.push_back({Shape::Kind::Rect, rect.origin, {rect.maxX(), rect.maxY()}, 0, color});
    markDirty();
}

void DrawNode::drawSegment(Vec2 from, Vec2 to, float thickness, Color4B color) {
    shapes_.push_back({Shape::Kind::Segment, from, to, thickness, color});
    markDirty();
}

void DrawNode::clear() {
    shapes_.clear();
    markDirty();
}

void DrawNode::draw(Renderer& renderer, const AffineTransform& toDesign, float opacity) {
    for (const Shape& shape : shapes_) {
        Color4B color = shape.color;
        // Adding 0.5 rounds to nearest: alpha 255 at opacity 0.5 gives 128.
        color.a = static_cast<std::uint8_t>(static_cast<float>(color.a) * opacity + 0.5f);
        if (color.a == 0) {
            continue;
        }
        if (shape.kind == Shape::Kind::Rect) {
            renderer.fillRect(Rect(shape.from.x, shape.from.y, shape.to.x - shape.from.x,
                                   shape.to.y - shape.from.y),
                              toDesign, color);
            continue;
        }
        // A segment is a rectangle along the x axis, turned onto the line.
        const float dx = shape.to.x - shape.from.x;
        const float dy = shape.to.y - shape.from.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        // A segment without length has no direction, and the divisions below would divide by zero.
        if (length <= 0) {
            continue;
        }
        const float c = dx / length;
        const float s = dy / length;
        // c and s are the cosine and sine of the line's angle. From (0, 0) to (3, 4) the length is
        // 5, c 0.6 and s 0.8.
        const AffineTransform along{c, s, -s, c, shape.from.x, shape.from.y};
        // Starting at minus half the thickness centres the rectangle on the line.
        renderer.fillRect(Rect(0, -shape.thickness / 2, length, shape.thickness), toDesign * along,
                          color);
    }
}

}  // namespace engine
