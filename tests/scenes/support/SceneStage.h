#pragma once

#include <memory>
#include <string>

#include "app/DeviceResource.h"
#include "engine/testing/Stage.h"

// The engine's stage set up as the program sets itself up: the device class of the window
// size decides the design size and the search folders, the built resources are used, and
// the process-wide objects of the program start fresh and are released at the end.
class SceneStage : public engine::testing::Stage {
  public:
    explicit SceneStage(int width = 2048, int height = 1536);
    ~SceneStage();

    const DeviceChoice& device() const { return device_; }

    // What the smoke test holds against the running scene, "" when nothing: no running
    // scene, a scene with nothing on it (its layer failed to initialise), or a log line of
    // the layout reader or of a missing widget.
    std::string sceneFault() const;

  private:
    static engine::testing::StageOptions optionsFor(int width, int height);
    DeviceChoice device_;
};
