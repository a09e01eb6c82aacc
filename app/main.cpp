#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/AppDelegate.h"
#include "app/CommandLine.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Settings.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void onSignal(int) {
    g_stop = 1;
}

// Without a window the headless backend's clock is virtual; pace it to real time so the
// program neither races nor burns a core.
int runHeadless(AppDelegate& app) {
    if (!app.launch()) {
        return 1;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    auto& director = engine::Director::instance();
    while (!g_stop && !director.hasEnded()) {
        app.runFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    engine::logTagged("main", "%s", __func__);
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto line = ParseCommandLine(args, &error);
    if (!line) {
        std::fprintf(stderr, "veltaro: %s\n", error.c_str());
        return 2;
    }

    engine::FileUtils& files = engine::FileUtils::instance();
    if (!line->resourcesDir.empty()) {
        files.setResourceRoot(line->resourcesDir);
    }
    std::string dataDir = line->dataDir.empty() ? DefaultDataDir() : line->dataDir;
    files.setWritablePath(dataDir);
    engine::Settings::instance().open(files.writablePath() + "settings.db");

    auto& director = engine::Director::instance();
    director.setBackend(
        std::make_unique<engine::HeadlessBackend>(line->windowWidth, line->windowHeight));
    std::fprintf(stderr, "veltaro: no window backend yet, running headless (Ctrl-C ends)\n");

    int code = 0;
    {
        AppDelegate app(line->windowWidth, line->windowHeight);
        code = runHeadless(app);
        director.reset();
    }
    engine::Settings::instance().close();
    return code;
}
