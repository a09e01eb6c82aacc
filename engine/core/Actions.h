/*
 * Offers the ready-made actions that move, scale, flip, show, wait or call a function, and two
 * containers that combine them. What an action should do is fixed when it is created, while the
 * state it starts from is read from the target in startWithTarget(). That split lets one object be
 * started again, which RepeatForever relies on. A container shares ownership of its inner actions
 * and forwards start, step and stop to them.
 */
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Types.h"

namespace engine {

// Ends at to_ wherever it began, so a repeat that starts with the target already there moves
// nothing.
class MoveTo : public IntervalAction {
  public:
    MoveTo(float duration, Vec2 to) : IntervalAction(duration), to_(to) {}
    static std::shared_ptr<MoveTo> create(float duration, Vec2 to) {
        return std::make_shared<MoveTo>(duration, to);
    }
    void startWithTarget(Node* target) override;

  protected:
    void update(float t) override;

  private:
    Vec2 from_;
    Vec2 to_;
};

// The offset is added to the position found at each start, so three rounds of (10, 0) move the
// target by 30. Each update sets an absolute position, overwriting any other move made meanwhile.
class MoveBy : public IntervalAction {
  public:
    MoveBy(float duration, Vec2 delta) : IntervalAction(duration), delta_(delta) {}
    static std::shared_ptr<MoveBy> create(float duration, Vec2 delta) {
        return std::make_shared<MoveBy>(duration, delta);
    }
    void startWithTarget(Node* target) override;

  protected:
    void update(float t) override;

  private:
    Vec2 from_;
    Vec2 delta_;
};

class ScaleTo : public IntervalAction {
  public:
    ScaleTo(float duration, float sx, float sy) : IntervalAction(duration), toX_(sx), toY_(sy) {}
    // One factor for both axes; the overload below takes them apart.
    static std::shared_ptr<ScaleTo> create(float duration, float scale) {
        return std::make_shared<ScaleTo>(duration, scale, scale);
    }
    static std::shared_ptr<ScaleTo> create(float duration, float sx, float sy) {
        return std::make_shared<ScaleTo>(duration, sx, sy);
    }
    void startWithTarget(Node* target) override;

  protected:
    void update(float t) override;

  private:
    float fromX_ = 1, fromY_ = 1;
    float toX_, toY_;
};

// Changes nothing on the target; inside a Sequence its duration holds back the actions that
// follow.
class DelayTime : public IntervalAction {
  public:
    explicit DelayTime(float duration) : IntervalAction(duration) {}
    static std::shared_ptr<DelayTime> create(float duration) {
        return std::make_shared<DelayTime>(duration);
    }

  protected:
    void update(float) override {}
};

// An empty function is allowed: nothing is called and the action still counts as done.
class CallFunc : public InstantAction {
  public:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    static std::shared_ptr<CallFunc> create(std::function<void()> fn) {
        return std::make_shared<CallFunc>(std::move(fn));
    }

  protected:
    void perform() override;

  private:
    std::function<void()> fn_;
};

// Sets the flip state rather than toggling it, so running it twice gives the same result as once.
class FlipX : public InstantAction {
  public:
    explicit FlipX(bool flip) : flip_(flip) {}
    static std::shared_ptr<FlipX> create(bool flip) { return std::make_shared<FlipX>(flip); }

  protected:
    void perform() override;

  private:
    bool flip_;
};

// With false it hides the target.
class Show : public InstantAction {
  public:
    explicit Show(bool show) : show_(show) {}
    static std::shared_ptr<Show> create(bool show = true) { return std::make_shared<Show>(show); }

  protected:
    void perform() override;

  private:
    bool show_;
};

// Runs its actions one after the other; time left over by one goes to the next.
class Sequence : public Action {
  public:
    // The pointers must not be null, as they are used without a check.
    explicit Sequence(std::vector<std::shared_ptr<Action>> actions)
        : actions_(std::move(actions)) {}
    template <class... A>
    static std::shared_ptr<Sequence> create(A... actions) {
        // The braces keep the arguments in order. Without arguments the sequence is empty, so it
        // is done from the start and returns the whole dt.
        return std::make_shared<Sequence>(std::vector<std::shared_ptr<Action>>{actions...});
    }
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return current_ >= actions_.size(); }
    void stop() override;

  private:
    std::vector<std::shared_ptr<Action>> actions_;
    // Index of the action now running; it equals the size of actions_ once all have ended.
    std::size_t current_ = 0;
};

// Restarts its action whenever it ends; never done.
class RepeatForever : public Action {
  public:
    explicit RepeatForever(std::shared_ptr<Action> action) : action_(std::move(action)) {}
    static std::shared_ptr<RepeatForever> create(std::shared_ptr<Action> action) {
        return std::make_shared<RepeatForever>(std::move(action));
    }
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    // As a result, a Sequence that contains one never gets past it.
    bool isDone() const override { return false; }
    void stop() override;

  private:
    std::shared_ptr<Action> action_;
};

}  // namespace engine
