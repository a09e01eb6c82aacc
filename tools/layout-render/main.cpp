// veltaro-layout-render --resources DIR --window WxH [--show NAME]... LAYOUT.json OUT.png
//
// Draws one layout offscreen the way the program would show it on a window of that size:
// the window is sorted into its device class, the class folder and "public" under the
// resource root become the search folders, the design size is set, and the layout is laid
// over the clear colour in a scene of its own. One frame is drawn and written as a PNG.
//
// LAYOUT.json is a name found through the search folders (the built copy), or the path of
// a file, read as it stands (a layout being edited). --show makes a widget that the file
// hides visible (a message box's panels), with all its ancestors.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/DeviceResource.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Widget.h"

namespace {

// The program's clear colour (249, 243, 212).
constexpr engine::Color4F kClearColor{249 / 255.0f, 243 / 255.0f, 212 / 255.0f, 1.0f};

struct Options {
    std::string resources;
    int width = 0;
    int height = 0;
    std::vector<std::string> show;
    std::string layout;
    std::string output;
};

void printUsage() {
    std::fprintf(stderr,
                 "usage: veltaro-layout-render --resources DIR --window WxH [--show NAME]... "
                 "LAYOUT.json OUT.png\n");
}

bool parseWindow(const std::string& text, int* width, int* height) {
    int w = 0;
    int h = 0;
    char x = 0;
    char rest = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X')) {
        return false;
    }
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
        return false;
    }
    *width = w;
    *height = h;
    return true;
}

std::optional<Options> parse(int argc, char** argv, std::string* error) {
    Options options;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](const char* what) -> std::optional<std::string> {
            if (i + 1 >= argc) {
                *error = arg + " needs " + what;
                return std::nullopt;
            }
            return std::string(argv[++i]);
        };
        if (arg == "--resources") {
            auto v = value("a folder");
            if (!v) {
                return std::nullopt;
            }
            options.resources = *v;
        } else if (arg == "--window") {
            auto v = value("a size WxH");
            if (!v) {
                return std::nullopt;
            }
            if (!parseWindow(*v, &options.width, &options.height)) {
                *error = "not a window size: " + *v;
                return std::nullopt;
            }
        } else if (arg == "--show") {
            auto v = value("a widget name");
            if (!v) {
                return std::nullopt;
            }
            options.show.push_back(*v);
        } else if (arg == "-h" || arg == "--help") {
            *error = "";
            return std::nullopt;
        } else if (!arg.empty() && arg[0] == '-') {
            *error = "unknown option " + arg;
            return std::nullopt;
        } else {
            positional.push_back(arg);
        }
    }
    if (options.resources.empty() || options.width == 0) {
        *error = "--resources and --window are required";
        return std::nullopt;
    }
    if (positional.size() != 2) {
        *error = "give one layout and one output file";
        return std::nullopt;
    }
    options.layout = positional[0];
    options.output = positional[1];
    return options;
}

std::shared_ptr<engine::Widget> loadLayout(const std::string& layout) {
    std::error_code ec;
    if (layout.find('/') == std::string::npos || !std::filesystem::is_regular_file(layout, ec)) {
        return engine::LayoutReader::load(layout);
    }
    std::ifstream in(layout, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) {
        engine::log("cannot read %s", layout.c_str());
        return nullptr;
    }
    std::string name = std::filesystem::path(layout).filename().string();
    return engine::LayoutReader::loadFromString(text.str(), name);
}

bool showWidget(engine::Widget* root, const std::string& name) {
    engine::Widget* widget = engine::Widget::findWidget(root, name);
    if (!widget) {
        return false;
    }
    for (engine::Node* node = widget; node; node = node->getParent()) {
        node->setVisible(true);
    }
    return true;
}

int render(const Options& options) {
    std::error_code ec;
    if (!std::filesystem::is_directory(options.resources, ec)) {
        std::fprintf(stderr, "veltaro-layout-render: no resource folder %s\n",
                     options.resources.c_str());
        return 1;
    }
    // Absolute, so the full paths the search folders give are read as they are.
    engine::FileUtils::instance().setResourceRoot(
        std::filesystem::absolute(options.resources, ec).string());

    engine::Director& director = engine::Director::instance();
    auto owned = std::make_unique<engine::SdlBackend>(engine::SdlBackend::Mode::Offscreen);
    engine::SdlBackend& backend = *owned;
    director.setBackend(std::move(owned));
    if (!backend.open("veltaro-layout-render", options.width, options.height)) {
        std::fprintf(stderr, "veltaro-layout-render: no offscreen surface of %dx%d\n",
                     options.width, options.height);
        return 1;
    }
    director.setClearColor(kClearColor);
    engine::Size frame = director.getFrameSize();
    DeviceChoice choice = ChooseDeviceResource(frame.width, frame.height);
    ApplyDeviceChoice(choice);
    std::fprintf(stderr, "veltaro-layout-render: window %dx%d -> folder %s, design %gx%g\n",
                 options.width, options.height, choice.folder.c_str(), choice.designWidth,
                 choice.designHeight);

    std::shared_ptr<engine::Widget> root = loadLayout(options.layout);
    if (!root) {
        std::fprintf(stderr, "veltaro-layout-render: %s did not load\n", options.layout.c_str());
        return 1;
    }
    for (const std::string& name : options.show) {
        if (!showWidget(root.get(), name)) {
            std::fprintf(stderr, "veltaro-layout-render: no widget %s in %s\n", name.c_str(),
                         options.layout.c_str());
            return 1;
        }
    }

    auto scene = engine::Scene::create();
    scene->addChild(root);
    director.runWithScene(scene);
    // The first frame places the scene; the second draws what entering the tree settled.
    director.drawScene(0);
    director.setNeedsRedraw();
    director.drawScene(0);
    if (!backend.saveScreenshot(options.output)) {
        std::fprintf(stderr, "veltaro-layout-render: cannot write %s\n", options.output.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = parse(argc, argv, &error);
    if (!options) {
        if (!error.empty()) {
            std::fprintf(stderr, "veltaro-layout-render: %s\n", error.c_str());
        }
        printUsage();
        return 2;
    }
    int code = render(*options);
    engine::Director::instance().reset();
    return code;
}
