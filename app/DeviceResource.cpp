/*
 * Sorts a window size into the tablet or phone class and returns that class's design size, picture
 * folder and scale. ChooseDeviceResource tries exact tests in turn and the first match decides. A
 * size that no test knows counts as a tablet.
 */
#include "app/DeviceResource.h"

#include <algorithm>
#include <iterator>

const DeviceResource largeResource = {2048, 1536, "padhd"};
const DeviceResource phoneResource = {1920, 1080, "phone"};
const DeviceResource mediumResource = {1024, 768, ""};

namespace {

struct ScreenSize {
    float width;
    float height;
};

// Phone screens that the width tests alone do not catch, in the order they are compared.
constexpr ScreenSize kPhoneScreens[] = {
    {480, 320},   {800, 480}, {854, 480},  {960, 540},  {1136, 640},  {1280, 720},  {1280, 800},
    {1800, 1080}, {960, 640}, {1135, 640}, {1334, 750}, {3840, 2160}, {2560, 1440}, {2208, 1242},
};

// Both callers design at the size of their pictures, so the ratios are 2048 / 2048 or 1920 / 1920
// and the scale is 1.
float scaleFor(const DeviceResource& record, float designWidth, float designHeight) {
    return std::min(record.height / designHeight, record.width / designWidth);
}

DeviceChoice tablet() {
    return {E_Display_Pad, 2048, 1536, largeResource.folder, scaleFor(largeResource, 2048, 1536)};
}

DeviceChoice phone() {
    return {E_Display_Phone, 1920, 1080, phoneResource.folder, scaleFor(phoneResource, 1920, 1080)};
}

}  // namespace

DeviceChoice ChooseDeviceResource(float width, float height) {
    if (width == 853 && height == 640) {
        return tablet();
    }
    // Width alone decides here: 1920x1200 is a phone, and by the next test 1024x600 is a tablet.
    if (width == phoneResource.width) {
        return phone();
    }
    if (width == mediumResource.width || width == largeResource.width) {
        return tablet();
    }
    bool isPhone =
        std::any_of(std::begin(kPhoneScreens), std::end(kPhoneScreens),
                    [&](const ScreenSize& s) { return s.width == width && s.height == height; });
    return isPhone ? phone() : tablet();
}
