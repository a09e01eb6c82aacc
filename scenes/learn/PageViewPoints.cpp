/*
 * Draws one dot per page and swaps pictures to show the current one. The dots belong to the parent
 * node; images_ only points at them, in page order, so its index is the page number. select has
 * dots to work on only after rebuild has made them.
 */
#include "scenes/learn/PageViewPoints.h"

#include <memory>
#include <string>

#include "engine/core/Director.h"
#include "engine/ui/ImageView.h"

namespace {

constexpr char kPointImage[] = "CheckPointNoSelect.png";
constexpr char kPointSelectedImage[] = "CheckPointSelect.png";
constexpr int kPointZOrder = 5;
constexpr float kPointGap = 10;

}  // namespace

void PageViewPoints::rebuild(engine::Node& parent, int pages) {
    // The old dots are reached through plain pointers, so they must still exist when rebuild is
    // called again.
    for (engine::ImageView* point : images_) {
        point->removeFromParent();
    }
    images_.clear();
    selected_ = -1;
    // Without pages the old dots are gone, and select then ignores any number.
    if (pages <= 0) {
        return;
    }
    const auto& director = engine::Director::instance();
    const engine::Size size = director.getVisibleSize();
    const engine::Vec2 origin = director.getVisibleOrigin();
    const float cx = size.width * 0.5f + origin.x;
    const float cy = size.height * 0.5f + origin.y;
    float x = 0;
    for (int p = 0; p < pages; ++p) {
        auto point = engine::ImageView::create(kPointImage);
        const float w = point->getContentSize().width;
        if (p == 0) {
            const float n = static_cast<float>(pages - 1);
            x = cx - (w * 0.5f * n + kPointGap * n);
        } else {
            // Dots 20 wide stand 30 apart.
            x += w + kPointGap;
        }
        point->setName("page_point_" + std::to_string(p));
        point->setPosition(x, cy * 0.2f);
        images_.push_back(point.get());
        parent.addChild(std::move(point), kPointZOrder);
    }
}

void PageViewPoints::select(int page) {
    if (images_.empty() || page < 0 || page >= static_cast<int>(images_.size()) ||
        page == selected_) {
        return;
    }
    // Each dot gets its picture anew, which also darkens the one lit before.
    for (int p = 0; p < static_cast<int>(images_.size()); ++p) {
        images_[static_cast<std::size_t>(p)]->loadTexture(p == page ? kPointSelectedImage
                                                                    : kPointImage);
    }
    selected_ = page;
}
