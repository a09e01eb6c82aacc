// Every screen table of the program names layouts that exist and load, and every widget a
// table requires is in its layout, with the kind the scene needs, on both device classes.
// Every registered scene has a table, so a new scene cannot leave its layouts unchecked.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "LayoutFiles.h"
#include "common/ui/ScreenTable.h"
#include "engine/core/SceneRegistry.h"
#include "engine/testing/Stage.h"
#include "engine/ui/LayoutReader.h"
#include "scenes/SceneCatalog.h"

namespace {

struct DeviceFolder {
    const char* folder;
    float width;
    float height;
};

constexpr DeviceFolder kDevices[] = {{"padhd", 2048, 1536}, {"phone", 1920, 1080}};

TEST(LayoutWidgetNames, EveryRequiredWidgetIsInItsLayout) {
    std::set<std::string> layouts;
    for (const std::string& name : sourceLayoutNames()) {
        layouts.insert(name);
    }
    for (const DeviceFolder& device : kDevices) {
        SCOPED_TRACE(device.folder);
        engine::testing::StageOptions options;
        options.resourceRoot = VELTARO_RESOURCES_DIR;
        options.searchPaths = {device.folder, "public"};
        options.designSize = engine::Size(device.width, device.height);
        engine::testing::Stage stage(options);

        int checked = 0;
        for (const NamedScreenTable& entry : ScreenTables()) {
            ASSERT_NE(entry.table, nullptr) << entry.name;
            for (const ScreenSpec& screen : entry.table->screens()) {
                const std::string where = entry.name + ": " + screen.file;
                if (!layouts.count(screen.file)) {
                    ADD_FAILURE() << where << " is not in resources/layouts/";
                    continue;
                }
                std::shared_ptr<engine::Widget> root = engine::LayoutReader::load(screen.file);
                if (!root) {
                    ADD_FAILURE() << where << " does not load";
                    continue;
                }
                for (const std::string& name : ScreenTable::missingWidgets(screen, root.get())) {
                    ADD_FAILURE() << where << " lacks \"" << name
                                  << "\" (or it is of another kind than the scene needs)";
                }
                checked += static_cast<int>(screen.required.size());
            }
        }
        // A table list that checks nothing would pass for the wrong reason.
        EXPECT_GT(checked, 0);
    }
}

TEST(LayoutWidgetNames, EveryRegisteredSceneHasAScreenTable) {
    RegisterScenes();
    std::set<std::string> named;
    for (const NamedScreenTable& entry : ScreenTables()) {
        named.insert(entry.name);
    }
    for (const auto& scene : engine::SceneRegistry::instance().entries()) {
        EXPECT_TRUE(named.count(scene.name)) << scene.name << " has no screen table";
    }
}

}  // namespace
