/*
 * Carries out the concrete actions: timed ones blend from a value read when they start, instant
 * ones act once, and the two containers drive inner actions. A container passes its own target
 * down and uses the time an inner step() returns to go on within the same frame.
 */
#include "engine/core/Actions.h"

#include "engine/core/Node.h"

namespace engine {

void MoveTo::startWithTarget(Node* target) {
    // Read before the base call, which for a zero duration runs update(0) at once and so needs
    // from_ already set.
    from_ = target->getPosition();
    IntervalAction::startWithTarget(target);
}

void MoveTo::update(float t) {
    if (target_) {
        target_->setPosition(from_ + (to_ - from_) * t);
    }
}

void MoveBy::startWithTarget(Node* target) {
    from_ = target->getPosition();
    IntervalAction::startWithTarget(target);
}

void MoveBy::update(float t) {
    if (target_) {
        target_->setPosition(from_ + delta_ * t);
    }
}

void ScaleTo::startWithTarget(Node* target) {
    fromX_ = target->getScaleX();
    fromY_ = target->getScaleY();
    IntervalAction::startWithTarget(target);
}

void ScaleTo::update(float t) {
    if (target_) {
        target_->setScale(fromX_ + (toX_ - fromX_) * t, fromY_ + (toY_ - fromY_) * t);
    }
}

void CallFunc::perform() {
    if (fn_) {
        // The function may stop this action or destroy its target; run a copy.
        auto fn = fn_;
        fn();
    }
}

void FlipX::perform() {
    if (target_) {
        target_->setFlippedX(flip_);
    }
}

void Show::perform() {
    if (target_) {
        target_->setVisible(show_);
    }
}

void Sequence::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    current_ = 0;
    if (!actions_.empty()) {
        actions_[0]->startWithTarget(target);
    }
}

float Sequence::step(float dt) {
    while (current_ < actions_.size()) {
        Node* target = target_;
        float left = actions_[current_]->step(dt);
        // The inner step may have stopped this sequence, which clears target_; the comparison
        // notices that, so no further action is started on a target that may be gone.
        if (target_ != target || !actions_[current_]->isDone()) {
            return 0;
        }
        ++current_;
        if (current_ < actions_.size()) {
            actions_[current_]->startWithTarget(target_);
        }
        // With a dt of 0.5 and 0.2 left in the first action, the second gets 0.3 in this same
        // frame.
        dt = left;
    }
    return dt;
}

void Sequence::stop() {
    // Only the current action needs stopping: those before it have finished and those after it
    // have not started.
    if (current_ < actions_.size()) {
        actions_[current_]->stop();
    }
    Action::stop();
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    action_->startWithTarget(target);
}

float RepeatForever::step(float dt) {
    // A zero-length inner action would spin for ever; it repeats once per frame instead.
    for (int guard = 0; guard < 1000; ++guard) {
        Node* target = target_;
        float left = action_->step(dt);
        if (target_ != target || !action_->isDone()) {
            return 0;
        }
        action_->startWithTarget(target_);
        if (left <= 0) {
            return 0;
        }
        // With a dt of 0.25 and an inner action of 0.1 seconds, two rounds end here and the third
        // is left 0.05 in.
        dt = left;
    }
    return 0;
}

void RepeatForever::stop() {
    action_->stop();
    Action::stop();
}

}  // namespace engine
