#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Types.h"

namespace engine {

class Node;
class Scene;
class RecordingAudioPlayer;
class HeadlessBackend;

namespace testing {

struct StageOptions {
    int width = 2048;
    int height = 1536;
    // The built resources (padhd/, phone/, public/); empty for none.
    std::string resourceRoot;
    // Search folders under the resource root, in order.
    std::vector<std::string> searchPaths;
    // Design size; zero takes the window size.
    Size designSize;
};

// A stage for tests that read like a user's story: boot the engine headless with a device
// size, the built resources and a temporary writable folder, run a scene, advance virtual
// time, find widgets by name, tap, drag, type and press back, and read what was played
// and logged. One stage at a time; its destructor leaves the engine as it found it.
class Stage {
  public:
    explicit Stage(StageOptions options = {});
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    const std::string& writablePath() const { return writablePath_; }
    HeadlessBackend& backend() { return *backend_; }

    // Runs (or replaces the running scene with) the scene and steps one frame.
    void run(std::shared_ptr<Scene> scene);
    Scene* runningScene() const;
    void frame();
    void advance(double seconds);
    // Steps frames in real time (network answers arrive on their own clock) until the
    // condition holds or the time is up; true when it held.
    bool waitFor(const std::function<bool()>& condition, double maxSeconds = 10);

    // Depth-first by name in the running scene; null when absent.
    Node* find(const std::string& name) const;
    template <class T>
    T* findAs(const std::string& name) const {
        return dynamic_cast<T*>(find(name));
    }
    // Present, visible itself and through all its ancestors.
    bool isVisible(const std::string& name) const;
    // Taps the centre of a named node; false when it is absent or hidden.
    bool tap(const std::string& name);
    void tapAt(Vec2 designPoint);
    // A finger down at `from`, moved in steps to `to`, then up there; a frame per step.
    void drag(Vec2 from, Vec2 to, int steps = 8);
    bool dragTo(const std::string& name, Vec2 to, int steps = 8);
    Vec2 centreOf(const std::string& name) const;
    // Committed text to whatever has the text focus.
    void type(const std::string& text);
    void pressBack();

    // Drops every request in flight (no answer is delivered after) and every scene. A
    // stage whose scenes use objects it releases itself calls this first.
    void tearDownScenes();

    RecordingAudioPlayer& audio();
    const std::vector<std::string>& logLines() const { return *logLines_; }
    bool logged(const std::string& fragment) const;
    void clearLog();

  private:
    HeadlessBackend* backend_ = nullptr;
    std::string writablePath_;
    std::shared_ptr<std::vector<std::string>> logLines_;
    int nextTouchId_ = 1;
};

}  // namespace testing
}  // namespace engine
