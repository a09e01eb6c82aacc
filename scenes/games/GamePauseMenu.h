#pragma once

#include <functional>
#include <string>

namespace engine {
class ImageView;
class Node;
class Sprite;
class ToggleButton;
}  // namespace engine

// What the two games place alike for pausing: the pause toggle and the back picture at the
// top corners, and the pause window (shade, panel, replay, music toggle). The parts go
// straight onto the game's layer at the depths of the game, all hidden at first.
class GamePauseMenu {
  public:
    struct Style {
        // "Game/" or "DadsGame/".
        std::string folder;
        // The corner controls sit this many of their own heights below the top.
        float topFactor = 1;
        int controlsDepth = 3;
        int windowDepth = 2;
        int windowButtonsDepth = 2;
    };
    struct Handlers {
        // The pause toggle turned: true when it now shows the second picture (paused).
        std::function<void(bool paused)> onPause;
        std::function<void()> onBack;
        std::function<void()> onReplay;
        // The music toggle turned: true when it now shows the second picture (music off).
        std::function<void(bool musicOff)> onMusic;
    };

    void build(engine::Node& layer, const Style& style, Handlers handlers);

    // Shows or hides the pause toggle and the back picture.
    void setControlsVisible(bool visible);
    // Shows or hides the pause window.
    void setWindowVisible(bool visible);
    // The pause toggle back at its first picture, without reporting it.
    void resetPauseToggle();

    engine::ToggleButton* pauseToggle() const { return pause_; }
    engine::ToggleButton* musicToggle() const { return music_; }
    engine::ImageView* backPicture() const { return back_; }
    engine::ImageView* replayButton() const { return replay_; }
    bool isWindowVisible() const;

  private:
    Handlers handlers_;
    engine::ToggleButton* pause_ = nullptr;
    engine::ToggleButton* music_ = nullptr;
    engine::ImageView* back_ = nullptr;
    engine::ImageView* replay_ = nullptr;
    engine::Sprite* shade_ = nullptr;
    engine::Sprite* panel_ = nullptr;
};
