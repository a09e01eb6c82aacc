#pragma once

#include <cstddef>
#include <string>

// Standard Base64 (RFC 4648 alphabet, '=' padding, no line breaks).
class Base64 {
  public:
    static std::string base64_encode(const unsigned char* bytes, std::size_t length);
    static std::string base64_encode(const std::string& bytes);
    // Stops without error at the first '=' or non-alphabet character (white space
    // included); a final group of 2 or 3 characters gives 1 or 2 bytes, a single one none.
    static std::string base64_decode(const char* text, std::size_t length);
    static std::string base64_decode(const std::string& text);
};
