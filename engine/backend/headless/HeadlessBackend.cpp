/*
 * Runs the engine without a window: time moves only when waitNextFrame() adds to clock_, and a
 * texture is made from just a size and a key. loadTexture() reads the start of a file and leaves
 * the rest to decodeTexture().
 */
#include "engine/backend/headless/HeadlessBackend.h"

#include <fstream>
#include <sstream>

#include "engine/gfx/ImageInfo.h"
#include "engine/gfx/TextMetrics.h"
#include "engine/gfx/TextStyle.h"
#include "engine/gfx/Texture.h"

namespace engine {

HeadlessBackend::HeadlessBackend(int width, int height)
    : frame_(static_cast<float>(width), static_cast<float>(height)) {}

bool HeadlessBackend::open(const std::string& title, int width, int height) {
    title_ = title;
    frame_ = Size(static_cast<float>(width), static_cast<float>(height));
    return true;
}

double HeadlessBackend::waitNextFrame(double interval) {
    // Nothing sleeps: the interval passes at once, so four waits of 0.25 put now() one second on.
    clock_ += interval;
    return interval;
}

std::shared_ptr<Texture> HeadlessBackend::loadTexture(const std::string& fullPath) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) {
        return nullptr;
    }
    // The size sits in the first few hundred bytes of a PNG; a JPEG may need more.
    std::string head(64 * 1024, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // A file shorter than the buffer ends the read early; gcount() still tells how much came, and
    // the zero padding is cut off before decoding.
    head.resize(static_cast<std::size_t>(in.gcount()));
    return decodeTexture(head, fullPath);
}

std::shared_ptr<Texture> HeadlessBackend::decodeTexture(const std::string& bytes,
                                                        const std::string& key) {
    auto size = readImageSize(bytes);
    // Bytes without a readable size end in null, just as a file that can't be opened does.
    if (!size) {
        return nullptr;
    }
    return std::make_shared<Texture>(*size, key);
}

std::shared_ptr<Texture> HeadlessBackend::renderText(const TextStyle& style,
                                                     const std::string& utf8) {
    return std::make_shared<Texture>(estimateTextSize(style, utf8), "text:" + utf8);
}

}  // namespace engine
