/*
 * Turns the words after the program name into a CommandLine, or into an error text at the first
 * thing it refuses. The words are copied into a writable argv for getopt_long, whose answers fill
 * the fields; a check across options follows once the scan is over. Endpoint options are not
 * judged here: they leave in rest, name and value as separate words, for main to hand to
 * ParseEndpointArgs. An empty dataDir tells main to take DefaultDataDir instead.
 */
#include "app/CommandLine.h"

#include <getopt.h>

#include <cstdio>
#include <cstdlib>

#include "engine/backend/sdl/RendererChoice.h"

namespace {

bool parseSize(const std::string& text, int* w, int* h) {
    int width = 0;
    int height = 0;
    char x = 0;
    char extra = 0;
    // The fourth conversion is there to fail: 1024x768 fills three fields and passes, 1024x768p
    // fills four and 1024x only two, so both are refused. The outputs are written after the
    // checks, so a refused size leaves them alone.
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
    "               [--renderer auto|hardware|software] [--fullscreen] [--mute]\n"
    "               [--service URL] [--service-url URL] [--feedback-url URL]\n"
    "               [--download-url URL] [--share-url URL] [--home-page-url URL]\n"
    "               [--allow-plain-http] [--help] [--version]\n";

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string* error) {
    // The codes start at 1000, beyond a char, so they cannot meet 'h' or the ':' and '?' that
    // getopt_long returns itself.
    enum : int {
        kWindow = 1000,
        kDataDir,
        kResources,
        kOffscreen,
        kTour,
        kHeadless,
        kRenderer,
        kVersion,
        kEndpoint,
        kPlainHttp,
        kFullscreen,
        kMute,
    };
    // The endpoint options are checked and applied by the network layer (ParseEndpointArgs);
    // here they are only known, so that every other option can be refused.
    static const option kOptions[] = {
        {"window", required_argument, nullptr, kWindow},
        {"data-dir", required_argument, nullptr, kDataDir},
        {"resources", required_argument, nullptr, kResources},
        {"offscreen", required_argument, nullptr, kOffscreen},
        {"tour", no_argument, nullptr, kTour},
        {"headless", no_argument, nullptr, kHeadless},
        {"renderer", required_argument, nullptr, kRenderer},
        {"fullscreen", no_argument, nullptr, kFullscreen},
        {"mute", no_argument, nullptr, kMute},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, kVersion},
        {"service", required_argument, nullptr, kEndpoint},
        {"service-url", required_argument, nullptr, kEndpoint},
        {"feedback-url", required_argument, nullptr, kEndpoint},
        {"download-url", required_argument, nullptr, kEndpoint},
        {"share-url", required_argument, nullptr, kEndpoint},
        {"home-page-url", required_argument, nullptr, kEndpoint},
        {"allow-plain-http", no_argument, nullptr, kPlainHttp},
        {nullptr, 0, nullptr, 0},
    };
    // getopt_long takes the first word for the program's name and skips it. The copies give it
    // writable text, and this vector must not grow once argv holds pointers into it.
    std::vector<std::string> words = {"veltaro"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());

    CommandLine line;
    // getopt keeps its place in globals, so without this a second call would go on where the last
    // one stopped.
    optind = 0;  // a fresh scan (GNU)
    opterr = 0;
    int index = -1;
    // The leading colon makes a missing value come back as ':' rather than '?'. getopt_long sets
    // the index for long options only, so it is cleared after each round.
    for (int c = 0; (c = getopt_long(argc, argv.data(), ":h", kOptions, &index)) != -1;
         index = -1) {
        const std::string value = optarg != nullptr ? optarg : "";
        switch (c) {
            case kWindow:
                if (!parseSize(value, &line.windowWidth, &line.windowHeight)) {
                    *error = "--window takes WIDTHxHEIGHT, for example 1024x768";
                    return std::nullopt;
                }
                break;
            case kDataDir:
                line.dataDir = value;
                break;
            case kResources:
                line.resourcesDir = value;
                break;
            case kOffscreen:
                line.offscreenDir = value;
                break;
            case kTour:
                line.tour = true;
                break;
            case kHeadless:
                line.headless = true;
                break;
            case kRenderer:
                line.renderer = value;
                if (!engine::RendererChoice::parseRequest(line.renderer)) {
                    *error = "--renderer takes auto, hardware or software";
                    return std::nullopt;
                }
                break;
            case kFullscreen:
                line.fullscreen = true;
                break;
            case kMute:
                line.mute = true;
                break;
            case 'h':
                line.help = true;
                break;
            case kVersion:
                line.version = true;
                break;
            case kEndpoint:
                // The table's name is used, not the typed word, because getopt_long accepts clear
                // abbreviations: --download=X is passed on as --download-url and X.
                line.rest.push_back(std::string("--") + kOptions[index].name);
                line.rest.push_back(value);
                break;
            case kPlainHttp:
                line.rest.push_back("--allow-plain-http");
                break;
            case ':':
                *error = std::string(argv[optind - 1]) + " needs a value";
                return std::nullopt;
            default:
                *error = std::string("unknown option ") + argv[optind - 1];
                return std::nullopt;
        }
    }
    // By default getopt_long moves plain words behind the options, so a bad option is reported
    // before a stray word.
    if (optind < argc) {
        *error = std::string("unexpected argument ") + argv[optind];
        return std::nullopt;
    }
    // Tested after the scan because the options may come in either order; --headless is accepted
    // in place of the folder.
    if (line.tour && line.offscreenDir.empty() && !line.headless) {
        *error = "--tour needs --offscreen DIR";
        return std::nullopt;
    }
    return line;
}

std::string DefaultDataDir() {
    // A relative value is passed over, as the XDG rules ask: data falls through to HOME, /srv/data
    // gives /srv/data/veltaro.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        return std::string(xdg) + "/veltaro";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::string(home) + "/.local/share/veltaro";
    }
    return "veltaro-data";
}
