/*
 * Gives graphics tests a windowless engine whose output they can inspect. The fixture installs a
 * backend in the director, points file lookup at a temporary folder and collects log lines in a
 * list. A test writes its resources there, stages a node, and reads the draw calls of the latest
 * frame from the recorder inside the backend. The director, file lookup, texture cache and bitmap
 * font cache are shared by the process, so they are emptied both before and after a test.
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
#include "engine/gfx/BitmapFont.h"
#include "engine/gfx/RecordingRenderer.h"
#include "engine/gfx/TextStyle.h"
#include "engine/gfx/TextureCache.h"
#include "engine/io/FileUtils.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestPng.h"

// The headless backend, drawing into a recording renderer and counting rasterised texts.
class RecordingBackend : public engine::HeadlessBackend {
  public:
    RecordingBackend() : HeadlessBackend(1024, 768) {}

    // Clearing here keeps the recorder to one frame at a time, so a test can compare call counts
    // without subtracting earlier frames.
    engine::Renderer* beginFrame(engine::Color4F) override {
        recorder.clear();
        return &recorder;
    }
    std::shared_ptr<engine::Texture> renderText(const engine::TextStyle& style,
                                                const std::string& utf8) override {
        ++renderTextCalls;
        lastStyle = style;
        return HeadlessBackend::renderText(style, utf8);
    }

    engine::RecordingRenderer recorder;
    int renderTextCalls = 0;
    engine::TextStyle lastStyle;
};

// A fresh director on the recording backend, a temporary resource folder searched for
// every name, and the log captured.
class GfxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.empty());
        engine::Director::instance().reset();
        auto backend = std::make_unique<RecordingBackend>();
        // Ownership moves to the director below. This plain pointer is kept for inspection and is
        // good only while that backend stays installed.
        backend_ = backend.get();
        engine::Director::instance().setBackend(std::move(backend));
        engine::FileUtils::instance().reset();
        engine::FileUtils::instance().setSearchPaths({dir_});
        engine::TextureCache::instance().removeAllTextures();
        engine::BitmapFont::clearCache();
        previousSink_ =
            engine::setLogSink([this](const std::string& line) { logs_.push_back(line); });
    }

    void TearDown() override {
        // The installed sink captures this fixture, so it has to go before the fixture and its
        // list of lines are destroyed.
        engine::setLogSink(previousSink_);
        engine::Director::instance().reset();
        engine::TextureCache::instance().removeAllTextures();
        engine::BitmapFont::clearCache();
        engine::FileUtils::instance().reset();
    }

    // Writes a file into the resource folder and returns its full path.
    std::string write(const std::string& name, const std::string& bytes) {
        std::string path = dir_ + "/" + name;
        // The stream is a temporary, closed at the end of this statement, so the engine can read
        // the complete file straight away. Binary mode keeps PNG bytes unaltered.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string writePng(const std::string& name, int width, int height) {
        return write(name, png(width, height));
    }

    static std::string png(int width, int height) { return TestPng(width, height); }

    bool logged(const std::string& part) const {
        for (const auto& line : logs_) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // Runs a scene holding `node` and draws one frame.
    std::shared_ptr<engine::Scene> stage(std::shared_ptr<engine::Node> node) {
        auto scene = engine::Scene::create();
        scene->addChild(std::move(node));
        engine::Director& director = engine::Director::instance();
        if (director.getRunningScene()) {
            director.replaceScene(scene);
        } else {
            director.runWithScene(scene);
        }
        // A zero step draws the scene without moving time on, so actions and particles are still
        // at their start when the test looks.
        frame(0);
        return scene;
    }
    void frame(float dt) {
        engine::Director::instance().setNeedsRedraw();
        engine::Director::instance().drawScene(dt);
    }
    const std::vector<engine::RecordingRenderer::DrawCall>& drawn() const {
        return backend_->recorder.calls();
    }

    TempFolder folder_{"gfx"};
    // Built from folder_, which must therefore stay declared above it.
    std::string dir_ = folder_.path().string();
    RecordingBackend* backend_ = nullptr;
    std::vector<std::string> logs_;

  private:
    engine::LogSink previousSink_;
};
