/*
 * Gives engine tests a director whose time moves only when they draw frames by hand, so results do
 * not depend on the real clock. The director is a singleton, so it is reset before and after each
 * test.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"

// A fresh director on the headless backend, with a running scene.
class CoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto& director = engine::Director::instance();
        director.reset();
        director.setBackend(std::make_unique<engine::HeadlessBackend>(2048, 1536));
        director.setDesignResolutionSize(2048, 1536, engine::ResolutionPolicy::ExactFit);
        scene = engine::Scene::create();
        director.runWithScene(scene);
        frame();
    }
    void TearDown() override { engine::Director::instance().reset(); }

    void frame() { engine::Director::instance().drawScene(1.0f / 60); }
    void advance(double seconds) {
        // Adding 0.5 rounds to the nearest frame: 0.25 s gives 15.5, cut to 15.
        int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) {
            frame();
        }
    }

    std::shared_ptr<engine::Scene> scene;
};
