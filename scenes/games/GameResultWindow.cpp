/*
 * Lays out the end-of-game window once and afterwards only switches visibility and texts. build()
 * creates lit and unlit versions of the stars and the next button at the same places, so show()
 * picks one of each pair instead of swapping pictures. Parts that appear on each showing sit in
 * parts_; those that depend on the result have pointers of their own. The layer owns the nodes,
 * and build() has to run before show() has anything to display.
 */
#include "scenes/games/GameResultWindow.h"

#include <utility>

#include "engine/gfx/Label.h"
#include "engine/gfx/Sprite.h"
#include "engine/ui/ImageView.h"
#include "scenes/games/GameArt.h"

namespace {

constexpr float kStarSpread = 1.3f;
constexpr float kSideStarScale = 0.8f;
constexpr float kSideStarRotation = 100;
constexpr float kTitleWidthShare = 0.9f;

// Some pointers stay null by design: the titles when the style has none, and the share button when
// there is no sharing.
void setShown(engine::Node* node, bool visible) {
    if (node) {
        node->setVisible(visible);
    }
}

}  // namespace

// Hides the node before the layer gets it, so nothing flashes up while building. The depth comes
// from style_, which build() must therefore set first.
void GameResultWindow::add(engine::Node& layer, std::shared_ptr<engine::Node> node) {
    node->setVisible(false);
    layer.addChild(std::move(node), style_.depth);
}

void GameResultWindow::build(engine::Node& layer, const Style& style, bool withShare,
                             Handlers handlers) {
    style_ = style;
    handlers_ = std::move(handlers);
    const engine::Size s = GameArt::screen();
    const bool pad = GameArt::isPad();
    const float cx = s.width * 0.5f;
    const float cy = s.height * 0.5f;
    const std::string& dir = style.folder;

    auto shade = GameArt::screenShade(dir + "MenuBan.png");
    shade->setName("result_shade");
    parts_[0] = shade.get();
    add(layer, shade);

    auto panel = engine::Sprite::create(dir + "GameEndBg.png");
    panel->setName("result_panel");
    panel->setPosition(cx, cy);
    panel->setScale(style.panelScale);
    const engine::Size panelSize = panel->getContentSize();
    parts_[1] = panel.get();
    add(layer, panel);

    // Stars: the middle one upright, the side ones smaller and tilted.
    for (int lit = 0; lit < 2; ++lit) {
        const std::string file = dir + (lit ? "starOn.png" : "starOff.png");
        // The middle star doubles as the ruler for its row. With a width of 100 and a centre of
        // 500 the side stars stand at 370 and 630.
        auto middle = engine::Sprite::create(file);
        const float sw = middle->getContentSize().width;
        const engine::Vec2 at{cx, cy + panelSize.height / 4};
        const engine::Vec2 places[3] = {
            {at.x - sw * kStarSpread, at.y}, at, {at.x + sw * kStarSpread, at.y}};
        for (int k = 0; k < 3; ++k) {
            auto star = k == 1 ? middle : engine::Sprite::create(file);
            star->setPosition(places[k]);
            if (k != 1) {
                star->setScale(kSideStarScale);
                star->setRotation(kSideStarRotation);
            }
            star->setName("result_star_" + std::to_string(k + 1) + (lit ? "_on" : "_off"));
            (lit ? starsOn_ : starsOff_)[k] = star.get();
            add(layer, star);
        }
    }

    if (style.titles) {
        for (int win = 0; win < 2; ++win) {
            auto title = engine::Sprite::create(dir + (win ? "win.png" : "lose.png"));
            title->setName(win ? "result_win_title" : "result_lose_title");
            const engine::Size ts = title->getContentSize();
            title->setPosition(cx, cy + panelSize.height / 2 - ts.height / 2);
            // Scales the title to nine tenths of the panel's width: a 300 wide title on a 600 wide
            // panel gets 1.8 and becomes 540 wide. The check avoids dividing by zero when the
            // picture has no size.
            if (ts.width > 0) {
                title->setScale(panelSize.width / ts.width * kTitleWidthShare);
            }
            (win ? winTitle_ : loseTitle_) = title.get();
            add(layer, title);
        }
    }

    const float captionOffset = pad ? 60.0f : 30.0f;
    const int cellW = pad ? 60 : 45;
    const int cellH = pad ? 80 : 60;
    // Both values are seven cell widths, 7 x 60 and 7 x 45, so they change along with the cells.
    const float box = pad ? 420.0f : 315.0f;
    for (int k = 0; k < 2; ++k) {
        auto caption =
            engine::Sprite::create(dir + (k == 0 ? "GameEndScore.png" : "GameEndAllScore.png"));
        caption->setName(k == 0 ? "result_score_caption" : "result_total_caption");
        const float y = cy + (k == 0 ? captionOffset : -captionOffset);
        // Shifted left by half its width, so captions of different lengths end on the same centre
        // line, with the numbers to the right.
        caption->setPosition(cx - caption->getContentSize().width / 2, y);
        parts_[2 + k] = caption.get();
        add(layer, caption);
        auto number = GameArt::digits(style.digitsFile, cellW, cellH, {cx + panelSize.width / 4, y},
                                      box, false);
        number->setName(k == 0 ? "result_score" : "result_total");
        (k == 0 ? score_ : total_) = number.get();
        add(layer, number);
    }

    auto replay = GameArt::touchPicture(dir + "MenuBtn_Re.png", "result_replay", [this] {
        if (handlers_.onReplay) {
            handlers_.onReplay();
        }
    });
    const engine::Size rs = replay->getContentSize();
    // The whole button row shares this height. With a panel 400 high, a button 80 high and a lift
    // of 0.5 it lies 160 below the centre.
    const float y = cy - panelSize.height / 2 + rs.height * style.replayLift;
    auto back = GameArt::touchPicture(dir + "MenuBtn_Back.png", "result_back", [this] {
        if (handlers_.onBack) {
            handlers_.onBack();
        }
    });
    auto nextOn = GameArt::touchPicture(dir + "MenuBtn_NextOn.png", "result_next", [this] {
        if (handlers_.onNext) {
            handlers_.onNext();
        }
    });
    // The unlit next button only shows that there is no next unit.
    auto nextOff = engine::ImageView::create(dir + "MenuBtn_NextOff.png");
    nextOff->setName("result_next_off");
    const float nw = nextOn->getContentSize().width;
    float replayX = cx;
    // Four buttons leave no middle one, so the row is split around the centre with gaps of 20. For
    // buttons 100 wide and a centre of 500 they stand at 320, 440, 560 and 680; without sharing
    // the three stand at 350, 500 and 650.
    if (withShare) {
        replayX = cx - 10 - rs.width / 2;
        back->setPosition(replayX - (rs.width + 20), y);
        const float nextX = cx + 10 + nw / 2;
        nextOn->setPosition(nextX, y);
        nextOff->setPosition(nextX, y);
        auto share = GameArt::touchPicture(dir + "MenuBtn_Share.png", "result_share", [this] {
            if (handlers_.onShare) {
                handlers_.onShare();
            }
        });
        share->setPosition(nextX + (share->getContentSize().width + 20), y);
        parts_[6] = share.get();
        add(layer, share);
    } else {
        back->setPosition(replayX - 1.5f * rs.width, y);
        nextOn->setPosition(replayX + 1.5f * rs.width, y);
        nextOff->setPosition(replayX + 1.5f * rs.width, y);
    }
    replay->setPosition(replayX, y);
    parts_[4] = replay.get();
    parts_[5] = back.get();
    nextOn_ = nextOn.get();
    nextOff_ = nextOff.get();
    add(layer, replay);
    add(layer, back);
    add(layer, nextOn);
    add(layer, nextOff);
}

