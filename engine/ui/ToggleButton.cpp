/*
 * Swaps between two pictures on each release over the button, with selected_ as the index of the
 * one shown. The release and calls from code both go through setSelectedIndex, but only the
 * release calls the toggle handler.
 */
#include "engine/ui/ToggleButton.h"

namespace engine {

std::shared_ptr<ToggleButton> ToggleButton::create(const std::string& first,
                                                   const std::string& second) {
    return makeNode<ToggleButton>(first, second);
}

bool ToggleButton::init(const std::string& first, const std::string& second) {
    if (!ImageView::init(first)) {
        return false;
    }
    pictures_[0] = first;
    pictures_[1] = second;
    // Init has loaded the first picture, which matches selected_ starting at 0.
    setTouchEnabled(true);
    return true;
}

void ToggleButton::setSelectedIndex(int index) {
    // Any index other than 0 counts as 1, so pictures_ is never read out of range.
    const int wanted = index == 0 ? 0 : 1;
    if (wanted == selected_) {
        return;
    }
    selected_ = wanted;
    loadTexture(pictures_[selected_]);
}

void ToggleButton::releaseUpEvent() {
    // Runs before the handler, which therefore sees the new index and picture.
    setSelectedIndex(1 - selected_);
    // The handler may hide or remove the button; it must not run on a half-updated one.
    auto keep = shared_from_this();
    if (toggled_) {
        toggled_(this, selected_);
    }
    ImageView::releaseUpEvent();
}

}  // namespace engine
