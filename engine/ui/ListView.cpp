/*
 * Lines items up inside the inner container and scrolls by moving that container. Each change to
 * the items, direction, gravity or margin runs doLayout, which sizes the container, places the
 * items and ends in setScrollOffset. Drags, jumps and animated scrolls go through setScrollOffset
 * too, so offset_ and the container's position change together and stay within the range the
 * content allows. Drag recognition comes from ScrollContainer; a touch it accepts, or a jump, ends
 * a running animation.
 */
#include "engine/ui/ListView.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

const char* const kScrollKey = "listScroll";

}  // namespace

ListView::ListView() = default;

std::shared_ptr<ListView> ListView::create() {
    return makeNode<ListView>();
}

// A gravity that belongs to the other axis is replaced by the new axis's start, Left or Top; one
// that already fits is kept.
void ListView::setDirection(Direction direction) {
    direction_ = direction;
    if (direction == Direction::Horizontal &&
        (gravity_ == Gravity::Left || gravity_ == Gravity::Right ||
         gravity_ == Gravity::CenterHorizontal)) {
        gravity_ = Gravity::Top;
    } else if (direction == Direction::Vertical &&
               (gravity_ == Gravity::Top || gravity_ == Gravity::Bottom ||
                gravity_ == Gravity::CenterVertical)) {
        gravity_ = Gravity::Left;
    }
    // The old offset was measured along the other axis, so it means nothing here.
    offset_ = 0;
    doLayout();
}

void ListView::setGravity(Gravity gravity) {
    gravity_ = gravity;
    doLayout();
}

void ListView::setItemsMargin(float margin) {
    margin_ = std::max(margin, 0.0f);
    doLayout();
}

// --- items ------------------------------------------------------------------------------

void ListView::pushBackCustomItem(std::shared_ptr<Widget> item) {
    insertCustomItem(std::move(item), items_.size());
}

void ListView::insertCustomItem(std::shared_ptr<Widget> item, std::size_t index) {
    if (!item) {
        return;
    }
    pruneDetached(items_);
    auto same = std::find(items_.begin(), items_.end(), item);
    // Inserting an item that is already listed moves it. The index counts positions after its
    // removal: with A, B, C, inserting A at 2 gives B, C, A.
    if (same != items_.end()) {
        items_.erase(same);
    }
    index = std::min(index, items_.size());
    items_.insert(items_.begin() + static_cast<long>(index), item);
    inner()->addChild(item);
    doLayout();
}

void ListView::removeItem(std::size_t index) {
    pruneDetached(items_);
    if (index >= items_.size()) {
        return;
    }
    // Keep the item alive until it has left the tree: its own handler may be running.
    std::shared_ptr<Widget> item = items_[index];
    items_.erase(items_.begin() + static_cast<long>(index));
    item->removeFromParent();
    doLayout();
}

void ListView::removeLastItem() {
    pruneDetached(items_);
    if (!items_.empty()) {
        removeItem(items_.size() - 1);
    }
}

void ListView::removeAllItems() {
    detachAll(items_);
    offset_ = 0;
    doLayout();
}

std::vector<Widget*> ListView::getItems() const {
    return attached(items_);
}

Widget* ListView::getItem(std::size_t index) const {
    std::vector<Widget*> items = getItems();
    return index < items.size() ? items[index] : nullptr;
}

long ListView::getIndex(const Widget* item) const {
    std::vector<Widget*> items = getItems();
    auto it = std::find(items.begin(), items.end(), item);
    return it == items.end() ? -1 : static_cast<long>(it - items.begin());
}

// --- layout -----------------------------------------------------------------------------

Size ListView::getInnerContainerSize() const {
    return inner() ? inner()->getContentSize() : Size();
}

// Works in two passes: the first adds up the scaled lengths, the second places the items, since a
// vertical list's start is known only from the total. In a view 100 high, items of 60 and 70 with
// a margin of 10 make a container 140 high, and their bottom edges land at 80 and 0.
void ListView::doLayout() {
    if (!inner()) {
        return;
    }
    pruneDetached(items_);
    Size view = getContentSize();
    bool vertical = direction_ == Direction::Vertical;
    // The cross size first, so items sized in percent of the container resolve.
    inner()->setContentSize(vertical ? Size(view.width, inner()->getContentSize().height)
                                     : Size(inner()->getContentSize().width, view.height));
    float total = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        Size s = items_[i]->getContentSize();
        total += vertical ? s.height * std::fabs(items_[i]->getScaleY())
                          : s.width * std::fabs(items_[i]->getScaleX());
        // The margin goes between items only, with none after the last.
        if (i + 1 < items_.size()) {
            total += margin_;
        }
    }
    // Never shorter than the view, so a short vertical list hangs from the top rather than resting
    // on the bottom.
    Size innerSize = vertical ? Size(view.width, std::max(view.height, total))
                              : Size(std::max(view.width, total), view.height);
    inner()->setContentSize(innerSize);

    // y grows upwards, so a vertical list starts at the container's top edge and counts down.
    float cursor = vertical ? innerSize.height : 0;
    for (const auto& item : items_) {
        Size s = item->getContentSize();
        float w = s.width * std::fabs(item->getScaleX());
        float h = s.height * std::fabs(item->getScaleY());
        Vec2 a = item->getAnchorPoint();
        float x = 0;
        float y = 0;
        if (vertical) {
            y = cursor - h + a.y * h;
            cursor -= h + margin_;
            float left = gravity_ == Gravity::Right              ? innerSize.width - w
                         : gravity_ == Gravity::CenterHorizontal ? (innerSize.width - w) * 0.5f
                                                                 : 0;
            x = left + a.x * w;
        } else {
            x = cursor + a.x * w;
            cursor += w + margin_;
            float bottom = gravity_ == Gravity::Bottom           ? 0
                           : gravity_ == Gravity::CenterVertical ? (innerSize.height - h) * 0.5f
                                                                 : innerSize.height - h;
            y = bottom + a.y * h;
        }
        item->setPosition(x, y);
    }
    // Clamps the kept offset again, since the content may have become shorter, and moves the
    // container to suit its new size.
    setScrollOffset(offset_);
}

