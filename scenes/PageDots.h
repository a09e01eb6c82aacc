#pragma once

#include <vector>

namespace engine {
class ImageView;
class Node;
}  // namespace engine

// The page dots under a paged view: one dot a page, centred in a row at a fifth of the
// visible height's middle, the current page's dot lit. The dots belong to the host layer.
class PageDots {
  public:
    // Removes the old dots and adds `pages` new ones to `host` at z-order `z`, none lit.
    void rebuild(engine::Node& host, int pages, int z);
    // Lights the dot of `page`; nothing for a page without a dot or the one already lit.
    void select(int page);

    const std::vector<engine::ImageView*>& images() const { return images_; }
    // -1 while none is lit.
    int selected() const { return selected_; }

  private:
    std::vector<engine::ImageView*> images_;
    int selected_ = -1;
};
