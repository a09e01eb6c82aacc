// Picture headers from downloads and files: a size only when it is a real one.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/gfx/ImageInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::optional<engine::Size> found = engine::readImageSize(bytes);
    if (found && (found->width <= 0 || found->height <= 0 || found->width > 65535 ||
                  found->height > 65535)) {
        std::abort();
    }
    return 0;
}
