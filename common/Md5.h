#pragma once

#include <cstdint>
#include <string>

// The MD5 message digest of RFC 1321, with the reference implementation's interface.
struct MD5_CTX {
    std::uint32_t state[4];    // A, B, C, D
    std::uint32_t count[2];    // number of bits, modulo 2^64, low word first
    unsigned char buffer[64];  // input block being gathered
};

void MD5Init(MD5_CTX* context);
void MD5Update(MD5_CTX* context, const unsigned char* input, unsigned int inputLength);
void MD5Final(unsigned char digest[16], MD5_CTX* context);

void MD5Transform(std::uint32_t state[4], const unsigned char block[64]);
// Packs 32-bit words into bytes, little-endian, and back; length is in bytes.
void MD5Encode(unsigned char* output, const std::uint32_t* input, unsigned int length);
void MD5Decode(std::uint32_t* output, const unsigned char* input, unsigned int length);

// 32 lower-case hexadecimal characters of the digest of the text up to its NUL (at most
// its first 511 bytes).
std::string MD5(const char* text);
std::string MD5(const std::string& text);
