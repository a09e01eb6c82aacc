// Every widget name the scenes look up is in the layout file it is looked up in. The names
// are read from the source (WidgetLookupScan); a name whose file the source does not tell
// is left out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "LayoutFiles.h"
#include "WidgetLookupScan.h"
#include "engine/testing/Stage.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Widget.h"

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string relative(const std::string& path) {
    return std::filesystem::path(path).lexically_relative(VELTARO_SOURCE_DIR).string();
}

TEST(LayoutWidgetNames, EveryLookedUpNameIsInItsLayout) {
    engine::testing::StageOptions options;
    options.resourceRoot = VELTARO_RESOURCES_DIR;
    options.searchPaths = {"padhd", "public"};
    options.designSize = engine::Size(2048, 1536);
    engine::testing::Stage stage(options);

    std::set<std::string> layouts;
    for (const std::string& name : sourceLayoutNames()) {
        layouts.insert(name);
    }
    std::map<std::string, std::shared_ptr<engine::Widget>> trees;
    auto treeOf = [&](const std::string& file) -> engine::Widget* {
        auto it = trees.find(file);
        if (it == trees.end()) {
            it = trees.emplace(file, engine::LayoutReader::load(file)).first;
        }
        return it->second.get();
    };

    int checked = 0;
    std::string unattributed;
    for (const std::string& path : sceneSourcePaths()) {
        for (const WidgetLookup& lookup : scanWidgetLookups(readAll(path))) {
            std::string where = relative(path) + ":" + std::to_string(lookup.line);
            if (lookup.layoutFile.empty()) {
                unattributed += "\n  " + where + " " + lookup.name;
                continue;
            }
            ++checked;
            if (!layouts.count(lookup.layoutFile)) {
                ADD_FAILURE() << where << ": \"" << lookup.name << "\" is looked up in "
                              << lookup.layoutFile << ", which is not in resources/layouts/";
                continue;
            }
            engine::Widget* root = treeOf(lookup.layoutFile);
            if (!root) {
                ADD_FAILURE() << lookup.layoutFile << " does not load";
                continue;
            }
            EXPECT_NE(engine::Widget::findWidget(root, lookup.name), nullptr)
                << where << ": \"" << lookup.name << "\" is not in " << lookup.layoutFile;
        }
    }
    // A scan that finds nothing would pass for the wrong reason.
    EXPECT_GT(checked, 0) << "no widget look-up of the scenes was recognised";
    std::printf("checked %d widget look-ups of the scenes\n", checked);
    if (!unattributed.empty()) {
        std::printf("looked-up names whose layout the source does not tell (not checked):%s\n",
                    unattributed.c_str());
    }
}

}  // namespace
