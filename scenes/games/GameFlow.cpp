/*
 * Draws the word order and carries out leaving, music switching and share polling for a game,
 * keeping no state of its own between calls.
 */
#include "scenes/games/GameFlow.h"

#include <algorithm>
#include <utility>

#include "engine/core/Director.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/io/AudioPlayer.h"
#include "scenes/games/GameUnitCheckPointScene.h"
#include "share/ShareSdk.h"

namespace {

// The learning scene pushes a game with this origin; the game then pops itself.
constexpr int kFromLearning = 2;

}  // namespace

std::vector<SWord> GameFlow::DrawRounds(const std::vector<SWord>& words) {
    std::vector<SWord> drawn;
    std::vector<SWord> pool = words;
    // Each pass takes exactly one entry out of the pool, since the drawn text at least contains
    // itself, so the result is as long as `words`.
    for (std::size_t n = 0; n < words.size() && !pool.empty(); ++n) {
        SWord word =
            pool[static_cast<std::size_t>(engine::randomInt(0, static_cast<int>(pool.size()) - 1))];
        RemoveSimilar(pool, word.exampleMeaning);
        drawn.push_back(std::move(word));
    }
    return drawn;
}

void GameFlow::RemoveSimilar(std::vector<SWord>& pool, const std::string& exampleMeaning) {
    // The pool's text must lie inside the drawn one: "red" goes after "red apple", not the
    // reverse. An empty text is found in anything.
    auto it = std::find_if(pool.begin(), pool.end(), [&exampleMeaning](const SWord& w) {
        return exampleMeaning.find(w.exampleMeaning) != std::string::npos;
    });
    if (it != pool.end()) {
        pool.erase(it);
    }
}

std::size_t GameFlow::Characters(const std::string& text) {
    std::size_t n = 0;
    for (unsigned char c : text) {
        // UTF-8 continuation bytes look like 10xxxxxx and are skipped: "é" is C3 A9, two bytes,
        // and adds 1.
        if ((c & 0xC0) != 0x80) {
            ++n;
        }
    }
    return n;
}

void GameFlow::Leave(int origin) {
    engine::audio().stopMusic();
    engine::audio().stopAllEffects();
    auto& director = engine::Director::instance();
    if (origin == kFromLearning) {
        director.popScene();
        return;
    }
    // Created before the stack is touched, so a failure leaves the game on screen, though already
    // silent.
    if (auto scene = GameUnitCheckPointScene::createScene()) {
        director.popToRootScene();
        director.replaceScene(std::move(scene));
    }
}

void GameFlow::PollShare() {
    ShareSdk* share = GetShare();
    if (share->getShareState() != 0) {
        share->setShareState(0);
    }
}

void GameFlow::SetMusic(bool off, const std::string& music) {
    if (off) {
        engine::audio().stopMusic();
    } else {
        engine::audio().playMusic(music, true);
    }
}
