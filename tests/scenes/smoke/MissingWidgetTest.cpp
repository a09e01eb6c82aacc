// A layout that lacks a widget its scene needs stops the scene from opening, says so in the
// log, and is what the smoke test reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "data/SQLData.h"
#include "engine/io/FileUtils.h"
#include "scenes/learn/XueScene.h"
#include "support/SceneStage.h"

namespace {

// Puts a copy of `layout` with `widget` renamed in front of the search paths.
void shadowWithout(const SceneStage& stage, const std::string& layout, const std::string& widget) {
    auto& files = engine::FileUtils::instance();
    std::ifstream in(files.fullPathForFilename(layout), std::ios::binary);
    ASSERT_TRUE(in) << layout;
    std::ostringstream text;
    text << in.rdbuf();
    std::string json = text.str();
    const std::string quoted = "\"" + widget + "\"";
    const std::size_t at = json.find(quoted);
    ASSERT_NE(at, std::string::npos) << widget << " is not in " << layout;
    json.replace(at, quoted.size(), "\"renamed_" + widget + "\"");

    const std::filesystem::path dir = std::filesystem::path(stage.writablePath()) / "shadow";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / layout, std::ios::binary) << json;
    std::vector<std::string> paths = files.searchPaths();
    paths.insert(paths.begin(), dir.string());
    files.setSearchPaths(paths);
}

TEST(MissingWidgetTest, SceneFailsItsInitAndTheSmokeCheckSaysWhy) {
    SceneStage stage;
    GetSQLData()->OpenUnitXue(0);
    stage.run(XueScene::createScene());
    ASSERT_EQ(stage.sceneFault(), "") << "the scene does not open even with every widget";

    shadowWithout(stage, "XueScene_4.json", "pet_win");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(XueScene::create(), nullptr);
    EXPECT_TRUE(stage.logged("widget pet_win missing in XueScene_4.json"));
    EXPECT_TRUE(stage.logged("XueScene: init failed"));

    stage.run(XueScene::createScene());
    stage.advance(1.0);
    EXPECT_EQ(stage.sceneFault(), "the running scene is empty");
}

}  // namespace
