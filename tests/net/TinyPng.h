#pragma once

#include "tests/support/TestPng.h"

// A picture small enough to serve from the scripted server.
inline std::string TinyPng(unsigned width = 4, unsigned height = 3) {
    return TestPng(static_cast<int>(width), static_cast<int>(height));
}
