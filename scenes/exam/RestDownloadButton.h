#pragma once

#include <string>

namespace engine {
class Button;
class ImageView;
}  // namespace engine

// A picture that was not there when its page was built: its placeholder (a picture button
// or a picture view) and the retry button over it.
struct RestDownloadButton {
    engine::Button* pictureButton = nullptr;
    engine::ImageView* pictureView = nullptr;
    engine::Button* retryButton = nullptr;
    std::string fileName;
};
