#include <malloc.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/AppDelegate.h"
#include "app/CommandLine.h"
#include "app/SceneTour.h"
#include "data/ProfileStore.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/sdl/SdlAudioPlayer.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/io/AudioPlayer.h"
#include "engine/io/FileUtils.h"
#include "engine/io/HttpClient.h"
#include "engine/io/Settings.h"
#include "engine/io/SilentAudioPlayer.h"
#include "net/ServiceEndpoints.h"
#include "scenes/SceneCatalog.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void onSignal(int) {
    g_stop = 1;
}

// With VELTARO_FRAME_LOG set, says every 5 s how many frames were drawn, so the redraw rate
// of a running program can be read from outside.
void logDrawnFrames() {
    static const bool on = std::getenv("VELTARO_FRAME_LOG") != nullptr;
    static auto since = std::chrono::steady_clock::now();
    static std::uint64_t counted = 0;
    auto now = std::chrono::steady_clock::now();
    if (!on || now - since < std::chrono::seconds(5)) {
        return;
    }
    std::uint64_t drawn = engine::Director::instance().getDrawnFrames();
    std::fprintf(stderr, "frames drawn: %llu\n", static_cast<unsigned long long>(drawn - counted));
    counted = drawn;
    since = now;
}

// Headless and offscreen backends run on a virtual clock; pace them to real time so the
// program neither races through its timers nor burns a core.
int runPaced(AppDelegate& app) {
    auto& director = engine::Director::instance();
    while (!g_stop && !director.hasEnded()) {
        app.runFrames(1);
        logDrawnFrames();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    return 0;
}

// The window's backend paces itself. The application is already launched, and a signal
// ends the loop as closing the window does.
int runWindow(AppDelegate& app) {
    auto& director = engine::Director::instance();
    engine::Backend* backend = director.getBackend();
    while (!g_stop && !director.hasEnded() && !backend->quitRequested()) {
        app.runFrames(1);
        logDrawnFrames();
    }
    return 0;
}

std::unique_ptr<engine::Backend> makeBackend(const CommandLine& line) {
    if (line.headless) {
        return std::make_unique<engine::HeadlessBackend>(line.windowWidth, line.windowHeight);
    }
    auto mode = line.offscreenDir.empty() ? engine::SdlBackend::Mode::Window
                                          : engine::SdlBackend::Mode::Offscreen;
    auto backend = std::make_unique<engine::SdlBackend>(mode);
    backend->setFullscreen(line.fullscreen);
    // Checked when the command line was read.
    backend->setRendererRequest(engine::RendererChoice::parseRequest(line.renderer)
                                    .value_or(engine::RendererChoice::Request::Auto));
    return backend;
}

int runProgram(const CommandLine& line) {
    AppDelegate app(line.windowWidth, line.windowHeight);
    if (!app.launch()) {
        if (line.offscreenDir.empty() && !line.headless) {
            std::fprintf(stderr,
                         "veltaro: no window could be opened; without a display use "
                         "--offscreen DIR\n");
        }
        return 1;
    }
    // Muted, nothing is played and nothing kept of what would have been.
    if (line.mute) {
        engine::setAudioPlayer(std::make_unique<engine::SilentAudioPlayer>());
    }
    // Sound opens after the first frame is shown: finding an audio device can take a good
    // part of a second, and nothing plays before it.
    if (line.offscreenDir.empty() && !line.headless && !line.mute) {
        app.runFrames(1);
        engine::setAudioPlayer(engine::SdlAudioPlayer::create());
    }
    if (line.tour) {
        int failures = RunSceneTour(line.offscreenDir);
        std::fprintf(stderr, "veltaro: tour written to %s\n", line.offscreenDir.c_str());
        return failures == 0 ? 0 : 1;
    }
    if (!line.offscreenDir.empty()) {
        ScreenshotOnSceneChange(line.offscreenDir);
    }
    if (line.headless || !line.offscreenDir.empty()) {
        return runPaced(app);
    }
    return runWindow(app);
}

}  // namespace

int main(int argc, char** argv) {
    // A scene's pictures are freed when it leaves, but glibc keeps freed heap for later and
    // the process would stay as large as its largest scene. Blocks from 128 KiB on (every
    // picture) get pages of their own instead, which go back to the system when freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    engine::logTagged("main", "%s", __func__);
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto line = ParseCommandLine(args, &error);
    if (!line) {
        std::fprintf(stderr, "veltaro: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    if (line->help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (line->version) {
        std::printf("veltaro %s\n", VELTARO_VERSION);
        return 0;
    }

    // Defaults, then the environment, then the command line.
    auto endpoints = ParseEndpointArgs(
        line->rest, EndpointsFromEnvironment(ServiceEndpoints::defaults()), &error);
    if (!endpoints) {
        std::fprintf(stderr, "veltaro: %s\n", error.c_str());
        return 2;
    }

    SetServiceEndpoints(endpoints->endpoints);

    engine::FileUtils& files = engine::FileUtils::instance();
    if (line->resourcesDir.empty()) {
        // The build puts the resources beside the program's folder.
        std::error_code ignored;
        auto exe = std::filesystem::read_symlink("/proc/self/exe", ignored);
        line->resourcesDir = (exe.parent_path().parent_path() / "resources").string();
    }
    if (!line->resourcesDir.empty()) {
        files.setResourceRoot(line->resourcesDir);
    }
    std::string dataDir = line->dataDir.empty() ? DefaultDataDir() : line->dataDir;
    // The device folder holds the children's profiles; the program works in the folder of
    // the one last used (the chooser at start may change it). Without the list it works in
    // the device folder itself, as before there were profiles.
    ProfileStore& profiles = GetProfileStore();
    if (!profiles.open(dataDir) || !profiles.use(profiles.current())) {
        files.setWritablePath(dataDir);
        engine::Settings::instance().open(files.writablePath() + "settings.db");
    }

    RegisterScenes();
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    auto& director = engine::Director::instance();
    director.setBackend(makeBackend(*line));

    int code = runProgram(*line);
    // No answer may reach a scene while the stack is torn down.
    engine::HttpClient::instance().shutdown();
    director.reset();
    engine::setAudioPlayer(nullptr);
    engine::Settings::instance().close();
    profiles.close();
    return code;
}
