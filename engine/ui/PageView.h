#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/ui/ScrollContainer.h"

namespace engine {

// The values are part of the contract with handlers that compare them as integers.
enum class PageViewEventType { Turning = 0 };

// Pages side by side, one shown at a time, each as large as the view. A horizontal swipe
// follows the finger and, when let go, settles on the nearest page, or on the next one in
// the swipe's direction when it went far enough or fast enough. The turning event is sent
// whenever the current page changes by a swipe or scrollToPage.
class PageView : public ScrollContainer {
  public:
    using EventCallback = std::function<void(PageView* sender, int eventType)>;

    PageView();

    static std::shared_ptr<PageView> create();

    void addPage(std::shared_ptr<Layout> page);
    // An index past the end appends.
    void insertPage(std::shared_ptr<Layout> page, std::size_t index);
    void removePage(Layout* page);
    void removePageAtIndex(std::size_t index);
    void removeAllPages();
    std::vector<Layout*> getPages() const;
    // Null when out of range.
    Layout* getPage(std::size_t index) const;

    // 0 while there are no pages.
    std::size_t getCurrentPageIndex() const { return current_; }
    // Slides to the page (an index past the last page goes to the last page).
    void scrollToPage(std::size_t index);
    // Shows the page at once, without the turning event.
    void setCurrentPageIndex(std::size_t index);
    void addEventListener(EventCallback callback) { eventCallback_ = std::move(callback); }

    // Seconds a page takes to slide into place.
    void setTurnDuration(float seconds) { turnSeconds_ = seconds; }
    // How far (in parts of the page width) a slow swipe must go to turn the page.
    void setTurnThreshold(float fraction) { turnFraction_ = fraction; }
    // Where the pages stand: 0 shows page 0, the page width shows page 1, ...
    float getScrollOffset() const { return offset_; }

    void interceptTouchEvent(TouchEventType type, Widget* sender, const Touch& touch) override;

  protected:
    void onContentSizeChanged() override;

  private:
    void layoutPages();
    void setOffset(float offset);
    void slideTo(std::size_t index);
    void stopSliding();
    void release();
    void turnTo(std::size_t index);
    double now() const;

    std::vector<std::shared_ptr<Layout>> pages_;
    std::size_t current_ = 0;
    float offset_ = 0;
    EventCallback eventCallback_;
    float turnSeconds_ = 0.3f;
    float turnFraction_ = 0.2f;

    float offsetAtTouch_ = 0;
    float lastX_ = 0;
    double lastTime_ = 0;
    float velocity_ = 0;

    float slideFrom_ = 0;
    float slideTarget_ = 0;
    float slideElapsed_ = 0;
};

}  // namespace engine
