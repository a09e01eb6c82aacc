// Every layout file loads on the headless backend at both design sizes, from the copy the
// build put into public/, with nothing logged: no missing picture or font, no unknown
// member, no bad value.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <tuple>

#include "LayoutFiles.h"
#include "app/DeviceResource.h"
#include "engine/core/Scene.h"
#include "engine/testing/Stage.h"
#include "engine/ui/LayoutReader.h"

namespace {

// One screen size to load a layout at. The label ends up in the case name and in the failure text,
// so it must hold only letters, digits and underscores.
struct Window {
    const char* label;
    int width;
    int height;
};

constexpr Window kWindows[] = {{"tablet", 2048, 1536}, {"phone", 1920, 1080}};

// Returns "" for a file that cannot be opened as well as for an empty one, so the emptiness check
// in the test covers both. Binary mode leaves line ends alone, as the comparison of the two copies
// is byte for byte.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return in ? text.str() : std::string();
}

engine::testing::StageOptions optionsFor(const Window& window) {
    // Folder and design size come from the program's own choice for this window, so the test
    // follows a change of that choice instead of keeping a second copy of it.
    DeviceChoice choice =
        ChooseDeviceResource(static_cast<float>(window.width), static_cast<float>(window.height));
    engine::testing::StageOptions options;
    options.width = window.width;
    options.height = window.height;
    options.resourceRoot = VELTARO_RESOURCES_DIR;
    options.searchPaths = {choice.folder, "public"};
    options.designSize = engine::Size(choice.designWidth, choice.designHeight);
    return options;
}

class LayoutLoadTest : public ::testing::TestWithParam<std::tuple<std::string, Window>> {};

TEST_P(LayoutLoadTest, LoadsWithNothingLogged) {
    const auto& [name, window] = GetParam();
    std::string built = readAll(builtLayoutPath(name));
    ASSERT_FALSE(built.empty()) << name << " is not in the built public/ folder; build first";
    ASSERT_EQ(built, readAll(sourceLayoutPath(name)))
        << "the built copy of " << name << " is older than the source; build first";

    engine::testing::Stage stage(optionsFor(window));
    auto root = engine::LayoutReader::load(name);
    ASSERT_NE(root, nullptr) << name << " did not load";
    auto scene = engine::Scene::create();
    scene->addChild(root);
    stage.run(scene);
    stage.advance(0.5);

    std::string lines;
    // Joined up front so that a failure shows what was logged and not just that something was.
    for (const std::string& line : stage.logLines()) {
        lines += "\n  " + line;
    }
    EXPECT_TRUE(stage.logLines().empty())
        << name << " on the " << window.label << " logged:" << lines;
}

// gtest takes only letters, digits and underscores in a case name and wants each name once:
// "Home.json" on the tablet becomes Home_tablet. Layouts whose names differ only in punctuation
// would collide here.
std::string caseName(const ::testing::TestParamInfo<LayoutLoadTest::ParamType>& info) {
    std::string name = std::get<0>(info.param);
    name = name.substr(0, name.rfind('.'));
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name + "_" + std::get<1>(info.param).label;
}

INSTANTIATE_TEST_SUITE_P(EveryLayout, LayoutLoadTest,
                         ::testing::Combine(::testing::ValuesIn(sourceLayoutNames()),
                                            ::testing::ValuesIn(kWindows)),
                         caseName);

}  // namespace
