/*
 * Drives timed actions by turning elapsed time into update(t), and instant ones by a single
 * perform(), each step() handing back the time it did not use.
 */
#include "engine/core/Action.h"

#include <algorithm>

namespace engine {
namespace {

constexpr double kEpsilon = 1e-6;

}  // namespace

void IntervalAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    done_ = false;
    if (duration_ == 0) {
        update(0);
    }
}

float IntervalAction::step(float dt) {
    if (done_) {
        return dt;
    }
    elapsed_ += dt;
    // The tolerance ends an action whose summed frame times fall a hair short, such as 0.9999999
    // of 1, instead of spending another frame on it.
    if (duration_ == 0 || elapsed_ + kEpsilon >= duration_) {
        done_ = true;
        update(1);
        return static_cast<float>(std::max(0.0, elapsed_ - duration_));
    }
    update(static_cast<float>(elapsed_ / duration_));
    return 0;
}

void InstantAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

float InstantAction::step(float dt) {
    if (!done_) {
        done_ = true;
        perform();
    }
    return dt;
}

}  // namespace engine
