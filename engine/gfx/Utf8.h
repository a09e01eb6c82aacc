#pragma once

#include <string>

namespace engine {

// The code points of a UTF-8 text; a malformed byte becomes U+FFFD and decoding goes on
// with the next byte, so bad text never stops a label from drawing the rest.
std::u32string utf8ToCodePoints(const std::string& utf8);

}  // namespace engine
