#pragma once

#include "app/DeviceResource.h"
#include "engine/core/Application.h"

// The one application object: opens the sharing kit, sorts the device into its class, sets the
// design size and the search folders and runs the loading screen. At the end it releases the
// word data, the sharing object and the advert record, in that order.
class AppDelegate : public engine::Application {
  public:
    AppDelegate(int windowWidth, int windowHeight);
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    const DeviceChoice& deviceChoice() const { return choice_; }

  private:
    int windowWidth_;
    int windowHeight_;
    DeviceChoice choice_{};
};

// The window title, held as GBK like every built-in Chinese text.
extern const char kWindowTitleGbk[];

// Applies a device choice to the engine: search folders, then the design resolution.
void ApplyDeviceChoice(const DeviceChoice& choice);
