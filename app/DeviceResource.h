#pragma once

#include <string>

#include "common/DisplayClass.h"

// A design size and the picture folder that goes with it.
struct DeviceResource {
    float width;
    float height;
    char folder[100];
};

extern const DeviceResource largeResource;   // 2048 x 1536, "padhd"
extern const DeviceResource phoneResource;   // 1920 x 1080, "phone"
extern const DeviceResource mediumResource;  // 1024 x 768, a test key only

// What start-up decides from the window's pixel size.
struct DeviceChoice {
    E_Display_Pad_Phone displayClass;
    float designWidth;
    float designHeight;
    std::string folder;
    float contentScaleFactor;
};

// Sorts a window into the tablet or phone class by the exact tests of start-up, in order.
DeviceChoice ChooseDeviceResource(float width, float height);