void ListView::onContentSizeChanged() {
    Layout::onContentSizeChanged();
    doLayout();
}

// --- scrolling --------------------------------------------------------------------------

float ListView::getMaxScrollOffset() const {
    Size view = getContentSize();
    Size content = getInnerContainerSize();
    return direction_ == Direction::Vertical ? std::max(0.0f, content.height - view.height)
                                             : std::max(0.0f, content.width - view.width);
}

// In a vertical list offset 0 lines up the top edges: with a view of 100 and content of 140, y is
// -40 at offset 0 and reaches 0 at the maximum of 40. A horizontal container starts at x 0 and
// moves left.
void ListView::setScrollOffset(float offset) {
    offset_ = std::clamp(offset, 0.0f, getMaxScrollOffset());
    if (!inner()) {
        return;
    }
    if (direction_ == Direction::Vertical) {
        inner()->setPosition(0,
                             getContentSize().height - inner()->getContentSize().height + offset_);
    } else {
        inner()->setPosition(-offset_, 0);
    }
}

void ListView::jumpToTop() {
    stopScrolling();
    setScrollOffset(0);
}

void ListView::jumpToBottom() {
    stopScrolling();
    setScrollOffset(getMaxScrollOffset());
}

void ListView::scrollToTop(float seconds, bool attenuated) {
    scrollTo(0, seconds, attenuated);
}

void ListView::scrollToBottom(float seconds, bool attenuated) {
    scrollTo(getMaxScrollOffset(), seconds, attenuated);
}

// The target is fixed here, while setScrollOffset clamps every step to the range of that moment.
// The scroll fields carry the state between steps, and stopping first ensures that only one
// animation uses them.
void ListView::scrollTo(float offset, float seconds, bool attenuated) {
    stopScrolling();
    if (seconds <= 0) {
        setScrollOffset(offset);
        return;
    }
    scrollFrom_ = offset_;
    scrollTarget_ = offset;
    scrollSeconds_ = seconds;
    scrollElapsed_ = 0;
    scrollAttenuated_ = attenuated;
    schedule(
        [this](float dt) {
            scrollElapsed_ += dt;
            float t = std::min(1.0f, scrollElapsed_ / scrollSeconds_);
            if (scrollAttenuated_) {
                // Fast at first, then slowing: half the time covers three quarters of the way.
                t = 1 - (1 - t) * (1 - t);
            }
            setScrollOffset(scrollFrom_ + (scrollTarget_ - scrollFrom_) * t);
            if (scrollElapsed_ >= scrollSeconds_) {
                unschedule(kScrollKey);
            }
        },
        0, kScrollKey);
}

void ListView::stopScrolling() {
    if (isScheduled(kScrollKey)) {
        unschedule(kScrollKey);
    }
}

void ListView::interceptTouchEvent(TouchEventType type, Widget* sender, const Touch& touch) {
    switch (type) {
        case TouchEventType::Began:
            if (!beginDrag(touch)) {
                return;
            }
            // Moves are measured against the offset at touch down; stopping the animation keeps it
            // from pulling the list away from the finger.
            offsetAtTouch_ = offset_;
            stopScrolling();
            return;
        case TouchEventType::Moved: {
            // Dragging up or left reveals later content, so both count as positive. From offset
            // 50, a finger moving up from y 200 to 230 asks for offset 80.
            Vec2 start = dragStart();
            float moved = direction_ == Direction::Vertical ? touch.location.y - start.y
                                                            : start.x - touch.location.x;
            DragStep step = moveDrag(sender, touch, moved);
            if (step == DragStep::Ignored) {
                return;
            }
            if (step == DragStep::Started) {
                takeOver(sender);
            }
            setScrollOffset(offsetAtTouch_ + moved);
            return;
        }
        case TouchEventType::Ended:
        case TouchEventType::Canceled:
            endDrag(touch);
            return;
    }
}

}  // namespace engine
