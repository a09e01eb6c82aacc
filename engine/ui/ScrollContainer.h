#pragma once

#include <memory>
#include <vector>

#include "engine/ui/Layout.h"

namespace engine {

// What a list and a page view share: their children sit in an inner container that a drag
// moves, drawn and touched only inside the view's bounds. The view follows one touch at a
// time; a drag that starts on a child's button takes that touch over once it has moved a
// little (the button's touch ends as Canceled), unless another container took it first.
class ScrollContainer : public Layout {
  public:
    bool init() override;

  protected:
    enum class DragStep {
        Ignored,    // not the followed touch, or it has not moved far enough yet
        Started,    // the touch became a drag with this move; call takeOver next
        Continued,  // a move of a drag already under way
    };

    // The widget that holds the children and moves when the view scrolls.
    Layout* inner() const { return inner_.get(); }

    // Began: whether the view follows this touch from now on.
    bool beginDrag(const Touch& touch);
    // Moved, with how far the content should move since the touch began.
    DragStep moveDrag(Widget* sender, const Touch& touch, float moved);
    // After DragStep::Started: ends the touch for the widget it began on.
    void takeOver(Widget* sender);
    // Ended or Canceled: whether the followed touch ended a drag.
    bool endDrag(const Touch& touch);
    Vec2 dragStart() const { return touchStart_; }

    // A child taken out of the inner container by other means is no longer one of the
    // view's children.
    template <class T>
    void pruneDetached(std::vector<std::shared_ptr<T>>& children) const {
        std::erase_if(children,
                      [this](const auto& child) { return child->getParent() != inner_.get(); });
    }
    template <class T>
    std::vector<T*> attached(const std::vector<std::shared_ptr<T>>& children) const {
        std::vector<T*> result;
        for (const auto& child : children) {
            if (child->getParent() == inner_.get()) {
                result.push_back(child.get());
            }
        }
        return result;
    }
    // Empties the list and takes its children that are still inside out of the tree.
    template <class T>
    void detachAll(std::vector<std::shared_ptr<T>>& children) {
        std::vector<std::shared_ptr<T>> old;
        old.swap(children);
        for (auto& child : old) {
            if (child->getParent() == inner_.get()) {
                child->removeFromParent();
            }
        }
    }

  private:
    std::shared_ptr<Layout> inner_;
    bool tracking_ = false;
    bool dragging_ = false;
    int touchId_ = 0;
    Vec2 touchStart_;
};

}  // namespace engine
