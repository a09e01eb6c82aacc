#include "engine/gfx/Animate.h"

#include <cmath>

#include "engine/gfx/Animation.h"
#include "engine/gfx/Sprite.h"

namespace engine {

Animate::Animate(std::shared_ptr<Animation> animation)
    : IntervalAction(animation ? animation->getDuration() : 0), animation_(std::move(animation)) {}

void Animate::startWithTarget(Node* target) {
    sprite_ = dynamic_cast<Sprite*>(target);
    current_ = -1;
    IntervalAction::startWithTarget(target);
    // The first frame shows from the start, not only after the first step.
    showFrame(0);
}

void Animate::stop() {
    sprite_ = nullptr;
    IntervalAction::stop();
}

void Animate::update(float t) {
    if (!animation_ || animation_->getFrameCount() == 0) {
        return;
    }
    int count = static_cast<int>(animation_->getFrameCount());
    int index = count - 1;
    float delay = animation_->getDelayPerUnit();
    if (t < 1 && delay > 0) {
        // From the elapsed time rather than t, so that a frame boundary reached exactly
        // (after a whole number of delays) is not lost to rounding.
        index = static_cast<int>(std::floor(getElapsed() / delay + 1e-4f));
    }
    showFrame(std::clamp(index, 0, count - 1));
}

void Animate::showFrame(int index) {
    if (!sprite_ || !animation_ || index == current_ ||
        index >= static_cast<int>(animation_->getFrameCount())) {
        return;
    }
    current_ = index;
    sprite_->setTexture(animation_->getFrames()[static_cast<std::size_t>(index)]);
}

}  // namespace engine
