#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {
class ImageView;
class Label;
class Node;
class Sprite;
}  // namespace engine

// The window at the end of a game, alike in both games: shade, panel, three stars, the win
// or lose title (balloon game only), this game's score and the volume's total, and the
// replay, back, next-unit and share buttons. The parts go straight onto the game's layer at
// the game's depth, hidden until shown.
class GameResultWindow {
  public:
    enum class Title { None, Win, Lose };

    struct Style {
        // "Game/" or "DadsGame/".
        std::string folder;
        // The character map of the two numbers (cells of 60 x 80 tablet, 45 x 60 phone).
        std::string digitsFile;
        float panelScale = 1;
        // The replay button's y is the panel's lower edge plus this part of its height.
        float replayLift = 0.5f;
        bool titles = false;
        int depth = 2;
    };
    struct Handlers {
        std::function<void()> onBack;
        std::function<void()> onReplay;
        std::function<void()> onNext;
        std::function<void()> onShare;
    };

    // `withShare`: the sharing client is installed, so there is a share button.
    void build(engine::Node& layer, const Style& style, bool withShare, Handlers handlers);

    // Shows the window: the title, `stars` lit stars of three, the numbers and the lit or
    // unlit next button.
    void show(Title title, int stars, int score, int total, bool nextOpen);
    void hide();
    bool isVisible() const;

    int litStars() const { return litStars_; }
    Title shownTitle() const { return title_; }

  private:
    void add(engine::Node& layer, std::shared_ptr<engine::Node> node);

    Style style_;
    Handlers handlers_;
    engine::Node* parts_[7] = {};  // shade, panel, two captions, replay, back, share
    engine::Sprite* winTitle_ = nullptr;
    engine::Sprite* loseTitle_ = nullptr;
    engine::Sprite* starsOn_[3] = {};
    engine::Sprite* starsOff_[3] = {};
    engine::ImageView* nextOn_ = nullptr;
    engine::ImageView* nextOff_ = nullptr;
    engine::Label* score_ = nullptr;
    engine::Label* total_ = nullptr;
    int litStars_ = 0;
    Title title_ = Title::None;
    bool visible_ = false;
};
