#pragma once

#include <memory>
#include <vector>

#include "data/SWord.h"
#include "engine/core/Events.h"
#include "engine/core/Node.h"

class CBallonSprite;
class SQLData;

// The balloons of the balloon game: each round up to five balloons rise in as many columns,
// one carrying the asked word. Popping it books points by its height and sends the others
// flying out; popping another, or letting the right one escape over the top, is marked for
// the game to charge a heart. The game reads and clears the marks once a frame.
class CBallonLayer : public engine::Node {
  public:
    static constexpr int kBallons = 5;
    static constexpr float kFlyOutSeconds = 0.5f;
    static constexpr float kEffectSeconds = 0.6f;

    static std::shared_ptr<CBallonLayer> create();
    bool init() override;

    void InitBallonState();
    void CreateNewBallon();
    void AddBallon(int column);
    bool onTouchBallon(const engine::Touch& touch);
    void BallonBoom(CBallonSprite* ballon);
    void removeBallon(CBallonSprite* ballon);
    void BallonFlyOut();
    void BallonScoreAction(engine::Vec2 point);
    void BallonMissAction(engine::Vec2 point);
    void SetBallonScore(float y);
    // The rising time of one balloon: `base` give or take up to 3 s, shorter twice as often.
    float SetBallonSpeed(float base) const;
    // A long word broken after its 12th byte.
    static std::string ResetBallonText(const std::string& text);
    void SetBallonTouchState();
    bool IsRightBallon() const { return touchedTag == rightIndex; }
    void removeAllBallon();
    // Freezes (false) or resumes (true) every balloon where it stands.
    void setBallonsMoving(bool moving);

    // --- the round's state, read and cleared by the game --------------------------------
    std::vector<std::shared_ptr<CBallonSprite>> ballons;
    std::vector<SWord> ballonWords;
    int ballonNum = 0;
    float riseTime = 8;
    int pendingPoints = 0;
    int rightIndex = -1;
    int touchedTag = -1;
    bool wrongHit = false;
    bool rightHit = false;
    bool escaped = false;
    bool touchEnabled = false;

  private:
    void burst(engine::Vec2 point, const char* picture, float startScale);
    SQLData* data_ = nullptr;
};
