// The coded password form as stored and sent: reading any text back is bounded, and the
// coded form of a password of up to 24 bytes reads back to it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/PasswordCode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (CodePassword(input).size() > 127) {
        std::abort();
    }
    const std::string password = input.substr(0, 24);
    const std::string coded = PasswordCode(input);
    if (coded.size() != 5 * password.size() + 4 || CodePassword(coded) != password) {
        std::abort();
    }
    return 0;
}
