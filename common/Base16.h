#pragma once

#include <array>
#include <cstddef>
#include <string>

// Hexadecimal text encoding of bytes.
class Base16 {
  public:
    static const char sm_lowercase[17];
    static const char sm_capital[17];
    // Value of each byte as a hexadecimal digit, or 255 for a non-digit.
    static const std::array<unsigned char, 256> sm_base16val;

    // Writes 2 x length characters, no terminator; false when input or output is missing.
    static bool encode(const unsigned char* input, std::size_t length, char* output, bool capitals);
    // Empty when the input is missing.
    static std::string encode(const unsigned char* input, std::size_t length, bool capitals);
    // Writes length / 2 bytes. False for an odd length, or at the first non-digit (the
    // bytes before it stay written).
    static bool decode(const char* text, std::size_t length, unsigned char* output);
};
