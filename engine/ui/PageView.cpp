/*
 * Keeps equally wide pages side by side in the inner container and shows one by moving the
 * container left by offset_. A swipe moves the pages with the finger, and release then picks the
 * page to rest on. Both release and scrollToPage go through turnTo, which sets current_, starts
 * the slide and sends the event, while setCurrentPageIndex and layoutPages set the offset
 * directly. During a slide current_ is thus the page being gone to, and offset_ is where the pages
 * stand now.
 */
#include "engine/ui/PageView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Backend.h"
#include "engine/core/Director.h"

namespace engine {
namespace {

const char* const kSlideKey = "pageSlide";
// Finger speed (design units a second) that turns the page whatever the distance.
constexpr float kFastSwipe = 1000;

}  // namespace

PageView::PageView() = default;

std::shared_ptr<PageView> PageView::create() {
    return makeNode<PageView>();
}

// --- pages ------------------------------------------------------------------------------

void PageView::addPage(std::shared_ptr<Layout> page) {
    insertPage(std::move(page), pages_.size());
}

void PageView::insertPage(std::shared_ptr<Layout> page, std::size_t index) {
    if (!page) {
        return;
    }
    pruneDetached(pages_);
    std::erase(pages_, page);
    index = std::min(index, pages_.size());
    pages_.insert(pages_.begin() + static_cast<long>(index), page);
    inner()->addChild(page);
    layoutPages();
}

void PageView::removePage(Layout* page) {
    pruneDetached(pages_);
    auto it = std::find_if(pages_.begin(), pages_.end(),
                           [page](const auto& p) { return p.get() == page; });
    if (it != pages_.end()) {
        removePageAtIndex(static_cast<std::size_t>(it - pages_.begin()));
    }
}

void PageView::removePageAtIndex(std::size_t index) {
    pruneDetached(pages_);
    if (index >= pages_.size()) {
        return;
    }
    std::shared_ptr<Layout> page = pages_[index];
    pages_.erase(pages_.begin() + static_cast<long>(index));
    page->removeFromParent();
    layoutPages();
}

void PageView::removeAllPages() {
    // layoutPages does not touch the offset during a slide, so the slide has to end before the
    // container can go back to the start.
    stopSliding();
    detachAll(pages_);
    current_ = 0;
    offset_ = 0;
    layoutPages();
}

std::vector<Layout*> PageView::getPages() const {
    return attached(pages_);
}

Layout* PageView::getPage(std::size_t index) const {
    std::vector<Layout*> pages = getPages();
    return index < pages.size() ? pages[index] : nullptr;
}

void PageView::layoutPages() {
    if (!inner()) {
        return;
    }
    pruneDetached(pages_);
    Size view = getContentSize();
    inner()->setContentSize(Size(
        view.width * static_cast<float>(std::max<std::size_t>(pages_.size(), 1)), view.height));
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        Layout* page = pages_[i].get();
        page->setContentSize(view);
        Vec2 a = page->getAnchorPoint();
        // The anchor point shifts the position within the page's slot: page 2 at width 320 with
        // anchor x 0.5 stands at 320 * 2.5 = 800.
        page->setPosition(view.width * (static_cast<float>(i) + a.x), view.height * a.y);
    }
    if (pages_.empty()) {
        current_ = 0;
    } else {
        current_ = std::min(current_, pages_.size() - 1);
    }
    // A running slide sets the offset itself; snapping here would make the pages jump.
    if (!isScheduled(kSlideKey)) {
        setOffset(static_cast<float>(current_) * view.width);
    }
}

void PageView::onContentSizeChanged() {
    Layout::onContentSizeChanged();
    layoutPages();
}

// --- turning ----------------------------------------------------------------------------

void PageView::setOffset(float offset) {
    float last = pages_.empty() ? 0 : static_cast<float>(pages_.size() - 1);
    offset_ = std::clamp(offset, 0.0f, last * getContentSize().width);
    if (inner()) {
        inner()->setPosition(-offset_, 0);
    }
}

void PageView::setCurrentPageIndex(std::size_t index) {
    pruneDetached(pages_);
    if (pages_.empty()) {
        return;
    }
    stopSliding();
    current_ = std::min(index, pages_.size() - 1);
    setOffset(static_cast<float>(current_) * getContentSize().width);
}

void PageView::scrollToPage(std::size_t index) {
    pruneDetached(pages_);
    if (pages_.empty()) {
        return;
    }
    turnTo(std::min(index, pages_.size() - 1));
}

