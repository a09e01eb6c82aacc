// Base64 text from the service and the listening databases: decoding any text is safe and
// never gives more bytes than the text can carry; encoding and decoding give the bytes back.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string decoded = Base64::base64_decode(input);
    if (decoded.size() > size / 4 * 3 + 2) {
        std::abort();
    }
    if (Base64::base64_decode(Base64::base64_encode(input)) != input) {
        std::abort();
    }
    return 0;
}
