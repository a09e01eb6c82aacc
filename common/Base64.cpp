/*
 * Converts bytes to Base64 text and back by regrouping bits: three bytes of 8 bits are the same 24
 * bits as four characters of 6. The decode table is derived from the alphabet at compile time, so
 * the two directions cannot drift apart. The string overloads only forward to the pointer ones.
 */
#include "common/Base64.h"

#include <array>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr unsigned char kNotInAlphabet = 255;

constexpr std::array<unsigned char, 256> makeDecodeTable() {
    std::array<unsigned char, 256> table{};
    for (auto& v : table) {
        v = kNotInAlphabet;
    }
    // Stops at 64 to leave out the string's terminating NUL, which therefore stays outside the
    // alphabet.
    for (unsigned char i = 0; i < 64; ++i) {
        table[static_cast<unsigned char>(kAlphabet[i])] = i;
    }
    return table;
}

constexpr std::array<unsigned char, 256> kDecode = makeDecodeTable();

}  // namespace

std::string Base64::base64_encode(const unsigned char* bytes, std::size_t length) {
    std::string out;
    if (bytes == nullptr) {
        return out;
    }
    // Rounds up to whole groups of three: 4 bytes give 6 / 3 * 4 = 8 characters.
    out.reserve((length + 2) / 3 * 4);
    std::size_t i = 0;
    // Written as i + 2 < length because length - 2 would wrap round for inputs shorter than two
    // bytes.
    for (; i + 2 < length; i += 3) {
        // For "Man" the 24 bits split into 19, 22, 5 and 46, which are the characters "TWFu".
        const unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out.push_back(kAlphabet[(v >> 18) & 0x3F]);
        out.push_back(kAlphabet[(v >> 12) & 0x3F]);
        out.push_back(kAlphabet[(v >> 6) & 0x3F]);
        out.push_back(kAlphabet[v & 0x3F]);
    }
    const std::size_t rest = length - i;
    if (rest > 0) {
        // The absent bytes count as zero bits. One byte left gives two characters and "==", two
        // give three characters and "=".
        unsigned v = bytes[i] << 16;
        if (rest == 2) {
            v |= bytes[i + 1] << 8;
        }
        out.push_back(kAlphabet[(v >> 18) & 0x3F]);
        out.push_back(kAlphabet[(v >> 12) & 0x3F]);
        out.push_back(rest == 2 ? kAlphabet[(v >> 6) & 0x3F] : '=');
        out.push_back('=');
    }
    return out;
}

std::string Base64::base64_encode(const std::string& bytes) {
    return base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

std::string Base64::base64_decode(const char* text, std::size_t length) {
    std::string out;
    if (text == nullptr) {
        return out;
    }
    unsigned char group[4];
    std::size_t filled = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char value = kDecode[static_cast<unsigned char>(text[i])];
        if (value == kNotInAlphabet) {
            break;  // '=' and every other outside character end the data
        }
        group[filled++] = value;
        if (filled == 4) {
            out.push_back(static_cast<char>((group[0] << 2) | (group[1] >> 4)));
            out.push_back(static_cast<char>(((group[1] & 0x0F) << 4) | (group[2] >> 2)));
            out.push_back(static_cast<char>(((group[2] & 0x03) << 6) | group[3]));
            filled = 0;
        }
    }
    // A lone character carries only 6 bits, too few for a byte, so it is dropped. With "TWE="
    // three values are left, 19, 22 and 4, which give 77 and 97, the text "Ma".
    if (filled >= 2) {
        out.push_back(static_cast<char>((group[0] << 2) | (group[1] >> 4)));
    }
    if (filled == 3) {
        out.push_back(static_cast<char>(((group[1] & 0x0F) << 4) | (group[2] >> 2)));
    }
    return out;
}

std::string Base64::base64_decode(const std::string& text) {
    return base64_decode(text.data(), text.size());
}
