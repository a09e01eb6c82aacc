/*
 * Builds the shared engine fixture on the first instance() call and keeps it until the process
 * exits. The constructor writes the picture before pointing the file search at its folder, and
 * resets the director and file utilities before configuring them, so the settings survive. Targets
 * call forgetCaches() after an input so that the next one starts without its textures and fonts.
 */
#include "tests/fuzz/FuzzEngine.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/gfx/BitmapFont.h"
#include "engine/gfx/TextureCache.h"
#include "engine/io/FileUtils.h"

namespace {

// A PNG signature and header chunk are all the headless backend reads of a picture.
constexpr unsigned char kTinyPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0,    0, 0, 13,
                                      'I',  'H', 'D', 'R', 0,    0,    0,    64,   0,    0, 0, 32,
                                      8,    6,   0,   0,   0,    0x8A, 0x5D, 0x1A, 0x8C, 0, 0, 0,
                                      0,    'I', 'E', 'N', 'D',  0xAE, 0x42, 0x60, 0x82};

}  // namespace

FuzzEngine& FuzzEngine::instance() {
    static FuzzEngine engine;
    return engine;
}

FuzzEngine::FuzzEngine() {
    std::string pattern = (std::filesystem::temp_directory_path() / "veltaro-fuzz-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so pattern holds the real folder path
    // afterwards.
    if (!mkdtemp(pattern.data())) {
        std::abort();
    }
    folder_ = pattern + "/";
    // The temporary stream closes at the end of this statement, so the picture is flushed before
    // anything looks for it.
    std::ofstream(folder_ + "page.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(kTinyPng), sizeof kTinyPng);

    // Thousands of inputs each log a reason; reading them is not the point here.
    engine::setLogSink([](const std::string&) {});
    engine::Director& director = engine::Director::instance();
    director.reset();
    director.setBackend(std::make_unique<engine::HeadlessBackend>(2048, 1536));
    director.setDesignResolutionSize(2048, 1536, engine::ResolutionPolicy::ExactFit);
    engine::FileUtils::instance().reset();
    engine::FileUtils::instance().setSearchPaths({folder_});
}

FuzzEngine::~FuzzEngine() {
    // With an error code, a failed removal doesn't throw out of the destructor, which would
    // terminate the process.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

void FuzzEngine::forgetCaches() {
    engine::TextureCache::instance().removeAllTextures();
    engine::BitmapFont::clearCache();
}
