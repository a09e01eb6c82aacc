#include "app/SceneTour.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine/core/Backend.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneRegistry.h"
#include "engine/io/HttpClient.h"

namespace {

constexpr double kSettleSeconds = 2.0;
// The tour's clock is virtual, the network's is not: answers in flight get this much real
// time to arrive, then a few frames to be shown, so a scene that loads from the service is
// not shot half-loaded.
constexpr double kAnswerWaitSeconds = 3.0;
constexpr double kAfterAnswerSeconds = 0.3;
// The loading screen that the application starts with hands the device class and the
// resource size to the word data after a second; the scenes place their widgets by them.
constexpr double kStartupSeconds = 1.5;

void runFor(double seconds) {
    engine::Director& director = engine::Director::instance();
    engine::Backend* backend = director.getBackend();
    int frames = static_cast<int>(seconds / director.getAnimationInterval());
    for (int i = 0; i < frames && !director.hasEnded(); ++i) {
        backend->pollEvents(director);
        director.drawScene(
            static_cast<float>(backend->waitNextFrame(director.getAnimationInterval())));
    }
}

void shoot(const std::string& folder, const std::string& name) {
    engine::Director& director = engine::Director::instance();
    director.setNeedsRedraw();
    director.drawScene(0);
    std::string path = folder + "/" + name + ".png";
    if (!director.getBackend()->saveScreenshot(path)) {
        engine::log("tour: no screenshot of %s", name.c_str());
    }
}

}  // namespace

int RunSceneTour(const std::string& folder) {
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    engine::Director& director = engine::Director::instance();
    runFor(kStartupSeconds);
    int failures = 0;
    for (const auto& entry : engine::SceneRegistry::instance().entries()) {
        std::vector<const engine::SceneRegistry::State*> states{nullptr};
        for (const auto& state : entry.states) {
            states.push_back(&state);
        }
        for (const auto* state : states) {
            std::shared_ptr<engine::Scene> scene = entry.create();
            if (!scene) {
                engine::log("tour: scene %s could not be created", entry.name.c_str());
                ++failures;
                break;
            }
            director.replaceScene(scene);
            runFor(0.1);
            std::string name = entry.name;
            if (state) {
                state->apply(*scene);
                name += "-" + state->name;
            }
            runFor(kSettleSeconds);
            if (engine::HttpClient::instance().pendingCount() > 0) {
                engine::HttpClient::instance().waitForPending(kAnswerWaitSeconds);
                runFor(kAfterAnswerSeconds);
            }
            shoot(folder, name);
        }
    }
    return failures;
}

void ScreenshotOnSceneChange(const std::string& folder) {
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    auto counter = std::make_shared<int>(0);
    engine::Director& director = engine::Director::instance();
    director.setSceneChangedHook([folder, counter](engine::Scene*) {
        // The new scene is drawn at the end of this frame; shoot right after it.
        engine::Director::instance().setAfterDrawHook([folder, counter] {
            engine::Director& d = engine::Director::instance();
            char name[64];
            std::snprintf(name, sizeof name, "/scene-%03d.png", ++*counter);
            d.getBackend()->saveScreenshot(folder + name);
            d.setAfterDrawHook(nullptr);
        });
    });
}
