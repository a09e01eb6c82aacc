// Hexadecimal text: decoding writes no more than half the text's length, and the digits of
// any bytes decode back to them.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/Base16.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    // Exactly the room decode may use, so ASan sees any write past it.
    std::vector<unsigned char> out(size / 2);
    const bool ok = Base16::decode(size ? text : "", size, out.data());
    if (ok && size % 2 != 0) {
        std::abort();
    }
    if (size == 0) {
        return 0;
    }
    for (bool capitals : {false, true}) {
        const std::string digits = Base16::encode(data, size, capitals);
        std::vector<unsigned char> back(size);
        if (digits.size() != 2 * size ||
            !Base16::decode(digits.data(), digits.size(), back.data()) ||
            !std::equal(back.begin(), back.end(), data)) {
            std::abort();
        }
    }
    return 0;
}
