#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/ui/ScreenTable.h"
#include "data/SWord.h"
#include "engine/core/Node.h"
#include "scenes/games/GameBestScores.h"
#include "scenes/games/GamePauseMenu.h"
#include "scenes/games/GameResultWindow.h"

class CBallonLayer;
class SQLData;

namespace engine {
class Label;
class Scene;
class Sprite;
}  // namespace engine

// The balloon game: the bar at the bottom shows a word's Chinese meaning, balloons with
// English words rise, and the child pops the one that carries the word. A right pop scores
// more the lower the balloon still was; a wrong pop or the right balloon escaping costs one
// of five hearts. One round per word of the unit; at the end a result window with stars,
// this game's score and the volume's best scores.
//
// Units of fewer than six words: the other balloons' words come from the unit's own words
// first and then from the volume's other units (the next units first), so every round still
// shows five balloons; only when the whole volume has fewer words than that does a round
// show fewer balloons. An empty unit has no rounds: the game ends at once with the result
// window, no title and no stars.
class GameScene : public engine::Node {
  public:
    static constexpr int kHearts = 5;
    static constexpr float kRiseSeconds = 8;
    static constexpr float kEndWaitSeconds = 1;

    static std::shared_ptr<engine::Scene> createScene();
    // No layout: the game builds its screen in code.
    static const ScreenTable& screenTable();
    static std::shared_ptr<GameScene> create();
    // The game on the scene, or null.
    static GameScene* fromScene(engine::Scene& scene);

    bool init() override;
    void onEnterTransitionDidFinish() override;

    // --- the game -------------------------------------------------------------------------
    void GameDataInit();
    void GetAllGameData();
    void SetWordListGameData();
    void GetNextWordToData();
    void SetChsWordListGameData();
    void GameBeginAction();
    void GamePlayInit();
    void GamePlaying(float dt);
    void GameUpdateBallon();
    void GameUpdateText();
    void ShowMissBallon();
    void ShowGameEnd();
    void GameEndWait(float dt);
    void InitGameSceneBackground();
    void GameMusicInfo();

    // --- buttons ----------------------------------------------------------------------------
    void OnGameRe();
    void OnGameNext();
    void OnGameBack();
    void OnGameShare();
    void PauseCallback(bool paused);
    void MenuSoundCb(bool musicOff);
    void LoadKeyReturnEvent(int keyCode);
    void UpdateShare(float dt);

    // --- display --------------------------------------------------------------------------
    void SetTitleBottomText(const std::string& text);
    void SetUserHeartNum(int n);
    void SetGameRound(int n);
    void SetGameUnit();
    void SetNewScore();
    void SetGameBallonNum(int n);
    void SetGameSpeed(float seconds);
    void SetBallonMove(bool moving);
    void SetBallonTouch(bool enabled);
    void MenuVisible(bool visible);
    void GameEndVisible(bool visible);
    int GetStarLv() const;

    // --- best scores ----------------------------------------------------------------------
    std::string GetGameScoreUserInfo() const;
    std::string GetGameScoreUserInfo(int unitIndex) const;
    int GetSingleGameScore() const;
    void SaveSingleGameScore();
    int GetAllGameScore() const;
    void SaveGameScore();

    // --- for tests and the scene tour -----------------------------------------------------
    int origin = 0;
    std::vector<SWord> allWords;
    std::vector<SWord> roundWords;
    int round = 0;
    int score = 0;
    int hearts = kHearts;
    // The parents' untimed mode: a balloon that rises out unpopped costs no heart.
    bool untimed = false;
    int starLevel = -1;
    int backgroundNumber = 1;
    std::string backgroundMusic;

    CBallonLayer* getBallonLayer() const { return ballonLayer_; }
    GamePauseMenu& pauseMenu() { return pause_; }
    GameResultWindow& resultWindow() { return result_; }
    bool isPlaying() const;
    // The asked word of the running round.
    const SWord* askedWord() const;
    // A balloon of the round was hit: the study hub hears the asked word's answer.
    void recordAnswer(bool right);
    const std::string& titleText() const { return title_; }

  private:
    void buildBar();
    void restart(bool nextUnit);
    // Decoy words beyond the unit's own: the volume's other units, nearest first.
    std::vector<SWord> fillerWords() const;

    SQLData* data_ = nullptr;
    GameBestScores scores_{""};
    bool setUp_ = false;
    bool ended_ = false;
    std::string title_;
    std::vector<SWord> fillers_;
    CBallonLayer* ballonLayer_ = nullptr;
    engine::Sprite* background_ = nullptr;
    engine::Label* unitNumber_ = nullptr;
    engine::Label* roundNumber_ = nullptr;
    engine::Label* largeTitle_ = nullptr;
    engine::Label* smallTitle_ = nullptr;
    engine::Node* hearts_ = nullptr;
    engine::Vec2 titleBox_;
    GamePauseMenu pause_;
    GameResultWindow result_;
};
