#pragma once

#include <memory>

namespace engine {

class Node;

// An action changes its target over time. The action manager steps it once per frame;
// step() returns the part of dt the action did not need, so a sequence can hand it on and
// every action ends exactly at its duration.
class Action {
  public:
    virtual ~Action() = default;

    virtual void startWithTarget(Node* target) { target_ = target; }
    virtual float step(float dt) = 0;
    virtual bool isDone() const = 0;
    virtual void stop() { target_ = nullptr; }

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

  protected:
    Node* target_ = nullptr;

  private:
    int tag_ = -1;
};

// An action with a duration; subclasses implement update(t) for t in [0, 1].
class IntervalAction : public Action {
  public:
    explicit IntervalAction(float duration) : duration_(duration > 0 ? duration : 0) {}

    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return done_; }
    float getDuration() const { return duration_; }
    float getElapsed() const { return static_cast<float>(elapsed_); }

  protected:
    virtual void update(float t) = 0;

  private:
    float duration_;
    double elapsed_ = 0;
    bool done_ = false;
};

// An action that happens at once when it is stepped.
class InstantAction : public Action {
  public:
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return done_; }

  protected:
    virtual void perform() = 0;

  private:
    bool done_ = false;
};

}  // namespace engine
