#pragma once

#include <memory>

#include "engine/core/Node.h"
#include "scenes/parents/ChartDrawing.h"

// A chart of the parents' area on screen: the drawing's boxes and lines in one draw node, its
// captions as labels and its stars as the star pictures, at the drawing's own size (the
// charts are laid out for the panel they are shown in).
class ChartView : public engine::Node {
  public:
    static std::shared_ptr<ChartView> create(const ChartDrawing& drawing);

    bool init() override { return false; }
    bool init(const ChartDrawing& drawing);

    // Layers of the view, so a scene can put its buttons between the shapes and the texts.
    static constexpr int kShapesZ = 0;
    static constexpr int kButtonsZ = 2;
    static constexpr int kCaptionsZ = 4;
};
