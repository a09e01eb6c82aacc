/*
 * Measures the touch areas of a running scene against a finger's size and against one another, and
 * returns the misfits as text, so an empty list means none was found. Both list makers gather
 * their widgets through eachPressable(), which leaves it to IsPressable() what counts.
 * RunRegisteredState() can bring a scene to a given state beforehand, and ExpectFingerSizedInRow()
 * reports through gtest expectations instead of a list.
 */
#include "support/TouchTargetSteps.h"

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "common/DisplayClass.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ImageView.h"
#include "support/SceneStage.h"

namespace {

// Goes depth first, a parent before its children. A hidden node ends the walk for its whole
// subtree, so a visible button in a hidden panel is not visited.
void eachPressable(engine::Node& root, const std::function<void(engine::Widget&)>& visit) {
    std::function<void(engine::Node*)> walk = [&](engine::Node* node) {
        if (!node->isVisible()) {
            return;
        }
        if (IsPressable(*node)) {
            // The static cast relies on IsPressable() having just found a Widget here by
            // dynamic_cast.
            visit(static_cast<engine::Widget&>(*node));
        }
        for (const auto& child : node->getChildren()) {
            walk(child.get());
        }
    };
    walk(&root);
}

// Fractions are cut off, not rounded: 93.9 by 120.2 reads 93x120.
std::string sizeText(float width, float height) {
    return std::to_string(static_cast<int>(width)) + "x" + std::to_string(static_cast<int>(height));
}

}  // namespace

float TargetFor(const SceneStage& stage) {
    return stage.device().displayClass == E_Display_Phone ? 128.0f : 94.0f;
}

bool IsPressable(const engine::Node& node) {
    auto* widget = dynamic_cast<const engine::Widget*>(&node);
    // Pictures take touches only when made to: the games' picture buttons and toggles.
    return widget && widget->isTouchEnabled() && widget->isEnabled() &&
           (dynamic_cast<const engine::Button*>(&node) ||
            dynamic_cast<const engine::CheckBox*>(&node) ||
            dynamic_cast<const engine::EditBox*>(&node) ||
            dynamic_cast<const engine::ImageView*>(&node));
}

std::vector<std::string> SmallTargets(const SceneStage& stage) {
    std::vector<std::string> small;
    // Half a unit of slack: with a target of 94, a side of 93.6 passes and one of 93.4 is listed.
    const float target = TargetFor(stage) - 0.5f;
    const engine::Rect screen(0, 0, stage.device().designWidth, stage.device().designHeight);
    eachPressable(*stage.runningScene(), [&](engine::Widget& widget) {
        const engine::Rect touch = widget.getTouchRect();
        // One short side is enough to be listed. A widget lying wholly outside the design area is
        // left out, as no finger can reach it there.
        if (touch.intersects(screen) && (touch.size.width < target || touch.size.height < target)) {
            small.push_back(widget.getName() + " " + sizeText(touch.size.width, touch.size.height));
        }
    });
    return small;
}

std::vector<std::string> OverlappingTargets(engine::Node& root) {
    std::vector<engine::Widget*> widgets;
    eachPressable(root, [&](engine::Widget& widget) { widgets.push_back(&widget); });
    // Tells whether the touch area is larger than the drawn box on either axis. A pair in which
    // neither is grown is passed over below.
    auto grown = [](const engine::Widget& widget) {
        const engine::Size drawn = widget.getWorldBoundingBox().size;
        const engine::Size touch = widget.getTouchRect().size;
        return touch.width > drawn.width + 0.5f || touch.height > drawn.height + 0.5f;
    };
    auto centreOf = [](const engine::Rect& box) { return engine::Vec2(box.midX(), box.midY()); };
    std::vector<std::string> overlaps;
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        const engine::Rect a = widgets[i]->getTouchRect();
        for (std::size_t j = i + 1; j < widgets.size(); ++j) {
            const engine::Rect b = widgets[j]->getTouchRect();
            // A mark on its card (a delete mark, a retry button) or a veil over the screen
            // is meant to lie over the other.
            if (a.containsPoint(centreOf(b)) || b.containsPoint(centreOf(a))) {
                continue;
            }
            if (!grown(*widgets[i]) && !grown(*widgets[j])) {
                continue;
            }
            // The shared span on an axis is the smaller far edge minus the larger near edge:
            // 0..100 and 90..200 give 100 - 90 = 10, while 0..100 and 120..200 give -20, which
            // means they are apart.
            const float across = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
            const float down = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
            // Touching edges share no point a finger could be said to press on both.
            if (across > 0.5f && down > 0.5f) {
                overlaps.push_back(widgets[i]->getName() + " overlaps " + widgets[j]->getName() +
                                   " by " + sizeText(across, down));
            }
        }
    }
    return overlaps;
}

void RunRegisteredState(SceneStage& stage, const std::string& name, const std::string& state) {
    const auto* entry = engine::SceneRegistry::instance().find(name);
    // An unknown scene name returns without a failure and leaves the stage as it was.
    if (!entry) {
        return;
    }
    auto scene = entry->create();
    stage.run(scene);
    // A state is applied to the scene once it is running; a name that matches no state leaves the
    // bare scene.
    for (const auto& registered : entry->states) {
        if (registered.name == state) {
            registered.apply(*scene);
        }
    }
    stage.advance(1.5);
}

void ExpectFingerSizedInRow(const engine::Node& button, const engine::Node& row, float finger) {
    const engine::Rect drawn = button.getWorldBoundingBox();
    const engine::Rect box = row.getWorldBoundingBox();
    EXPECT_GE(std::min(drawn.size.width, drawn.size.height), finger);
    // The button is held to the row's height alone; it may reach beyond the row sideways.
    EXPECT_GE(drawn.minY(), box.minY());
    EXPECT_LE(drawn.maxY(), box.maxY());
}
