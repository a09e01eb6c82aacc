/*
 * Times how long it takes to turn a layout file of about 200 widgets into a widget tree. The JSON
 * is generated, then written with its pictures to a temporary folder that becomes the only search
 * path. A headless backend stands in for a screen, and one load before the timed loop fills the
 * picture cache. Director, file utilities, texture cache and log sink are process-wide, so they
 * are set up before the loop and put back after it, for the benchmarks that follow in the same
 * process.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/gfx/TextureCache.h"
#include "engine/io/FileUtils.h"
#include "engine/ui/LayoutReader.h"
#include "tests/support/TestPng.h"

namespace {

// A screen of 200 widgets: 20 panels, each with a button, two texts, an image, a check
// box, an edit box, and a list view of three rows; positions in fractions.
std::string layoutOf200() {
    // The text is built from raw string pieces that break off inside a name, so that the panel's
    // number can be spliced in: panel 3 holds "button3", "title3" and so on.
    std::string json = R"({"type": "Panel", "name": "root", "percentSize": [1, 1], "children": [)";
    for (int p = 0; p < 20; ++p) {
        std::string n = std::to_string(p);
        // A comma goes before every panel but the first, as JSON allows none after the last.
        json += p ? "," : "";
        json += R"({"type": "Panel", "name": "panel)" + n +
                R"(", "percentPosition": [0.1, 0.1], "percentSize": [0.4, 0.3],
                   "backgroundColor": [228, 242, 245], "children": [
            {"type": "Button", "name": "button)" +
                n +
                R"(", "percentPosition": [0.5, 0.2], "normal": "button.png",
             "pressed": "button_down.png", "title": "开始", "titleFontSize": 40},
            {"type": "Text", "name": "title)" +
                n +
                R"(", "position": [20, 300], "text": "UNIT 1", "fontSize": 48,
             "textColor": [0, 0, 0]},
            {"type": "Text", "name": "body)" +
                n +
                R"(", "position": [20, 200], "text": "apple 苹果", "size": [400, 100],
             "hAlign": "center", "vAlign": "center"},
            {"type": "ImageView", "name": "image)" +
                n +
                R"(", "percentPosition": [0.8, 0.8], "image": "image.png", "scale": 0.7},
            {"type": "CheckBox", "name": "check)" +
                n +
                R"(", "position": [40, 40], "background": "box.png", "cross": "cross.png"},
            {"type": "EditBox", "name": "edit)" +
                n +
                R"(", "position": [300, 40], "size": [500, 80], "maxLength": 15,
             "placeholder": "用户名", "inputFlag": "password"},
            {"type": "ListView", "name": "list)" +
                n +
                R"(", "position": [0, 0], "size": [600, 200], "children": [
              {"type": "Panel", "size": [0, 100]}, {"type": "Panel", "size": [0, 100]}]}
          ]})";
    }
    // 1 root + 20 × (panel + 7 widgets + 2 rows) = 201 widgets.
    json += "]}";
    return json;
}

void BM_LoadLayoutOf200Widgets(benchmark::State& state) {
    // mkdtemp replaces the six X characters in place, so the string must be writable; afterwards
    // it holds the name of the new folder.
    std::string pattern = (std::filesystem::temp_directory_path() / "veltaro-bench-XXXXXX");
    if (!::mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::string dir = pattern;
    for (const char* name :
         {"button.png", "button_down.png", "image.png", "box.png", "cross.png"}) {
        // The stream is a temporary that closes at the end of the statement, so the file is fully
        // written before anything loads it. The same holds for the layout below.
        std::ofstream(dir + "/" + name, std::ios::binary) << TestPng(200, 100);
    }
    std::ofstream(dir + "/Bench.json", std::ios::binary) << layoutOf200();

    // Log output is swallowed so that it neither clutters the report nor adds to the timing; the
    // former sink is kept for the end.
    auto previous = engine::setLogSink([](const std::string&) {});
    engine::Director& director = engine::Director::instance();
    director.reset();
    director.setBackend(std::make_unique<engine::HeadlessBackend>(2048, 1536));
    director.setDesignResolutionSize(2048, 1536, engine::ResolutionPolicy::ExactFit);
    engine::FileUtils::instance().reset();
    engine::FileUtils::instance().setSearchPaths({dir});
    // Pictures are cached after the first screen, as they are in the running program.
    auto warm = engine::LayoutReader::load("Bench.json");
    // There is no return here, so the clean-up below still runs after a failed load.
    if (!warm) {
        state.SkipWithError("the layout did not load");
    }
    for (auto _ : state) {
        // The tree is released at the end of each pass, so the time covers its destruction as well
        // as its loading.
        auto root = engine::LayoutReader::load("Bench.json");
        benchmark::DoNotOptimize(root.get());
    }
    // The warm tree has been held through the whole loop and is let go before the director and the
    // texture cache are emptied.
    warm.reset();
    director.reset();
    engine::TextureCache::instance().removeAllTextures();
    engine::FileUtils::instance().reset();
    engine::setLogSink(previous);
    // With an error code, a folder that cannot be removed does not throw.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_LoadLayoutOf200Widgets)->Unit(benchmark::kMicrosecond);

}  // namespace
