/*
 * Gives UI tests an engine without a window: touches go in through the event dispatcher, a virtual
 * clock moves the frames on, and the draw calls, text input switches and log lines that result can
 * be read back. boot sets up the engine's singletons and TearDown clears them, since they outlive
 * a single test. tap and drag run frames themselves; a test that calls the dispatcher directly
 * must call frame when it needs drawing or time to pass.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/gfx/RecordingRenderer.h"
#include "engine/gfx/TextureCache.h"
#include "engine/io/FileUtils.h"
#include "engine/ui/Widget.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestPng.h"

// The headless backend, drawing into a recording renderer and noting the text-input
// switches an edit box makes.
class UiBackend : public engine::HeadlessBackend {
  public:
    UiBackend(int width, int height) : HeadlessBackend(width, height) {}

    engine::Renderer* beginFrame(engine::Color4F) override {
        // Cleared when a frame begins, not when it ends, so the calls of a frame stay readable
        // until the next one.
        recorder.clear();
        return &recorder;
    }
    void startTextInput(const engine::Rect& rect) override {
        textInputOn = true;
        textInputRect = rect;
    }
    void stopTextInput() override { textInputOn = false; }

    engine::RecordingRenderer recorder;
    bool textInputOn = false;
    engine::Rect textInputRect;
};

// A fresh director on that backend with a running scene, a temporary resource folder
// searched for every name, and the log captured.
class UiTest : public ::testing::Test {
  protected:
    void SetUp() override { boot(2048, 1536); }

    void TearDown() override {
        // The sink set in boot captures this fixture, so the earlier one must be back before the
        // fixture is destroyed.
        engine::setLogSink(previousSink_);
        engine::Director::instance().reset();
        engine::TextureCache::instance().removeAllTextures();
        engine::FileUtils::instance().reset();
    }

    void boot(int width, int height) {
        ASSERT_FALSE(dir_.empty());
        // A test may call boot again for another size. Taking the sink over only once keeps
        // previousSink_ from becoming the fixture's own sink.
        if (!logging_) {
            logging_ = true;
            previousSink_ =
                engine::setLogSink([this](const std::string& line) { logs_.push_back(line); });
        }
        auto& director = engine::Director::instance();
        director.reset();
        auto backend = std::make_unique<UiBackend>(width, height);
        // The director takes ownership below; this pointer only observes, and each boot renews it.
        backend_ = backend.get();
        director.setBackend(std::move(backend));
        // The design size equals the window size, so the fit scales nothing and a design unit is
        // one pixel.
        director.setDesignResolutionSize(static_cast<float>(width), static_cast<float>(height),
                                         engine::ResolutionPolicy::ExactFit);
        // Tests reuse picture names with other sizes, so a texture cached under the same name must
        // not survive.
        engine::TextureCache::instance().removeAllTextures();
        engine::FileUtils::instance().reset();
        engine::FileUtils::instance().setSearchPaths({dir_});
        scene = engine::Scene::create();
        director.runWithScene(scene);
        frame();
    }

    // As the stage does: the virtual clock moves one frame, then the frame runs.
    void frame() {
        double dt = backend_->waitNextFrame(1.0 / 60);
        engine::Director::instance().setNeedsRedraw();
        engine::Director::instance().drawScene(static_cast<float>(dt));
    }
    void advance(double seconds) {
        // Adding 0.5 rounds to the nearest frame, so a product just short of a whole number loses
        // none: 0.25 s gives 15 frames.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
            frame();
        }
    }

    // --- touches ----------------------------------------------------------------
    engine::EventDispatcher& events() { return engine::Director::instance().getEventDispatcher(); }
    void tap(engine::Vec2 at) {
        int id = nextTouch_++;
        events().touchBegan(id, at);
        events().touchEnded(id, at);
        frame();
    }
    // Down at `from`, `steps` moves a frame apart to `to`, up there.
    void drag(engine::Vec2 from, engine::Vec2 to, int steps = 8) {
        // Runs steps + 2 frames, one after the touch goes down and one after it is let go. More
        // steps over the same way make a slower drag; with 0 steps no move is sent.
        int id = nextTouch_++;
        events().touchBegan(id, from);
        frame();
        for (int i = 1; i <= steps; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(steps);
            events().touchMoved(id, from + (to - from) * t);
            frame();
        }
        events().touchEnded(id, to);
        frame();
    }
    static engine::Vec2 centre(const engine::Node* node) {
        engine::Rect r = node->getWorldBoundingBox();
        return {r.midX(), r.midY()};
    }

    // --- resources ----------------------------------------------------------------
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes;
    }
    void writePng(const std::string& name, int width, int height) {
        write(name, TestPng(width, height));
    }

    // --- log ----------------------------------------------------------------------
    bool logged(const std::string& part) const {
        for (const auto& line : logs_) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::shared_ptr<engine::Scene> scene;
    UiBackend* backend_ = nullptr;
    // Must stay above dir_, whose initialiser reads it.
    TempFolder folder_{"ui"};
    std::string dir_ = folder_.path().string();
    std::vector<std::string> logs_;

  private:
    engine::LogSink previousSink_;
    bool logging_ = false;
    int nextTouch_ = 1;
};

// Records every touch event of the widgets it is attached to, as "name:type".
struct EventLog {
    std::vector<std::string> lines;
    // The listener keeps a pointer to this log, so the log must stay alive and in place while the
    // widget can still get touches.
    void attach(engine::Widget* w) {
        w->addTouchEventListener([this](engine::Widget* sender, engine::TouchEventType type) {
            lines.push_back(sender->getName() + ":" + std::to_string(static_cast<int>(type)));
        });
    }
};
