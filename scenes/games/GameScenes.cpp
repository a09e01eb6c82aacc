/*
 * Hands the scene registry the game screens and, for the balloon and mole games, named states such
 * as playing, paused, won and lost. A state is reached by real play: the director is stepped
 * through frames of fixed length, and taps go through its event dispatcher to the boxes of
 * balloons, moles or the pause toggle. The words come from the shared word data, so a unit is
 * opened before a scene is created. A short game trims that shared list while it is played and
 * then puts it back.
 */
#include "scenes/games/GameScenes.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "data/SQLData.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneRegistry.h"
#include "engine/ui/ToggleButton.h"
#include "scenes/games/CBallonLayer.h"
#include "scenes/games/CBallonSprite.h"
#include "scenes/games/CDsLayer.h"
#include "scenes/games/CDsSprite.h"
#include "scenes/games/DadsGameScene.h"
#include "scenes/games/GameHome.h"
#include "scenes/games/GameResultWindow.h"
#include "scenes/games/GameScene.h"
#include "scenes/games/GameStartSequence.h"
#include "scenes/games/GameUnitCheckPointScene.h"

namespace {

constexpr float kFrame = 1.0f / 60;

// The states are reached by playing: frames of the running game, and touches where a
// child's finger would go.
void play(float seconds, const std::function<bool()>& until = nullptr) {
    // The condition is tested before each frame, so one that already holds draws nothing; an empty
    // function means the full time is played. play(kFrame) draws exactly one frame: t is 0, then
    // equals kFrame and the loop ends.
    auto& director = engine::Director::instance();
    for (float t = 0; t < seconds; t += kFrame) {
        if (until && until()) {
            return;
        }
        director.drawScene(kFrame);
    }
}

engine::Vec2 CentreOf(const engine::Rect& box) {
    return {box.midX(), box.midY()};
}

void touch(engine::Vec2 at) {
    // Both halves carry the same touch id, so they count as one tap, with no frame drawn in
    // between.
    auto& events = engine::Director::instance().getEventDispatcher();
    events.touchBegan(90, at);
    events.touchEnded(90, at);
}

void openFirstUnit() {
    if (GetSQLData()->currentWords.empty()) {
        GetSQLData()->OpenUnitXue(0);
    }
}

// A game played to its end on the first `words` words of the unit: a whole game in a few
// seconds of play. The unit is whole again afterwards.
constexpr std::size_t kShortUnit = 4;

void onShortUnit(std::size_t words, const std::function<std::shared_ptr<engine::Scene>()>& create,
                 const std::function<void(engine::Scene&)>& playThrough) {
    openFirstUnit();
    SQLData* data = GetSQLData();
    // A copy, because resize destroys the words cut off and the list must be restored after the
    // play.
    const std::vector<SWord> whole = data->currentWords;
    // min keeps a smaller unit as it is: 3 words with a limit of 8 stay 3, where a plain resize to
    // 8 would add five empty words.
    data->currentWords.resize(std::min(words, whole.size()));
    // Created after the cut, so the game starts from the short list; it replaces the scene the
    // state was asked for.
    auto scene = create();
    engine::Director::instance().replaceScene(scene);
    play(kFrame);
    playThrough(*scene);
    data->currentWords = whole;
}

// Pops the right balloon (or a wrong one) of every round until the result window shows.
void playBalloons(GameScene& game, bool right) {
    play(GameStartSequence::kSeconds + 0.2f);
    // The guard ends the loop after 100 rounds even if the result window never shows.
    for (int guard = 0; guard < 100 && !game.resultWindow().isVisible(); ++guard) {
        play(0.3f);
        CBallonLayer* layer = game.getBallonLayer();
        for (const auto& ballon : layer->ballons) {
            // With right set this finds the balloon tagged rightIndex; otherwise the first balloon
            // with another tag is taken.
            if ((ballon->getTag() == layer->rightIndex) == right) {
                const engine::Rect box = ballon->getBoundingBox();
                touch({box.midX(), box.midY()});
                // One tap a round; leaving at once also avoids walking on through a list the tap
                // may have changed.
                break;
            }
        }
        play(GameScene::kEndWaitSeconds + 0.2f,
             [&game] { return game.resultWindow().isVisible(); });
    }
}

void registerBalloonStates(engine::SceneRegistry& registry) {
    registry.add("GameScene", [] {
        openFirstUnit();
        return GameScene::createScene();
    });
    registry.addState("GameScene", "playing",
                      [](engine::Scene&) { play(GameStartSequence::kSeconds + 1.5f); });
    registry.addState("GameScene", "paused", [](engine::Scene& scene) {
        // Past the ready and go pictures (1.8 s), so that the game itself is running when the
        // pause toggle is tapped.
        play(GameStartSequence::kSeconds + 1.5f);
        if (GameScene* game = GameScene::fromScene(scene)) {
            if (auto* toggle = game->pauseMenu().pauseToggle()) {
                const engine::Rect box = toggle->getWorldBoundingBox();
                touch({box.midX(), box.midY()});
            }
        }
    });
    registry.addState("GameScene", "won", [](engine::Scene&) {
        onShortUnit(
            kShortUnit, [] { return GameScene::createScene(); },
            [](engine::Scene& scene) {
                if (GameScene* game = GameScene::fromScene(scene)) {
                    playBalloons(*game, true);
                }
            });
    });
    registry.addState("GameScene", "lost", [](engine::Scene& scene) {
        if (GameScene* game = GameScene::fromScene(scene)) {
            playBalloons(*game, false);
        }
    });
}

// Whacks the right mole (or a wrong one) of every word until the result window shows.
void playMoles(DadsGameScene& game, bool right) {
    play(GameStartSequence::kSeconds + 0.2f);
    for (int guard = 0; guard < 100 && !game.resultWindow().isVisible(); ++guard) {
        CDsLayer* layer = game.getDsLayer();
        // Waits for the moles to be up before aiming, at most half a second longer than the rise
        // takes; the result window ends the wait too.
        play(CDsLayer::kRiseSeconds + 0.5f,
             [layer, &game] { return layer->molesUp || game.resultWindow().isVisible(); });
        const int count = static_cast<int>(layer->moles.size());
        if (count > 0) {
            // The wrong mole is the next one round the row: with 5 moles and rightIndex 4, (4 + 1)
            // % 5 gives 0. The count test above keeps the modulo from dividing by zero.
            const int index = right ? layer->rightIndex : (layer->rightIndex + 1) % count;
            touch(CentreOf(layer->moles[static_cast<std::size_t>(index)]->getBoundingBox()));
        }
        play(1.2f, [&game] { return game.resultWindow().isVisible(); });
    }
}

void registerMoleStates(engine::SceneRegistry& registry) {
    registry.add("DadsGameScene", [] {
        openFirstUnit();
        return DadsGameScene::createScene();
    });
    registry.addState("DadsGameScene", "playing",
                      [](engine::Scene&) { play(GameStartSequence::kSeconds + 1.2f); });
    registry.addState("DadsGameScene", "paused", [](engine::Scene& scene) {
        play(GameStartSequence::kSeconds + 1.2f);
        if (DadsGameScene* game = DadsGameScene::fromScene(scene)) {
            if (auto* toggle = game->pauseMenu().pauseToggle()) {
                touch(CentreOf(toggle->getWorldBoundingBox()));
            }
        }
    });
    // Eight right whacks give three stars.
    registry.addState("DadsGameScene", "won", [](engine::Scene&) {
        onShortUnit(
            8, [] { return DadsGameScene::createScene(); },
            [](engine::Scene& scene) {
                if (DadsGameScene* game = DadsGameScene::fromScene(scene)) {
                    playMoles(*game, true);
                }
            });
    });
    registry.addState("DadsGameScene", "lost", [](engine::Scene&) {
        onShortUnit(
            kShortUnit, [] { return DadsGameScene::createScene(); },
            [](engine::Scene& scene) {
                if (DadsGameScene* game = DadsGameScene::fromScene(scene)) {
                    playMoles(*game, false);
                }
            });
    });
}

}  // namespace

void RegisterGameScenes() {
    auto& registry = engine::SceneRegistry::instance();
    registry.add("GameHome", [] { return GameHome::createScene(); });
    registry.add("GameUnitCheckPointScene", [] { return GameUnitCheckPointScene::createScene(); });
    registerBalloonStates(registry);
    registerMoleStates(registry);
}
