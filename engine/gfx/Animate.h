#pragma once

#include <memory>

#include "engine/core/Action.h"

namespace engine {

class Animation;
class Sprite;

// Shows an animation's frames on the target sprite one after the other, each for the
// animation's delay; the duration is frames × delay. Usually run inside RepeatForever.
// A target that is not a sprite is left alone.
class Animate : public IntervalAction {
  public:
    explicit Animate(std::shared_ptr<Animation> animation);
    static std::shared_ptr<Animate> create(std::shared_ptr<Animation> animation) {
        return std::make_shared<Animate>(std::move(animation));
    }

    void startWithTarget(Node* target) override;
    void stop() override;
    const std::shared_ptr<Animation>& getAnimation() const { return animation_; }
    int getCurrentFrameIndex() const { return current_; }

  protected:
    void update(float t) override;

  private:
    void showFrame(int index);

    std::shared_ptr<Animation> animation_;
    Sprite* sprite_ = nullptr;
    int current_ = -1;
};

}  // namespace engine
