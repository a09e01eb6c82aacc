/*
 * Boots the engine's process-wide singletons on a headless backend for a test and drives them
 * frame by frame. The constructor resets the director and file utilities before configuring them,
 * and the destructor takes things down again. Input helpers send events to the director's
 * dispatcher and step frames, so their effects can be checked on return. Log lines are collected
 * through a sink for later searches.
 */
#include "engine/testing/Stage.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/gfx/TextureCache.h"
#include "engine/io/AudioPlayer.h"
#include "engine/io/FileUtils.h"
#include "engine/io/HttpClient.h"
#include "engine/io/RecordingAudioPlayer.h"
#include "engine/io/Settings.h"

namespace engine::testing {
namespace {

// mkdtemp writes the final name into the pattern's own buffer. The result is empty when no folder
// could be made.
std::string makeTempFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "veltaro-stage-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        return {};
    }
    return pattern;
}

}  // namespace

Stage::Stage(StageOptions options) : logLines_(std::make_shared<std::vector<std::string>>()) {
    // The sink shares ownership of the lines instead of capturing the stage, so it never refers to
    // a destroyed Stage.
    auto lines = logLines_;
    setLogSink([lines](const std::string& line) {
        lines->push_back(line);
        std::fprintf(stderr, "%s\n", line.c_str());
    });

    Director& director = Director::instance();
    director.reset();
    auto backend = std::make_unique<HeadlessBackend>(options.width, options.height);
    // The director takes ownership in setBackend(); the stage keeps a plain pointer for stepping
    // frames, taken before the move empties the unique_ptr.
    backend_ = backend.get();
    director.setBackend(std::move(backend));
    // Only the width decides: a design size with width 0 is replaced as a whole by the window
    // size.
    Size design = options.designSize.width > 0
                      ? options.designSize
                      : Size(static_cast<float>(options.width), static_cast<float>(options.height));
    director.setDesignResolutionSize(design.width, design.height, ResolutionPolicy::ExactFit);
    // Hands over network responses during frames, so a test sees them only while it steps frames.
    director.addFrameHook([] { HttpClient::instance().dispatchResponses(); });

    FileUtils& files = FileUtils::instance();
    files.reset();
    if (!options.resourceRoot.empty()) {
        files.setResourceRoot(options.resourceRoot);
    }
    files.setSearchPaths(options.searchPaths);
    writablePath_ = makeTempFolder();
    files.setWritablePath(writablePath_);
    // The file name is appended without a separator, so the path has to come from FileUtils and
    // end in one; writablePath_ does not.
    Settings::instance().open(files.writablePath() + "settings.db");
    setAudioPlayer(std::make_unique<RecordingAudioPlayer>());
}

// Requests are dropped before the scenes, so that no answer reaches an object of a scene that is
// gone.
void Stage::tearDownScenes() {
    HttpClient::instance().reset();
    Director::instance().reset();
}

// Scenes go first, since they may still use textures, settings and files. The settings are closed
// before their folder is deleted, and the log sink goes last so that messages from the teardown
// are still captured.
Stage::~Stage() {
    tearDownScenes();
    TextureCache::instance().removeAllTextures();
    Settings::instance().close();
    FileUtils::instance().reset();
    setAudioPlayer(std::make_unique<RecordingAudioPlayer>());
    std::error_code ignored;
    if (!writablePath_.empty()) {
        std::filesystem::remove_all(writablePath_, ignored);
    }
    setLogSink(nullptr);
}

void Stage::run(std::shared_ptr<Scene> scene) {
    Director& director = Director::instance();
    if (director.getRunningScene()) {
        director.replaceScene(std::move(scene));
    } else {
        director.runWithScene(std::move(scene));
    }
    frame();
}

Scene* Stage::runningScene() const {
    return Director::instance().getRunningScene();
}

void Stage::frame() {
    double dt = backend_->waitNextFrame(Director::instance().getAnimationInterval());
    Director::instance().drawScene(static_cast<float>(dt));
}

// Rounds to whole frames: with an interval of 1/60, 0.5 seconds gives 30 frames, while 0.005 gives
// 0.3 and so none.
void Stage::advance(double seconds) {
    double interval = Director::instance().getAnimationInterval();
    long frames = std::lround(seconds / interval);
    for (long i = 0; i < frames; ++i) {
        frame();
    }
}

// The condition is tested before the clock, so one that already holds returns true without a
// frame, even with maxSeconds at 0.
bool Stage::waitFor(const std::function<bool()>& condition, double maxSeconds) {
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::milliseconds(static_cast<long>(maxSeconds * 1000));
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        frame();
        // The short pause gives other threads real time to work between frames.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

Node* Stage::find(const std::string& name) const {
    Scene* scene = runningScene();
    return scene ? scene->findByName(name) : nullptr;
}

bool Stage::isVisible(const std::string& name) const {
    Node* node = find(name);
    return node && node->isVisibleInTree();
}

// A missing node gives a default point that looks like a real one, so tap() and dragTo() check the
// node first.
Vec2 Stage::centreOf(const std::string& name) const {
    Node* node = find(name);
    if (!node) {
        return {};
    }
    Rect box = node->getWorldBoundingBox();
    return {box.midX(), box.midY()};
}

bool Stage::tap(const std::string& name) {
    Node* node = find(name);
    if (!node || !node->isVisibleInTree()) {
        return false;
    }
    tapAt(centreOf(name));
    return true;
}

// Press and release each get a frame, so the scene can react to the pressed state in between. A
// new id keeps this touch distinct from earlier ones.
void Stage::tapAt(Vec2 point) {
    EventDispatcher& events = Director::instance().getEventDispatcher();
    int id = nextTouchId_++;
    events.touchBegan(id, point);
    frame();
    events.touchEnded(id, point);
    frame();
}

// From (0,0) to (80,0) in 8 steps the moves land on x = 10, 20 and so on to 80, and 10 frames
// pass: one for the press, eight for the moves, one for the release.
void Stage::drag(Vec2 from, Vec2 to, int steps) {
    EventDispatcher& events = Director::instance().getEventDispatcher();
    int id = nextTouchId_++;
    events.touchBegan(id, from);
    frame();
    // Zero or negative steps become one, which also keeps the division below from dividing by
    // zero.
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(steps);
        events.touchMoved(id, from + (to - from) * t);
        frame();
    }
    events.touchEnded(id, to);
    frame();
}

bool Stage::dragTo(const std::string& name, Vec2 to, int steps) {
    if (!isVisible(name)) {
        return false;
    }
    drag(centreOf(name), to, steps);
    return true;
}

void Stage::type(const std::string& text) {
    Director::instance().getEventDispatcher().textInput(text);
    frame();
}

void Stage::pressBack() {
    EventDispatcher& events = Director::instance().getEventDispatcher();
    events.keyPressed(KeyCode::Back);
    events.keyReleased(KeyCode::Back);
    frame();
}

RecordingAudioPlayer& Stage::audio() {
    // The stage installs a recording player; a test that swaps it gets a fresh one here.
    if (auto* recording = dynamic_cast<RecordingAudioPlayer*>(&engine::audio())) {
        return *recording;
    }
    setAudioPlayer(std::make_unique<RecordingAudioPlayer>());
    return dynamic_cast<RecordingAudioPlayer&>(engine::audio());
}

bool Stage::logged(const std::string& fragment) const {
    for (const auto& line : *logLines_) {
        if (line.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Empties the vector in place, because the log sink goes on writing to this same one.
void Stage::clearLog() {
    logLines_->clear();
}

}  // namespace engine::testing
