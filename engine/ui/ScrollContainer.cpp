/*
 * Follows one touch at a time and decides when it turns from a press into a drag. A subclass
 * passes the touch through beginDrag, moveDrag and endDrag, and calls takeOver when moveDrag
 * reports Started. Further touches are refused until the tracked one ends or is lost to another
 * container.
 */
#include "engine/ui/ScrollContainer.h"

#include <cmath>

namespace engine {

bool ScrollContainer::init() {
    if (!Layout::init()) {
        return false;
    }
    inner_ = Layout::create();
    addChild(inner_);
    setClippingEnabled(true);
    setTouchEnabled(true);
    return true;
}

bool ScrollContainer::beginDrag(const Touch& touch) {
    if (tracking_ || !isTouchEnabled() || !isTouchable()) {
        return false;
    }
    tracking_ = true;
    dragging_ = false;
    touchId_ = touch.id;
    touchStart_ = touch.location;
    return true;
}

ScrollContainer::DragStep ScrollContainer::moveDrag(Widget* sender, const Touch& touch,
                                                    float moved) {
    if (!tracking_ || touch.id != touchId_) {
        return DragStep::Ignored;
    }
    // A drag under way is no longer held to the threshold, so the finger may come back near its
    // start.
    if (dragging_) {
        return DragStep::Continued;
    }
    if (sender->isTouchStolen()) {
        // Another container took this touch over first.
        tracking_ = false;
        return DragStep::Ignored;
    }
    // Scrolling may be switched off while an inner widget is dragged.
    if (std::fabs(moved) < kDragThreshold || !isTouchEnabled()) {
        return DragStep::Ignored;
    }
    dragging_ = true;
    return DragStep::Started;
}

void ScrollContainer::takeOver(Widget* sender) {
    if (sender != this) {
        sender->cancelTouch();
    }
}

bool ScrollContainer::endDrag(const Touch& touch) {
    if (!tracking_ || touch.id != touchId_) {
        return false;
    }
    tracking_ = false;
    // Read before the reset, as the caller learns from it whether there is a drag to settle.
    const bool dragged = dragging_;
    dragging_ = false;
    return dragged;
}

}  // namespace engine
