#pragma once

#include <vector>

namespace engine {
class ImageView;
class Node;
}  // namespace engine

// The dots under a paged view, one per page, the current page's dot lit. The unit maps and
// the game home show them alike: a row centred on the visible area at a fifth of its half
// height.
class PageViewPoints {
  public:
    // Replaces the dots on `parent` (at z-order 5) with `pages` unlit ones; none is lit.
    void rebuild(engine::Node& parent, int pages);
    // Lights dot `page`; nothing happens for a page without a dot or the lit one.
    void select(int page);

    const std::vector<engine::ImageView*>& images() const { return images_; }
    // The lit dot, -1 right after a rebuild.
    int selected() const { return selected_; }

  private:
    std::vector<engine::ImageView*> images_;
    int selected_ = -1;
};
