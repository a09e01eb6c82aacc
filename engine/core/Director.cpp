/*
 * Holds the stack of scenes and runs each frame: pending scene changes, hooks, scheduler and
 * actions, then drawing if something asked for it. Calls that change the scene only queue an
 * operation, and applyPendingOps() carries it out at fixed points of drawScene(), so a scene is
 * not swapped inside the call that asks for it. The same object maps between window pixels and
 * design coordinates, all through getViewport().
 */
#include "engine/core/Director.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Backend.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

// Kept outside the object, so exists() can be asked without creating the director and also after
// it has been destroyed.
bool g_directorAlive = false;

}  // namespace

Director& Director::instance() {
    static Director director;
    return director;
}

bool Director::exists() {
    return g_directorAlive;
}

Director::Director() {
    g_directorAlive = true;
}

Director::~Director() {
    // Scenes go first, while the scheduler and dispatcher their nodes unregister from
    // still exist.
    pending_.clear();
    while (!stack_.empty()) {
        // The local reference keeps the scene alive through onExit(), although it has already left
        // the stack.
        std::shared_ptr<Scene> top = stack_.back();
        stack_.pop_back();
        if (top->isRunning()) {
            top->onExit();
        }
    }
    // Cleared last, so the scenes destroyed above still see the director as existing.
    g_directorAlive = false;
}

void Director::setBackend(std::unique_ptr<Backend> backend) {
    backend_ = std::move(backend);
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    designSize_ = Size(width, height);
    policy_ = policy;
    needsRedraw_ = true;
}

Size Director::getFrameSize() const {
    // Without a backend the frame equals the design size, which makes the window scale 1.
    return backend_ ? backend_->frameSize() : designSize_;
}

Rect Director::getViewport() const {
    const Size frame = getFrameSize();
    if (policy_ != ResolutionPolicy::Letterbox || designSize_.width <= 0 ||
        designSize_.height <= 0 || frame.width <= 0 || frame.height <= 0) {
        return Rect(0, 0, frame.width, frame.height);
    }
    // The smaller ratio makes the whole design fit. A 2048x1536 design in a 1920x1080 frame gets
    // min(0.9375, 0.703125), so the picture is 1440x1080 with a 240 pixel bar on the left and
    // right.
    const float scale =
        std::min(frame.width / designSize_.width, frame.height / designSize_.height);
    const float width = designSize_.width * scale;
    const float height = designSize_.height * scale;
    // Whole pixels, so the bars and the picture meet on a pixel edge.
    const float left = std::floor((frame.width - width) * 0.5f);
    const float top = std::floor((frame.height - height) * 0.5f);
    return Rect(left, top, width, height);
}

Vec2 Director::getWindowScale() const {
    if (designSize_.width <= 0 || designSize_.height <= 0) {
        return {1, 1};
    }
    const Rect viewport = getViewport();
    // Outside Letterbox the viewport is the whole frame, so the two factors may differ and the
    // picture is stretched.
    return {viewport.size.width / designSize_.width, viewport.size.height / designSize_.height};
}

// Window y grows downwards and design y upwards, hence the distance from the viewport's lower
// edge. In the 1920x1080 letterbox case the window point (960, 540) becomes (720 / 0.703125, 540 /
// 0.703125), that is (1024, 768). A point in the bars gives coordinates outside the design area.
Vec2 Director::convertFromWindow(float x, float y) const {
    const Vec2 scale = getWindowScale();
    const Rect viewport = getViewport();
    // An empty frame gives a scale of 0; the point is returned unchanged rather than divided by
    // it.
    if (scale.x <= 0 || scale.y <= 0) {
        return {x, y};
    }
    return {(x - viewport.minX()) / scale.x, (viewport.maxY() - y) / scale.y};
}

// The inverse of convertFromWindow(): design (1024, 768) goes back to window (960, 540) in the
// same case.
Vec2 Director::convertToWindow(Vec2 design) const {
    const Vec2 scale = getWindowScale();
    const Rect viewport = getViewport();
    return {viewport.minX() + design.x * scale.x, viewport.maxY() - design.y * scale.y};
}

void Director::setLetterboxColor(Color4B color) {
    letterboxColor_ = color;
    needsRedraw_ = true;
}

void Director::setClearColor(Color4F color) {
    clearColor_ = color;
    needsRedraw_ = true;
}

void Director::runWithScene(std::shared_ptr<Scene> scene) {
    if (scene) {
        pending_.push_back({Op::Run, std::move(scene)});
    }
}

void Director::replaceScene(std::shared_ptr<Scene> scene) {
    if (scene) {
        pending_.push_back({Op::Replace, std::move(scene)});
    }
}

void Director::pushScene(std::shared_ptr<Scene> scene) {
    if (scene) {
        pending_.push_back({Op::Push, std::move(scene)});
    }
}

void Director::popScene() {
    pending_.push_back({Op::Pop, nullptr});
}

void Director::popToRootScene() {
    pending_.push_back({Op::PopToRoot, nullptr});
}

void Director::end() {
    pending_.push_back({Op::End, nullptr});
}

Scene* Director::getRunningScene() const {
    return stack_.empty() ? nullptr : stack_.back().get();
}

