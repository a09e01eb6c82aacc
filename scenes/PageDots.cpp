/*
 * Keeps a row of dot pictures in step with a paged view. rebuild() hands the dots to the host and
 * keeps plain pointers to them in page order; select() then swaps pictures through those pointers,
 * so they must stay on the host between the two calls.
 */
#include "scenes/PageDots.h"

#include <memory>
#include <string>

#include "engine/core/Director.h"
#include "engine/ui/ImageView.h"

namespace {

constexpr char kPointImage[] = "CheckPointNoSelect.png";
constexpr char kPointSelectedImage[] = "CheckPointSelect.png";
constexpr float kPointGap = 10;

}  // namespace

void PageDots::rebuild(engine::Node& host, int pages, int z) {
    // The old dots must leave the host before their pointers are dropped, or they would stay on
    // screen out of reach.
    for (engine::ImageView* point : images_) {
        point->removeFromParent();
    }
    images_.clear();
    // Without this reset, select() would take the page lit before as still lit and leave its new
    // dot dark.
    selected_ = -1;
    const auto& director = engine::Director::instance();
    const engine::Size size = director.getVisibleSize();
    const engine::Vec2 origin = director.getVisibleOrigin();
    const engine::Vec2 centre{size.width * 0.5f + origin.x, size.height * 0.5f + origin.y};
    float x = 0;
    for (int p = 0; p < pages; ++p) {
        auto point = engine::ImageView::create(kPointImage);
        const float w = point->getContentSize().width;
        if (p == 0) {
            const float n = static_cast<float>(pages - 1);
            x = centre.x - (w * 0.5f * n + kPointGap * n);
        } else {
            x += w + kPointGap;
        }
        point->setName("page_point_" + std::to_string(p));
        point->setPosition(x, centre.y * 0.2f);
        images_.push_back(point.get());
        host.addChild(std::move(point), z);
    }
}

void PageDots::select(int page) {
    if (page < 0 || page >= static_cast<int>(images_.size()) || page == selected_) {
        return;
    }
    for (int p = 0; p < static_cast<int>(images_.size()); ++p) {
        images_[static_cast<std::size_t>(p)]->loadTexture(p == page ? kPointSelectedImage
                                                                    : kPointImage);
    }
    selected_ = page;
}
