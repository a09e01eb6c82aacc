#pragma once

#include <functional>
#include <string>

namespace engine {
class Node;
}  // namespace engine

// "Ready" and "go" before a game: the ready picture grows from a tenth to full size in
// 1 s to "readygo.mp3", then the go picture stands for 0.8 s; then the game begins.
class GameStartSequence {
  public:
    static constexpr float kReadySeconds = 1.0f;
    static constexpr float kGoSeconds = 0.8f;
    // Both together.
    static constexpr float kSeconds = kReadySeconds + kGoSeconds;

    // Runs on `layer`; `begin` is called when the go picture has gone. Nothing is called
    // once the layer is gone.
    static void run(engine::Node& layer, const std::string& readyPicture,
                    const std::string& goPicture, std::function<void()> begin);
};
