/*
 * Builds a stage from a window size, hands the matching device figures to the process-wide data
 * object, and lets go of the shared objects when the stage dies. The device choice is worked out
 * twice from the same size: the base class needs its options before device_ exists, so
 * optionsFor() is static and cannot read the member. sceneFault() is for later, once a scene has
 * been run.
 */
#include "support/SceneStage.h"

#include "app/AppDelegate.h"
#include "data/BookShelf.h"
#include "data/LearningRecord.h"
#include "data/SQLData.h"
#include "engine/core/Scene.h"

engine::testing::StageOptions SceneStage::optionsFor(int width, int height) {
    DeviceChoice choice =
        ChooseDeviceResource(static_cast<float>(width), static_cast<float>(height));
    engine::testing::StageOptions options;
    options.width = width;
    options.height = height;
    options.resourceRoot = VELTARO_RESOURCES_DIR;
    options.searchPaths = {choice.folder, "public"};
    options.designSize = engine::Size(choice.designWidth, choice.designHeight);
    return options;
}

SceneStage::SceneStage(int width, int height)
    : engine::testing::Stage(optionsFor(width, height)),
      device_(ChooseDeviceResource(static_cast<float>(width), static_cast<float>(height))) {
    // The book the stage's fresh settings name: the built-in one, unless a test opens another.
    BookShelf::applyCurrent();
    // A record left open by an earlier stage lies in that stage's folder.
    ReleaseLearningRecord();
    SQLData* data = GetSQLData();
    data->deviceClass = device_.displayClass;
    data->resourceWidth = static_cast<int>(device_.designWidth);
    data->resourceHeight = static_cast<int>(device_.designHeight);
}

// This body runs before the base class is destroyed, so the releases happen while the engine's
// stage still stands.
SceneStage::~SceneStage() {
    ReleaseLearningRecord();
    ReleaseGetSQLData();
    SQLData::SetBookFolder("");
}

std::string SceneStage::sceneFault() const {
    engine::Scene* scene = runningScene();
    if (!scene) {
        return "no scene is running";
    }
    if (scene->getChildren().empty()) {
        return "the running scene is empty";
    }
    // The first matching line is the one reported, so later ones stay unseen behind it.
    for (const std::string& line : logLines()) {
        if (line.find("LayoutReader:") != std::string::npos ||
            line.find(" missing in ") != std::string::npos) {
            return "logged: " + line;
        }
    }
    return "";
}