void Director::applyPendingOps() {
    if (pending_.empty()) {
        return;
    }
    // Handlers run below may queue further changes; they wait for the next frame.
    std::vector<PendingOp> ops;
    ops.swap(pending_);
    // Only compared: holding the scene would keep its pictures past the purge below.
    const Scene* before = getRunningScene();
    // The leaving scenes are kept until every change is applied, so a scene that leaves
    // is destroyed only after the new one has entered.
    std::vector<std::shared_ptr<Scene>> leaving;
    for (auto& op : ops) {
        switch (op.op) {
            case Op::Run:
            case Op::Push:
                // Run and Push act alike: the scene below exits but stays on the stack, to be
                // entered again when it comes back to the top.
                if (!stack_.empty() && stack_.back()->isRunning()) {
                    stack_.back()->onExit();
                }
                stack_.push_back(op.scene);
                break;
            case Op::Replace:
                if (!stack_.empty()) {
                    // A scene put here by an earlier change of the same batch has not been entered
                    // yet, so it gets no onExit().
                    if (stack_.back()->isRunning()) {
                        stack_.back()->onExit();
                    }
                    leaving.push_back(stack_.back());
                    stack_.back() = op.scene;
                } else {
                    stack_.push_back(op.scene);
                }
                break;
            case Op::Pop:
                // Popping the last scene ends the director and leaves that scene on the stack,
                // still running.
                if (stack_.size() <= 1) {
                    ended_ = true;
                    break;
                }
                if (stack_.back()->isRunning()) {
                    stack_.back()->onExit();
                }
                leaving.push_back(stack_.back());
                stack_.pop_back();
                break;
            case Op::PopToRoot:
                while (stack_.size() > 1) {
                    if (stack_.back()->isRunning()) {
                        stack_.back()->onExit();
                    }
                    leaving.push_back(stack_.back());
                    stack_.pop_back();
                }
                break;
            case Op::End:
                ended_ = true;
                break;
        }
    }
    // Entering waits until the whole batch is applied, so of several scenes pushed together only
    // the top one is entered. A top scene that kept running is not entered a second time.
    if (!stack_.empty() && !stack_.back()->isRunning()) {
        std::shared_ptr<Scene> entering = stack_.back();
        entering->onEnter();
        entering->onEnterTransitionDidFinish();
    }
    // The scenes that left are gone now; so may be the pictures only they used.
    leaving.clear();
    // These hooks run after any batch, even one that only ended the director; sceneChanged_ below
    // needs a different top scene.
    for (auto& hook : stackHooks_) {
        hook(StackEvent::Changed);
    }
    needsRedraw_ = true;
    if (sceneChanged_ && getRunningScene() != before) {
        // Called through a copy, so the hook may replace or clear sceneChanged_ while it runs.
        auto hook = sceneChanged_;
        hook(getRunningScene());
    }
}

void Director::addStackHook(std::function<void(StackEvent)> hook) {
    stackHooks_.push_back(std::move(hook));
}

void Director::addFrameHook(std::function<void()> hook) {
    frameHooks_.push_back(std::move(hook));
}

void Director::drawScene(float dt) {
    ++frames_;
    applyPendingOps();
    for (auto& hook : frameHooks_) {
        hook();
    }
    // Switching animation off stops only the scheduler and the actions; scene changes, frame hooks
    // and drawing go on, and the skipped time is not made up later.
    if (animating_) {
        scheduler_.update(dt);
        actionManager_.update(dt);
    }
    // The second pass picks up changes queued since the first, so a scene replaced by an action or
    // a timer is drawn in this same frame.
    applyPendingOps();
    if (needsRedraw_) {
        render();
    }
}

void Director::render() {
    // Cleared before drawing, so a redraw requested during the visit or by the hook below is kept
    // for the next frame.
    needsRedraw_ = false;
    if (!backend_) {
        return;
    }
    Renderer* renderer = backend_->beginFrame(clearColor_);
    // A backend that draws nothing returns null here; the frame is still ended, counted and
    // reported to afterDraw_.
    if (renderer) {
        if (Scene* scene = getRunningScene()) {
            scene->visit(*renderer, AffineTransform::identity(), 1.0f);
        }
    }
    backend_->endFrame();
    ++drawnFrames_;
    if (afterDraw_) {
        // The hook may replace itself.
        auto hook = afterDraw_;
        hook();
    }
}

// Returns the director to a fresh state without destroying it. Scenes exit first, while the
// scheduler, action manager and dispatcher still hold their entries, and the backend goes only
// after the stack hooks have heard of the reset. Those hooks stay registered, unlike the frame
// hooks and the two single callbacks.
void Director::reset() {
    pending_.clear();
    while (!stack_.empty()) {
        std::shared_ptr<Scene> top = stack_.back();
        stack_.pop_back();
        if (top->isRunning()) {
            top->onExit();
        }
    }
    scheduler_.clear();
    actionManager_.clear();
    eventDispatcher_.clear();
    frameHooks_.clear();
    afterDraw_ = nullptr;
    sceneChanged_ = nullptr;
    for (auto& hook : stackHooks_) {
        hook(StackEvent::Reset);
    }
    backend_.reset();
    designSize_ = Size(2048, 1536);
    policy_ = ResolutionPolicy::ExactFit;
    letterboxColor_ = kDefaultLetterboxColor;
    contentScaleFactor_ = 1;
    animationInterval_ = 1.0 / 60;
    animating_ = true;
    ended_ = false;
    needsRedraw_ = true;
    frames_ = 0;
    drawnFrames_ = 0;
}

}  // namespace engine
