#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/ActionManager.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Types.h"

namespace engine {

class Backend;
class Scene;

enum class ResolutionPolicy {
    // The whole design area is stretched to the window, aspect ratio not kept.
    ExactFit,
    // The whole design area at the largest size that keeps its aspect ratio, centred;
    // where the window's shape differs, bars fill the rest.
    Letterbox,
};

// One per process: the design resolution, the scene stack and the frame loop. Changes of
// the scene stack are queued and take effect at the next frame boundary, so a handler that
// replaces its own scene finishes safely.
class Director {
  public:
    // A quiet slate blue: calm beside the program's bright screens, and plainly not part
    // of them.
    static constexpr Color4B kDefaultLetterboxColor{58, 78, 96, 255};

    static Director& instance();
    // False before the first instance() and after the process-wide one is destroyed.
    static bool exists();
    ~Director();

    void setBackend(std::unique_ptr<Backend> backend);
    Backend* getBackend() const { return backend_.get(); }

    // --- resolution -------------------------------------------------------------
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return designSize_; }
    Size getVisibleSize() const { return designSize_; }
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    Size getFrameSize() const;
    // Where the design area lies in the window: pixels, origin top left, y down (the whole
    // frame with the exact fit).
    Rect getViewport() const;
    // A window pixel (origin top left, y down) to design coordinates; through the bars a
    // point lands outside the design area.
    Vec2 convertFromWindow(float x, float y) const;
    // A design point to a window pixel (origin top left, y down).
    Vec2 convertToWindow(Vec2 design) const;
    // Window pixels per design unit on each axis (the same on both with the letterbox).
    Vec2 getWindowScale() const;
    // The colour of the letterbox's bars.
    void setLetterboxColor(Color4B color);
    Color4B getLetterboxColor() const { return letterboxColor_; }
    void setContentScaleFactor(float factor) { contentScaleFactor_ = factor; }
    float getContentScaleFactor() const { return contentScaleFactor_; }
    void setClearColor(Color4F color);
    Color4F getClearColor() const { return clearColor_; }

    // --- scene stack --------------------------------------------------------------
    void runWithScene(std::shared_ptr<Scene> scene);
    void replaceScene(std::shared_ptr<Scene> scene);
    void pushScene(std::shared_ptr<Scene> scene);
    void popScene();
    // Drops every scene but the bottom one; with a replace queued after it, a top-level
    // scene can take the place of a whole stack of pushed scenes.
    void popToRootScene();
    void end();
    Scene* getRunningScene() const;
    std::size_t getSceneCount() const { return stack_.size(); }
    bool hasEnded() const { return ended_; }

    // --- frames -------------------------------------------------------------------
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // One frame: the queued scene changes, the frame hooks (network answers), timers and
    // actions; then drawing when something changed.
    void drawScene(float dt);
    // Called by every change of what is on screen.
    void setNeedsRedraw() { needsRedraw_ = true; }
    bool needsRedraw() const { return needsRedraw_; }
    std::uint64_t getTotalFrames() const { return frames_; }
    std::uint64_t getDrawnFrames() const { return drawnFrames_; }
    // Functions run at the start of every frame on the main thread (the HTTP client's
    // answer delivery, for example).
    void addFrameHook(std::function<void()> hook);
    // Runs right after a frame was drawn (screenshots).
    void setAfterDrawHook(std::function<void()> hook) { afterDraw_ = std::move(hook); }
    // Runs once after the scene stack changed at a frame boundary.
    void setSceneChangedHook(std::function<void(Scene*)> hook) { sceneChanged_ = std::move(hook); }

    enum class StackEvent { Changed, Reset };
    // For the parts of the engine above the core that keep what the scenes used (the
    // texture cache): called after every change of the scene stack, once the scenes that
    // left are gone, and on reset() before the backend goes. Unlike the other hooks these
    // stay registered across reset().
    void addStackHook(std::function<void(StackEvent)> hook);

    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actionManager_; }
    EventDispatcher& getEventDispatcher() { return eventDispatcher_; }

    // Drops every scene and timer and forgets the backend: a fresh director for the next
    // test or run.
    void reset();

  private:
    Director();

    enum class Op { Run, Replace, Push, Pop, PopToRoot, End };
    struct PendingOp {
        Op op;
        std::shared_ptr<Scene> scene;
    };

    void applyPendingOps();
    void render();

    std::unique_ptr<Backend> backend_;
    Size designSize_{2048, 1536};
    ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
    Color4B letterboxColor_ = kDefaultLetterboxColor;
    float contentScaleFactor_ = 1;
    Color4F clearColor_{0, 0, 0, 1};
    std::vector<std::shared_ptr<Scene>> stack_;
    std::vector<PendingOp> pending_;
    double animationInterval_ = 1.0 / 60;
    bool animating_ = true;
    bool ended_ = false;
    bool needsRedraw_ = true;
    std::uint64_t frames_ = 0;
    std::uint64_t drawnFrames_ = 0;
    std::vector<std::function<void()>> frameHooks_;
    std::function<void()> afterDraw_;
    std::function<void(Scene*)> sceneChanged_;
    std::vector<std::function<void(StackEvent)>> stackHooks_;

    Scheduler scheduler_;
    ActionManager actionManager_;
    EventDispatcher eventDispatcher_;
};

}  // namespace engine