// current_ changes before the slide and the event, so a handler already reads the new index while
// the pages are still moving. Turning to the current page sends no event but still slides, which
// brings a swipe that fell short back into place.
void PageView::turnTo(std::size_t index) {
    bool changed = index != current_;
    current_ = index;
    slideTo(index);
    if (changed && eventCallback_) {
        // The handler may remove this view; keep it for the rest of the call.
        auto self = weak_from_this().lock();
        // Called through a copy, so a handler that sets another listener does not destroy the
        // function it is running in.
        EventCallback callback = eventCallback_;
        callback(this, static_cast<int>(PageViewEventType::Turning));
    }
}

void PageView::slideTo(std::size_t index) {
    stopSliding();
    slideFrom_ = offset_;
    slideTarget_ = static_cast<float>(index) * getContentSize().width;
    slideElapsed_ = 0;
    // With no time or no distance the pages go there at once; this also keeps a zero duration out
    // of the division below.
    if (turnSeconds_ <= 0 || slideFrom_ == slideTarget_) {
        setOffset(slideTarget_);
        return;
    }
    schedule(
        [this](float dt) {
            slideElapsed_ += dt;
            float t = std::min(1.0f, slideElapsed_ / turnSeconds_);
            t = 1 - (1 - t) * (1 - t);
            setOffset(slideFrom_ + (slideTarget_ - slideFrom_) * t);
            if (slideElapsed_ >= turnSeconds_) {
                unschedule(kSlideKey);
            }
        },
        0, kSlideKey);
}

void PageView::stopSliding() {
    if (isScheduled(kSlideKey)) {
        unschedule(kSlideKey);
    }
}

// Without a backend the clock stands at 0, so no speed is measured and distance alone decides a
// turn.
double PageView::now() const {
    Backend* backend = Director::instance().getBackend();
    return backend ? backend->now() : 0;
}

// Takes the nearest page first; the turn threshold and the speed count only when that is still the
// current one. With width 400, fraction 0.2 and page 1 current, offset 500 rounds to page 1, but
// it lies 100 past that page's place, more than 80, so page 2 is chosen. A fast swipe may be
// shorter but must pass kDragThreshold.
void PageView::release() {
    pruneDetached(pages_);
    if (pages_.empty()) {
        return;
    }
    float width = getContentSize().width;
    if (width <= 0) {
        return;
    }
    long last = static_cast<long>(pages_.size()) - 1;
    long current = static_cast<long>(current_);
    long target = std::clamp(static_cast<long>(std::lround(offset_ / width)), 0L, last);
    float delta = offset_ - static_cast<float>(current) * width;
    if (target == current) {
        bool far = std::fabs(delta) > width * turnFraction_;
        bool fast = std::fabs(velocity_) > kFastSwipe && std::fabs(delta) > kDragThreshold;
        if (far || fast) {
            target = std::clamp(current + (delta > 0 ? 1L : -1L), 0L, last);
        }
    }
    turnTo(static_cast<std::size_t>(target));
}

void PageView::interceptTouchEvent(TouchEventType type, Widget* sender, const Touch& touch) {
    switch (type) {
        case TouchEventType::Began:
            if (!beginDrag(touch)) {
                return;
            }
            lastX_ = touch.location.x;
            lastTime_ = now();
            velocity_ = 0;
            return;
        case TouchEventType::Moved: {
            float moved = dragStart().x - touch.location.x;
            DragStep step = moveDrag(sender, touch, moved);
            if (step == DragStep::Ignored) {
                return;
            }
            if (step == DragStep::Started) {
                stopSliding();
                // Taken when the drag starts, not at touch down, because a slide may have moved
                // the pages in between.
                offsetAtTouch_ = offset_;
                takeOver(sender);
            }
            double t = now();
            // Two moves at the same time would divide by zero; the earlier speed is kept then.
            if (t > lastTime_) {
                velocity_ = static_cast<float>((touch.location.x - lastX_) / (t - lastTime_));
            }
            lastX_ = touch.location.x;
            lastTime_ = t;
            setOffset(offsetAtTouch_ + moved);
            return;
        }
        case TouchEventType::Ended:
        case TouchEventType::Canceled:
            // A tap leaves the pages alone; a canceled drag settles like a finished one, so no
            // page stays half shown.
            if (endDrag(touch)) {
                release();
            }
            return;
    }
}

}  // namespace engine