void GameResultWindow::show(Title title, int stars, int score, int total, bool nextOpen) {
    visible_ = true;
    for (engine::Node* part : parts_) {
        setShown(part, true);
    }
    // Without titles the stored value is None as well, so shownTitle() reports what is on screen
    // and not what was asked for.
    title_ = style_.titles ? title : Title::None;
    setShown(winTitle_, title_ == Title::Win);
    setShown(loseTitle_, title_ == Title::Lose);
    // Out-of-range counts are pulled into 0 to 3, so -1 lights none and 5 lights three.
    litStars_ = stars < 0 ? 0 : (stars > 3 ? 3 : stars);
    for (int k = 0; k < 3; ++k) {
        // Left from one star on, middle from two, right at three.
        const int needed = k == 0 ? 1 : (k == 1 ? 2 : 3);
        // Both versions are set each time, so a second show() needs no hide() in between. Two
        // stars give left and middle lit and the right one unlit.
        setShown(starsOn_[k], litStars_ >= needed);
        setShown(starsOff_[k], litStars_ < needed);
    }
    if (score_) {
        score_->setString(std::to_string(score));
        score_->setVisible(true);
    }
    if (total_) {
        total_->setString(std::to_string(total));
        total_->setVisible(true);
    }
    setShown(nextOn_, nextOpen);
    setShown(nextOff_, !nextOpen);
}

// Hides the parts in parts_ and the result-dependent ones alike, whichever of them were showing.
// litStars_ and title_ keep the values of the last showing.
void GameResultWindow::hide() {
    visible_ = false;
    for (engine::Node* part : parts_) {
        setShown(part, false);
    }
    for (engine::Node* node :
         {static_cast<engine::Node*>(winTitle_), static_cast<engine::Node*>(loseTitle_),
          static_cast<engine::Node*>(nextOn_), static_cast<engine::Node*>(nextOff_),
          static_cast<engine::Node*>(score_), static_cast<engine::Node*>(total_)}) {
        setShown(node, false);
    }
    for (int k = 0; k < 3; ++k) {
        setShown(starsOn_[k], false);
        setShown(starsOff_[k], false);
    }
}

bool GameResultWindow::isVisible() const {
    return visible_;
}
