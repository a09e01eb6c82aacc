/*
 * Checks how ChooseDeviceResource maps a window size to a display class, and that folder, design
 * size and scale factor agree with that class. The sizes in the table sit on both sides of the
 * limits between phone and pad.
 */
#include <gtest/gtest.h>

#include "app/DeviceResource.h"

namespace {

struct Case {
    float width;
    float height;
    E_Display_Pad_Phone expected;
};

class DeviceClassTest : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(DeviceClassTest, WindowSizeDecidesTheClass) {
    const Case& c = GetParam();
    DeviceChoice choice = ChooseDeviceResource(c.width, c.height);
    EXPECT_EQ(choice.displayClass, c.expected) << c.width << "x" << c.height;
    // Folder and design size depend on the class alone, so a Case needs to name only the class.
    if (c.expected == E_Display_Phone) {
        EXPECT_EQ(choice.folder, "phone");
        EXPECT_EQ(choice.designWidth, 1920);
        EXPECT_EQ(choice.designHeight, 1080);
    } else {
        EXPECT_EQ(choice.folder, "padhd");
        EXPECT_EQ(choice.designWidth, 2048);
        EXPECT_EQ(choice.designHeight, 1536);
    }
    EXPECT_EQ(choice.contentScaleFactor, 1.0f);
}

// One pixel of width separates 853x480, a pad, from 854x480, a phone. At width 2560 the height
// matters too: 1440 gives a phone, 1600 a pad.
INSTANTIATE_TEST_SUITE_P(
    Screens, DeviceClassTest,
    ::testing::Values(Case{1920, 1200, E_Display_Phone},  // width alone decides
                      Case{853, 640, E_Display_Pad}, Case{853, 480, E_Display_Pad},
                      Case{854, 480, E_Display_Phone}, Case{1280, 800, E_Display_Phone},
                      Case{2560, 1440, E_Display_Phone}, Case{2560, 1600, E_Display_Pad},
                      Case{1024, 600, E_Display_Pad},  // width 1024 before the phone list
                      Case{1024, 768, E_Display_Pad}, Case{2048, 1536, E_Display_Pad},
                      Case{1280, 720, E_Display_Phone}, Case{1920, 1080, E_Display_Phone},
                      Case{2208, 1242, E_Display_Phone}, Case{1366, 768, E_Display_Pad}));
