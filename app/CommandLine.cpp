#include "app/CommandLine.h"

#include <cstdio>
#include <cstdlib>

#include "engine/backend/sdl/RendererChoice.h"

namespace {

bool parseSize(const std::string& text, int* w, int* h) {
    int width = 0;
    int height = 0;
    char x = 0;
    char extra = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &width, &x, &height, &extra) != 3 ||
        (x != 'x' && x != 'X') || width < 64 || height < 64 || width > 16384 || height > 16384) {
        return false;
    }
    *w = width;
    *h = height;
    return true;
}

}  // namespace

const char kUsage[] =
    "usage: veltaro [--window WxH] [--data-dir DIR] [--resources DIR]\n"
    "               [--offscreen DIR [--tour]] [--headless]\n"
    "               [--renderer auto|hardware|software]\n"
    "               [--service URL] [--service-url URL] [--feedback-url URL]\n"
    "               [--download-url URL] [--share-url URL] [--home-page-url URL]\n"
    "               [--allow-plain-http]\n";

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string* error) {
    CommandLine line;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string* out) {
            if (i + 1 >= args.size()) {
                *error = arg + " needs a value";
                return false;
            }
            *out = args[++i];
            return true;
        };
        std::string v;
        if (arg == "--window") {
            if (!value(&v)) {
                return std::nullopt;
            }
            if (!parseSize(v, &line.windowWidth, &line.windowHeight)) {
                *error = "--window takes WIDTHxHEIGHT, for example 1024x768";
                return std::nullopt;
            }
        } else if (arg == "--data-dir") {
            if (!value(&line.dataDir)) {
                return std::nullopt;
            }
        } else if (arg == "--resources") {
            if (!value(&line.resourcesDir)) {
                return std::nullopt;
            }
        } else if (arg == "--offscreen") {
            if (!value(&line.offscreenDir)) {
                return std::nullopt;
            }
        } else if (arg == "--renderer") {
            if (!value(&line.renderer)) {
                return std::nullopt;
            }
            if (!engine::RendererChoice::parseRequest(line.renderer)) {
                *error = "--renderer takes auto, hardware or software";
                return std::nullopt;
            }
        } else if (arg == "--tour") {
            line.tour = true;
        } else if (arg == "--headless") {
            line.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            line.help = true;
        } else {
            line.rest.push_back(arg);
        }
    }
    if (line.tour && line.offscreenDir.empty() && !line.headless) {
        *error = "--tour needs --offscreen DIR";
        return std::nullopt;
    }
    return line;
}

std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        return std::string(xdg) + "/veltaro";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::string(home) + "/.local/share/veltaro";
    }
    return "veltaro-data";
}
