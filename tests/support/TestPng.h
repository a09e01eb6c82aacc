#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

// A complete, valid RGBA PNG of transparent pixels (stored, uncompressed zlib data): the
// headless backend reads its size from the header, SDL_image decodes it. Shared by the
// tests and benchmarks that need pictures on disk or over the wire.
namespace test_png {

inline std::string be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

inline std::string chunk(const std::string& type, const std::string& data) {
    std::string body = type + data;
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : body) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return be32(static_cast<std::uint32_t>(data.size())) + body + be32(~crc);
}

}  // namespace test_png

inline std::string TestPng(int width, int height) {
    using test_png::be32;
    using test_png::chunk;
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back('\0');  // filter: none
        raw.append(static_cast<std::size_t>(width) * 4, '\0');
    }
    std::string zlib = "\x78\x01";
    for (std::size_t at = 0; at < raw.size() || at == 0;) {
        std::size_t n = std::min<std::size_t>(raw.size() - at, 65535);
        bool last = at + n >= raw.size();
        zlib.push_back(last ? '\x01' : '\x00');
        zlib.push_back(static_cast<char>(n & 0xFF));
        zlib.push_back(static_cast<char>(n >> 8));
        zlib.push_back(static_cast<char>(~n & 0xFF));
        zlib.push_back(static_cast<char>((~n >> 8) & 0xFF));
        zlib.append(raw, at, n);
        at += n;
        if (last) {
            break;
        }
    }
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    zlib += be32((b << 16) | a);

    std::string ihdr = be32(static_cast<std::uint32_t>(width)) +
                       be32(static_cast<std::uint32_t>(height)) + std::string("\x08\x06\0\0\0", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", zlib) +
           chunk("IEND", "");
}
