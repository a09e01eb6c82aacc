#pragma once

#include <string>

// The start of a PNG file of the given size: enough for the headless backend to take it as
// a picture (it reads the size from the header and decodes nothing else).
inline std::string TinyPng(unsigned width = 4, unsigned height = 3) {
    std::string bytes("\x89PNG\r\n\x1a\n", 8);
    bytes += std::string("\0\0\0\x0dIHDR", 8);
    for (unsigned value : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes.push_back(static_cast<char>((value >> shift) & 0xff));
        }
    }
    bytes += std::string("\x08\x06\0\0\0", 5);
    bytes += std::string(4, '\0');
    return bytes;
}
