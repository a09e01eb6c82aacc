/*
 * Keeps the current application object and runs the frame loop. After a successful launch, run()
 * goes one frame at a time, so the director's end and the window's close are checked between
 * frames. Each frame polls events, waits for its time and draws; without a backend it uses the
 * nominal interval as dt.
 */
#include "engine/core/Application.h"

#include "engine/core/Backend.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

Application* g_application = nullptr;

}  // namespace

Application::Application() {
    g_application = this;
}

Application::~Application() {
    // A newer application may have taken over the pointer, so only the registered one clears it.
    if (g_application == this) {
        g_application = nullptr;
    }
}

Application* Application::getInstance() {
    return g_application;
}

bool Application::launch() {
    if (!applicationDidFinishLaunching()) {
        log("application launch failed");
        return false;
    }
    return true;
}

void Application::runFrames(int count) {
    Director& director = Director::instance();
    Backend* backend = director.getBackend();
    for (int i = 0; i < count && !director.hasEnded(); ++i) {
        if (backend) {
            backend->pollEvents(director);
        }
        double dt = backend ? backend->waitNextFrame(director.getAnimationInterval())
                            : director.getAnimationInterval();
        director.drawScene(static_cast<float>(dt));
    }
}

int Application::run() {
    if (!launch()) {
        return 1;
    }
    Director& director = Director::instance();
    // Fetched after launch(), so a backend installed during the launch is the one used.
    Backend* backend = director.getBackend();
    while (!director.hasEnded() && !(backend && backend->quitRequested())) {
        runFrames(1);
    }
    return 0;
}

}  // namespace engine
