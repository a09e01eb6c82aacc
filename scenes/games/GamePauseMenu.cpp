/*
 * Builds the pause controls and the pause window on a game's layer and turns presses into the
 * caller's handlers. build() gives the parts to the layer and keeps raw pointers, through which
 * the later calls switch two groups, the corner controls and the window, independently of each
 * other. A press changes no visibility here: the game decides in its handler whether the window
 * opens.
 */
#include "scenes/games/GamePauseMenu.h"

#include <utility>

#include "engine/gfx/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ToggleButton.h"
#include "scenes/TouchTargets.h"
#include "scenes/games/GameArt.h"

namespace {

// Null is let through so that the visibility calls do nothing before build() has made the parts.
void show(engine::Node* node, bool visible) {
    if (node) {
        node->setVisible(visible);
    }
}

}  // namespace

// The listeners capture this, so the menu must stay at the same address for as long as the layer
// can report presses.
void GamePauseMenu::build(engine::Node& layer, const Style& style, Handlers handlers) {
    handlers_ = std::move(handlers);
    const engine::Size s = GameArt::screen();
    const std::string& dir = style.folder;

    auto pause = engine::ToggleButton::create(dir + "GamePause.png", dir + "GameOn.png");
    pause->setName("game_pause_toggle");
    const engine::Size ps = pause->getContentSize();
    pause->setPosition(s.width - ps.width, s.height - ps.height * style.topFactor);
    pause->addToggleListener([this](engine::ToggleButton*, int index) {
        // Calling an empty std::function throws, so a handler the game left unset is skipped.
        if (handlers_.onPause) {
            handlers_.onPause(index == 1);
        }
    });
    // Taken before the move below, which leaves the local pointer empty.
    pause_ = pause.get();
    layer.addChild(std::move(pause), style.controlsDepth);

    auto back = GameArt::touchPicture(dir + "Gameback.png", "game_back_picture", [this] {
        if (handlers_.onBack) {
            handlers_.onBack();
        }
    });
    const engine::Size bs = back->getContentSize();
    back->setPosition(bs.width, s.height - bs.height * style.topFactor);
    back_ = back.get();
    layer.addChild(std::move(back), style.controlsDepth);

    auto shade = GameArt::screenShade(dir + "MenuBan.png");
    shade->setName("pause_shade");
    shade_ = shade.get();
    layer.addChild(std::move(shade), style.windowDepth);

    auto panel = engine::Sprite::create(dir + "MenuBg.png");
    panel->setName("pause_panel");
    panel->setPosition(s.width * 0.5f, s.height * 0.5f);
    panel_ = panel.get();
    // Copied now because panel is empty after the move, and both window buttons are placed around
    // this point.
    const engine::Vec2 at = panel->getPosition();
    layer.addChild(std::move(panel), style.windowDepth);

    auto replay = GameArt::touchPicture(dir + "MenuBtn_Re.png", "pause_replay", [this] {
        if (handlers_.onReplay) {
            handlers_.onReplay();
        }
    });
    const float rw = replay->getContentSize().width;
    // The music toggle uses this same offset, which keeps the pair even about the panel: with its
    // centre at 500 and a replay width of 100 they stand at 400 and 600.
    replay->setPosition(at.x - rw, at.y);
    replay_ = replay.get();
    layer.addChild(std::move(replay), style.windowButtonsDepth);

    auto music = engine::ToggleButton::create(dir + "MenuClSound.png", dir + "MenuOpSound.png");
    music->setName("pause_music_toggle");
    music->setPosition(at.x + rw, at.y);
    music->addToggleListener([this](engine::ToggleButton*, int index) {
        if (handlers_.onMusic) {
            handlers_.onMusic(index == 1);
        }
    });
    music_ = music.get();
    layer.addChild(std::move(music), style.windowButtonsDepth);

    // The corner controls are drawn smaller than a finger on the phone; in the middle of a
    // round a child must not miss the pause.
    const float finger = MinimumTouchTarget();
    // The casts give the braced list one element type; toggles and pictures are different classes.
    for (engine::Widget* control :
         {static_cast<engine::Widget*>(pause_), static_cast<engine::Widget*>(back_),
          static_cast<engine::Widget*>(replay_), static_cast<engine::Widget*>(music_)}) {
        control->setMinimumTouchSize(engine::Size(finger, finger));
    }
    setControlsVisible(false);
    setWindowVisible(false);
}

void GamePauseMenu::setControlsVisible(bool visible) {
    show(pause_, visible);
    show(back_, visible);
}

void GamePauseMenu::setWindowVisible(bool visible) {
    show(shade_, visible);
    show(panel_, visible);
    show(replay_, visible);
    show(music_, visible);
}

void GamePauseMenu::resetPauseToggle() {
    if (pause_) {
        pause_->setSelectedIndex(0);
    }
}

// The panel stands for the whole window, since setWindowVisible() switches its four parts
// together.
bool GamePauseMenu::isWindowVisible() const {
    return panel_ && panel_->isVisible();
}
