/*
 * Holds the steps shared by screens that open a map, as static helpers without state of their own.
 * fill paints the page and has to succeed before open adds the loading text, the message box and
 * the login layer; the veil and the music are separate calls, made when a screen needs them.
 */
#include "scenes/learn/MapScreen.h"

#include <memory>
#include <utility>

#include "data/SQLData.h"
#include "engine/core/Director.h"
#include "engine/gfx/LayerColor.h"
#include "engine/io/AudioPlayer.h"
#include "engine/ui/ImageView.h"
#include "scenes/account/LoginLayer.h"

namespace {

constexpr engine::Color4B kBackground{228, 242, 245, 255};
constexpr char kVeilImage[] = "background_transparent.png";
// The veil's picture is a small swatch: this scale covers any screen.
constexpr float kVeilScale = 100;
constexpr int kVeilZOrder = 9;
constexpr char kMusic[] = "Background.mp3";

}  // namespace

bool MapScreen::fill(engine::LayerColor& layer) {
    const engine::Size visible = engine::Director::instance().getVisibleSize();
    return layer.init(kBackground, visible.width, visible.height);
}

bool MapScreen::open(LoginLayer& layer, MessageBox::TouchHandler onClose) {
    if (!fill(layer)) {
        return false;
    }
    layer.CreateLoading(&layer);
    layer.LoadMessageBox(&layer, std::move(onClose));
    // The qualified call runs LoginLayer's own init even when the layer's class overrides it, so
    // an overriding init can call open without calling itself.
    return layer.LoginLayer::init() && layer.messageBoxesComplete();
}

engine::ImageView* MapScreen::addVeil(engine::Node& layer, bool takesTouches) {
    const auto& director = engine::Director::instance();
    const engine::Size visible = director.getVisibleSize();
    const engine::Vec2 origin = director.getVisibleOrigin();
    auto veil = engine::ImageView::create(kVeilImage);
    veil->setName("loading_overlay");
    veil->setPosition(visible.width * 0.5f + origin.x, visible.height * 0.5f + origin.y);
    veil->setScale(kVeilScale);
    veil->setTouchEnabled(takesTouches);
    veil->setVisible(true);
    // Taken before the move empties veil; the caller's pointer owns nothing and lasts only as long
    // as the node does.
    engine::ImageView* raw = veil.get();
    layer.addChild(std::move(veil), kVeilZOrder);
    return raw;
}

void MapScreen::playMusic() {
    if (!engine::audio().isMusicPlaying() && GetSQLData()->musicOn) {
        engine::audio().playMusic(kMusic, true);
    }
}
