/*
 * Converts bytes to hexadecimal text and back. Encoding looks each half byte up in one of two
 * digit strings; decoding goes the other way through a 256-entry table in which 255 marks a
 * non-digit. The table is computed at compile time, so it is ready before any code runs.
 */
#include "common/Base16.h"

namespace {

constexpr std::array<unsigned char, 256> makeValues() {
    std::array<unsigned char, 256> values{};
    // Real digit values stop at 15, so 255 cannot be mistaken for one.
    for (auto& v : values) {
        v = 255;
    }
    for (int c = '0'; c <= '9'; ++c) {
        values[static_cast<std::size_t>(c)] = static_cast<unsigned char>(c - '0');
    }
    for (int c = 'a'; c <= 'f'; ++c) {
        values[static_cast<std::size_t>(c)] = static_cast<unsigned char>(c - 'a' + 10);
        values[static_cast<std::size_t>(c - 'a' + 'A')] = static_cast<unsigned char>(c - 'a' + 10);
    }
    return values;
}

}  // namespace

const char Base16::sm_lowercase[17] = "0123456789abcdef";
const char Base16::sm_capital[17] = "0123456789ABCDEF";
const std::array<unsigned char, 256> Base16::sm_base16val = makeValues();

bool Base16::encode(const unsigned char* input, std::size_t length, char* output, bool capitals) {
    if (input == nullptr || output == nullptr) {
        return false;
    }
    const char* digits = capitals ? sm_capital : sm_lowercase;
    for (std::size_t i = 0; i < length; ++i) {
        output[2 * i] = digits[input[i] >> 4];
        output[2 * i + 1] = digits[input[i] & 0x0F];
    }
    return true;
}

std::string Base16::encode(const unsigned char* input, std::size_t length, bool capitals) {
    if (input == nullptr) {
        return {};
    }
    std::string out(2 * length, '\0');
    // The buffer already has its full size, as the pointer overload writes in place and adds no
    // terminator.
    encode(input, length, out.data(), capitals);
    return out;
}

bool Base16::decode(const char* text, std::size_t length, unsigned char* output) {
    if (text == nullptr || output == nullptr || length % 2 != 0) {
        return false;
    }
    for (std::size_t i = 0; i < length; i += 2) {
        // The cast keeps a character above 127 from becoming a negative index where char is
        // signed.
        const unsigned char high = sm_base16val[static_cast<unsigned char>(text[i])];
        const unsigned char low = sm_base16val[static_cast<unsigned char>(text[i + 1])];
        if (high == 255 || low == 255) {
            return false;
        }
        // The first character is the high half: "2f" gives 16 * 2 + 15 = 47.
        output[i / 2] = static_cast<unsigned char>(16 * high + low);
    }
    return true;
}
