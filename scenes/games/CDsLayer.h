#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Events.h"
#include "engine/core/Node.h"

class CDsSprite;

namespace engine {
class Sprite;
}  // namespace engine

// The meadow of the mole game: twelve holes in four columns of three, the moles of the
// current word with their letters, and the hammer. Whacking a mole shows the hammer, and
// 0.4 s later the verdict: 10 points and a rising "+10" for the right letters, a wrong
// sound otherwise; then the moles sink. Without a whack they sink after 3.5 s. The game
// sees the word is over when `molesDown` is set.
class CDsLayer : public engine::Node {
  public:
    static constexpr int kHoles = 12;
    static constexpr float kRiseSeconds = 0.5f;
    static constexpr float kStandSeconds = 3.5f;
    static constexpr float kVerdictSeconds = 0.4f;
    static constexpr float kAfterVerdictSeconds = 0.6f;
    static constexpr float kHammerSeconds = 1.0f;
    static constexpr int kPointsPerWord = 10;

    static std::shared_ptr<CDsLayer> create();
    bool init() override;

    void Renderforeground();
    void Addforeground(int column, int row);
    engine::Vec2 SetPointforeground(int column, int row, float width) const;
    void RenderHammer();
    // `count` different holes, ascending.
    void SetDsUpId(int count);
    void SetDsAnsewr(int right, int count, int letters, const std::string& text);
    // A wrong answer in place of `text` (one or two letters), in the case of each letter.
    std::string SetRandomStr(const std::string& text, int letters);
    void CreateAllDs();
    void AddDs(int column, int row);
    void removeAllDs();
    // The end of a game: no moles, and no verdict of a whack still to come.
    void stopAll();
    bool onTouchDs(const engine::Touch& touch);
    engine::Vec2 SetHammerPoint() const;
    void HitOver();
    void HitDs(float dt);
    bool CheckHit() const { return hitIndex == rightIndex; }
    void RenderAddScore(engine::Vec2 point);
    void HitErrorWait(float dt);
    void DsRound(float dt);
    void SetDsDown();
    void DsUpOver();
    void DsDownOver();
    void SetDsHitFileAndEnPos(int number);
    void RemoveHammer(float dt);
    // Freezes (true) or resumes the layer's timers, the moles and the hammer.
    void setFrozen(bool frozen);

    // --- the word's state, read by the game -----------------------------------------------
    std::vector<std::shared_ptr<CDsSprite>> moles;
    std::vector<std::string> answers;
    std::string letterPool;
    std::vector<int> upIds;
    bool molesUp = false;
    bool paused = false;
    bool molesDown = false;
    // Untimed play: the moles stand until one is whacked.
    bool standUntilWhacked = false;
    int points = 0;
    int hitIndex = -1;
    int rightIndex = -1;
    engine::Vec2 hitPoint;
    engine::Size hitSize;
    engine::Sprite* hammer = nullptr;
    // Told of each whack's verdict (true: the right mole).
    std::function<void(bool)> onVerdict;

  private:
    void sinkAll();
};
