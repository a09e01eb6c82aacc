/*
 * Builds the nodes that show a ChartDrawing on screen, once, from init(); the drawing is not kept,
 * so a changed chart needs a new view. Depth comes from the z order: shapes lowest, then stars, a
 * free layer for a scene's buttons, marks and captions. The drawing's tiles are left out, since
 * the scene puts real buttons there.
 */
#include "scenes/parents/ChartView.h"

#include "engine/gfx/DrawNode.h"
#include "engine/gfx/Label.h"
#include "engine/gfx/Sprite.h"

namespace {

constexpr const char* kFont = "MSYH.ttf";

// Picks the anchor that puts the caption's left, middle or right on Caption::at, at half the
// line's height in each case.
engine::Vec2 anchorOf(engine::TextHAlignment align) {
    switch (align) {
        case engine::TextHAlignment::Left:
            return {0, 0.5f};
        case engine::TextHAlignment::Right:
            return {1, 0.5f};
        case engine::TextHAlignment::Center:
            break;
    }
    return {0.5f, 0.5f};
}

}  // namespace

std::shared_ptr<ChartView> ChartView::create(const ChartDrawing& drawing) {
    return engine::makeNode<ChartView>(drawing);
}

bool ChartView::init(const ChartDrawing& drawing) {
    setContentSize(drawing.size);
    setAnchorPoint({0, 0});
    auto shapes = engine::DrawNode::create();
    for (const auto& box : drawing.boxes) {
        shapes->drawRect(box.rect, box.color);
    }
    for (const auto& line : drawing.lines) {
        shapes->drawSegment(line.from, line.to, line.thickness, line.color);
    }
    addChild(shapes, kShapesZ);
    for (const auto& star : drawing.stars) {
        auto sprite = engine::Sprite::create(star.earned ? "star_true.png" : "star_false.png");
        if (!sprite) {
            continue;
        }
        const float width = sprite->getContentSize().width;
        // A picture 120 wide gets a scale of 0.5 for a star of size 60. The check keeps a picture
        // without width from dividing by zero.
        if (width > 0) {
            sprite->setScale(star.size / width);
        }
        sprite->setPosition(star.centre);
        addChild(sprite, kShapesZ + 1);
    }
    if (!drawing.marks.empty()) {
        auto marks = engine::DrawNode::create();
        for (const auto& box : drawing.marks) {
            marks->drawRect(box.rect, box.color);
        }
        // This is layer 3: above the buttons a scene adds at 2, below the captions at 4.
        addChild(marks, kCaptionsZ - 1);
    }
    for (const auto& caption : drawing.captions) {
        auto label = engine::Label::createWithTTF(caption.text, kFont, caption.size);
        if (!label) {
            continue;
        }
        label->setTextColor(caption.color);
        label->setAnchorPoint(anchorOf(caption.align));
        label->setPosition(caption.at);
        addChild(label, kCaptionsZ);
    }
    return true;
}
