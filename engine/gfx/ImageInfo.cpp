/*
 * Checks for a PNG header first, then walks the JPEG segments up to the frame header that holds
 * the size. Truncated or malformed data gives an empty result.
 */
#include "engine/gfx/ImageInfo.h"

#include <cstdint>
#include <cstring>

namespace engine {
namespace {

std::uint32_t be32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

std::uint16_t be16(const unsigned char* p) {
    return std::uint16_t((p[0] << 8) | p[1]);
}

std::optional<Size> pngSize(const unsigned char* p, std::size_t n) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The 24 bytes cover the signature, the first chunk's length and type, and the width and
    // height at 16 and 20.
    if (n < 24 || std::memcmp(p, kSignature, 8) != 0 || std::memcmp(p + 12, "IHDR", 4) != 0) {
        return std::nullopt;
    }
    std::uint32_t w = be32(p + 16);
    std::uint32_t h = be32(p + 20);
    if (w == 0 || h == 0 || w > 65535 || h > 65535) {
        return std::nullopt;
    }
    return Size(static_cast<float>(w), static_cast<float>(h));
}

std::optional<Size> jpegSize(const unsigned char* p, std::size_t n) {
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8) {
        return std::nullopt;
    }
    std::size_t i = 2;
    // The furthest read below is p[i + 8], which this bound keeps inside the data.
    while (i + 9 < n) {
        if (p[i] != 0xFF) {
            return std::nullopt;
        }
        unsigned char marker = p[i + 1];
        std::uint16_t length = be16(p + i + 2);
        // C4, C8 and CC lie in the range but do not start a frame.
        bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            // The height is stored before the width, after the length and one precision byte.
            std::uint16_t h = be16(p + i + 5);
            std::uint16_t w = be16(p + i + 7);
            if (w == 0 || h == 0) {
                return std::nullopt;
            }
            return Size(w, h);
        }
        if (length < 2) {
            return std::nullopt;
        }
        // The length counts its own two bytes but not the marker's: a length of 16 moves i by 18.
        i += 2 + length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<Size> readImageSize(const std::string& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    if (auto size = pngSize(p, bytes.size())) {
        return size;
    }
    return jpegSize(p, bytes.size());
}

}  // namespace engine
