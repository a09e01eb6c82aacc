#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/ui/ScrollContainer.h"

namespace engine {

// A scrolling list of item widgets, one after the other from the top (vertical) or from
// the left (horizontal). A drag scrolls within the list's content; the items' own buttons
// still get their taps.
class ListView : public ScrollContainer {
  public:
    enum class Direction { Vertical, Horizontal };
    // Where an item sits across the list: left/right/centre for a vertical list, top/bottom/
    // centre for a horizontal one.
    enum class Gravity { Left, Right, CenterHorizontal, Top, Bottom, CenterVertical };

    ListView();

    static std::shared_ptr<ListView> create();

    void setDirection(Direction direction);
    Direction getDirection() const { return direction_; }
    void setGravity(Gravity gravity);
    Gravity getGravity() const { return gravity_; }
    void setItemsMargin(float margin);
    float getItemsMargin() const { return margin_; }

    void pushBackCustomItem(std::shared_ptr<Widget> item);
    // An index past the end appends.
    void insertCustomItem(std::shared_ptr<Widget> item, std::size_t index);
    // An index out of range does nothing.
    void removeItem(std::size_t index);
    void removeLastItem();
    void removeAllItems();
    std::vector<Widget*> getItems() const;
    // Null when out of range.
    Widget* getItem(std::size_t index) const;
    // -1 when the widget is not an item.
    long getIndex(const Widget* item) const;

    // The widget that holds the items and moves when the list scrolls.
    Layout* getInnerContainer() const { return inner(); }
    Size getInnerContainerSize() const;
    // Places the items again (after an item changed its size).
    void doLayout();

    // How far the content is scrolled from its top (vertical) or left (horizontal) end.
    float getScrollOffset() const { return offset_; }
    float getMaxScrollOffset() const;
    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft() { jumpToTop(); }
    void jumpToRight() { jumpToBottom(); }
    // Animated; 0 seconds jumps.
    void scrollToTop(float seconds, bool attenuated = true);
    void scrollToBottom(float seconds, bool attenuated = true);
    void scrollToLeft(float seconds, bool attenuated = true) { scrollToTop(seconds, attenuated); }
    void scrollToRight(float seconds, bool attenuated = true) {
        scrollToBottom(seconds, attenuated);
    }

    void interceptTouchEvent(TouchEventType type, Widget* sender, const Touch& touch) override;

  protected:
    void onContentSizeChanged() override;

  private:
    void setScrollOffset(float offset);
    void scrollTo(float offset, float seconds, bool attenuated);
    void stopScrolling();

    std::vector<std::shared_ptr<Widget>> items_;
    Direction direction_ = Direction::Vertical;
    Gravity gravity_ = Gravity::Left;
    float margin_ = 0;
    float offset_ = 0;

    float offsetAtTouch_ = 0;

    float scrollFrom_ = 0;
    float scrollTarget_ = 0;
    float scrollSeconds_ = 0;
    float scrollElapsed_ = 0;
    bool scrollAttenuated_ = true;
};

}  // namespace engine
