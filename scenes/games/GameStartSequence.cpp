/*
 * Plays the opening of a game as a chain of actions: the ready picture grows, its last action puts
 * up the go picture, and that picture's last action removes it and calls the game's begin. No
 * state is kept outside the two pictures and their actions, and run itself does not wait for
 * begin.
 */
#include "scenes/games/GameStartSequence.h"

#include <memory>
#include <utility>

#include "engine/core/Actions.h"
#include "engine/gfx/Sprite.h"
#include "engine/io/AudioPlayer.h"
#include "scenes/games/GameArt.h"

namespace {

constexpr int kDepth = 20;
constexpr float kReadyStartScale = 0.1f;

}  // namespace

void GameStartSequence::run(engine::Node& layer, const std::string& readyPicture,
                            const std::string& goPicture, std::function<void()> begin) {
    const engine::Size s = GameArt::screen();
    const engine::Vec2 centre{s.width * 0.5f, s.height * 0.5f};
    auto ready = engine::Sprite::create(readyPicture);
    ready->setName("game_ready");
    ready->setPosition(centre);
    ready->setScale(kReadyStartScale);
    // The callbacks hold plain pointers: a shared one, kept by an action that the picture itself
    // owns, would keep the picture alive in a circle.
    engine::Node* readyNode = ready.get();
    engine::Node* parent = &layer;
    layer.addChild(ready, kDepth);
    engine::audio().playEffect("readygo.mp3");
    // The actions live on the pictures, which live on the layer: nothing runs after it.
    readyNode->runAction(engine::Sequence::create(
        engine::ScaleTo::create(kReadySeconds, 1.0f),
        engine::CallFunc::create([readyNode, parent, centre, goPicture, begin = std::move(begin)] {
            auto go = engine::Sprite::create(goPicture);
            go->setName("game_go");
            go->setPosition(centre);
            engine::Node* goNode = go.get();
            parent->addChild(go, kDepth);
            goNode->runAction(engine::Sequence::create(engine::DelayTime::create(kGoSeconds),
                                                       engine::CallFunc::create([goNode, begin] {
                                                           // The picture's end ends this action
                                                           // too: keep what to call first.
                                                           auto then = begin;
                                                           goNode->removeFromParent();
                                                           // An empty begin is allowed; the pictures then just
                                                           // run out.
                                                           if (then) {
                                                               then();
                                                           }
                                                       })));
            // Last, since removing the picture can end the action that holds this callback and its
            // captures, among them parent and begin.
            readyNode->removeFromParent();
        })));
}
