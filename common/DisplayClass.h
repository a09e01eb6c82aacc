#pragma once

// The device class: decides the design size and the picture folder for the whole process.
enum E_Display_Pad_Phone {
    E_Display_Phone = 0,
    E_Display_Pad = 1,
};
