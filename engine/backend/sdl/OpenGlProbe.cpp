/*
 * Learns the OpenGL renderer's name from a forked child and remembers it beside a fingerprint of
 * the display, the driver environment and the GPU device nodes. rememberedRendererName() compares
 * fingerprints first and runs rendererName() only when they differ or the settings are closed. The
 * child writes the name into a pipe and tells failure by its exit code; the parent reads until end
 * of file or the deadline, then reaps the child.
 */
#include "engine/backend/sdl/OpenGlProbe.h"

#include <SDL.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/Settings.h"

namespace engine {
namespace {

// One record holds the fingerprint, a newline and the renderer's name or kNone.
constexpr char kSettingsKey[] = "engine.opengl_renderer";
// Stored for "no OpenGL at all": never a renderer's name.
constexpr char kNone[] = "\x01none";
constexpr unsigned kGlRenderer = 0x1F01;

// Runs in the child: its whole life is this function.
[[noreturn]] void probeInChild(int out) {
    // The exit codes 2, 3 and 4 tell the failed steps apart; the parent treats any code but 0
    // alike.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        _exit(2);
    }
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    using GetString = const unsigned char* (*)(unsigned);
    // glGetString answers only with a current context, which SDL_GL_CreateContext has just made
    // current on this thread.
    auto getString =
        context ? reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")) : nullptr;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    if (!name) {
        _exit(3);
    }
    const char* text = reinterpret_cast<const char*>(name);
    std::size_t length = std::strlen(text);
    // A short write counts as failure, so the parent never takes a cut-off name for the answer.
    if (write(out, text, length) != static_cast<ssize_t>(length)) {
        _exit(4);
    }
    // No clean-up: the process ends, and its destructors and exit handlers belong to the
    // parent.
    _exit(0);
}

std::string readFile(const std::string& path) {
    // A file that can't be opened gives an empty string; only the first line is read, without its
    // newline.
    std::ifstream in(path);
    std::string text;
    std::getline(in, text);
    return text;
}

}  // namespace

std::optional<std::string> OpenGlProbe::rendererName(double timeoutSeconds) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        log("sdl: the OpenGL probe must run before video starts");
        return std::nullopt;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        log("sdl: no pipe for the OpenGL probe: %s", std::strerror(errno));
        return std::nullopt;
    }
    pid_t child = fork();
    if (child < 0) {
        log("sdl: cannot start the OpenGL probe: %s", std::strerror(errno));
        close(fds[0]);
        close(fds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        close(fds[0]);
        probeInChild(fds[1]);
    }
    // The parent's copy of the write end has to go, or read() would never see end of file when the
    // child ends.
    close(fds[1]);
    std::string answer;
    bool timedOut = false;
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<long>(timeoutSeconds * 1000));
    for (;;) {
        // Worked out anew each round against one deadline, so signals and partial reads don't
        // lengthen the wait: with 5 s allowed and 1.2 s gone, poll gets 3800 ms.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        int ready = poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            timedOut = ready == 0;
            break;
        }
        char buffer[256];
        ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A read of 0 bytes is the normal way out: the child has ended and its end of the pipe is
        // closed.
        if (n <= 0 || answer.size() > 4096) {
            break;
        }
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    if (timedOut) {
        // Without this the waitpid below would block for as long as a stuck driver holds the
        // child.
        kill(child, SIGKILL);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut) {
        log("sdl: the OpenGL probe did not answer within %.1f s", timeoutSeconds);
        return std::nullopt;
    }
    // A driver that crashes ends only the child, by a signal; that too counts as no renderer.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return answer;
}

std::string OpenGlProbe::fingerprint() {
    std::string print;
    // Appends "name=value;" to the print. An unset variable reads the same as an empty one. The
    // print has to stay free of newlines, since the stored record is split at the first one.
    auto add = [&](const char* name, const std::string& value) {
        print += name;
        print += '=';
        print += value;
        print += ';';
    };
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_VIDEO_GL_DRIVER",
          "LIBGL_ALWAYS_SOFTWARE", "GALLIUM_DRIVER", "MESA_LOADER_DRIVER_OVERRIDE",
          "__GLX_VENDOR_LIBRARY_NAME", "__EGL_VENDOR_LIBRARY_FILENAMES", "DRI_PRIME"}) {
        const char* value = std::getenv(name);
        add(name, value ? value : "");
    }
    // An X server's lock file holds its process id: a new server on the same display
    // number (a GPU session where a virtual one was) asks again.
    if (const char* display = std::getenv("DISPLAY"); display && display[0] == ':') {
        std::string number(display + 1);
        // The screen number is dropped: ":1.0" becomes "1", and the file read is /tmp/.X1-lock.
        number = number.substr(0, number.find('.'));
        add("xserver", readFile("/tmp/.X" + number + "-lock"));
    }
    if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); wayland && *wayland) {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        struct stat info {};
        std::string socket = std::string(runtime ? runtime : "") + "/" + wayland;
        if (stat(socket.c_str(), &info) == 0) {
            // A server that makes its socket anew leaves another inode or modification time, which
            // changes the print.
            add("wayland", std::to_string(info.st_ino) + "@" + std::to_string(info.st_mtime));
        }
    }
    std::vector<std::string> devices;
    std::error_code ec;
    // With the error code passed in, a missing directory gives an empty loop and not an exception.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        devices.push_back(entry.path().filename().string());
    }
    for (const auto& entry : std::filesystem::directory_iterator("/dev", ec)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("nvidia", 0) == 0) {
            devices.push_back(name);
        }
    }
    // Directory order is unspecified; sorted, the same devices give the same print.
    std::sort(devices.begin(), devices.end());
    std::string list;
    for (const std::string& d : devices) {
        list += d + ",";
    }
    add("devices", list);
    return print;
}

std::optional<std::string> OpenGlProbe::rememberedRendererName() {
    Settings& settings = Settings::instance();
    const std::string print = fingerprint();
    if (settings.isOpen()) {
        std::string stored = settings.getString(kSettingsKey, "");
        std::size_t split = stored.find('\n');
        // Compares everything before the newline with the whole new print, so a mere common
        // beginning is no match.
        if (split != std::string::npos && stored.compare(0, split, print) == 0) {
            std::string name = stored.substr(split + 1);
            // A remembered failure is an answer too, and spares the next start the probe.
            if (name == kNone) {
                return std::nullopt;
            }
            return name;
        }
    }
    std::optional<std::string> name = rendererName();
    if (settings.isOpen()) {
        // A nullopt is stored as kNone and, like a name, holds until the fingerprint changes.
        settings.setString(kSettingsKey, print + "\n" + (name ? *name : std::string(kNone)));
    }
    return name;
}

}  // namespace engine
