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

class CDsLayer;
class SQLData;

namespace engine {
class Label;
class Scene;
}  // namespace engine

// The mole game: against a 30-second clock, the title shows a word with one or two letters
// hidden and its meaning beside it, the word is spoken, and three or four moles rise with
// letters; whacking the one with the hidden letters scores 10. After a whack, or 3.5 s
// without one, the moles sink and the next word comes. The game ends with the clock or the
// words; stars by score (80, 60, 40) in the result window.
//
// Only letters are hidden: hyphens, underscores, apostrophes, digits and spaces stay in the
// title as they are, and a word without the letters to hide (no letter at all, or no two
// letters side by side for a two-letter gap) hides fewer or is passed over. An empty unit
// ends at once with the result window.
class DadsGameScene : public engine::Node {
  public:
    static constexpr int kSeconds = 30;
    static constexpr float kEndWaitSeconds = 0.5f;

    static std::shared_ptr<engine::Scene> createScene();
    // No layout: the game builds its screen in code.
    static const ScreenTable& screenTable();
    static std::shared_ptr<DadsGameScene> create();
    static DadsGameScene* fromScene(engine::Scene& scene);

    bool init() override;
    void onEnterTransitionDidFinish() override;

    // --- the game -------------------------------------------------------------------------
    void GameDataInit();
    void GetAllGameData();
    void SetWordListGameData();
    void GameBeginAction();
    void StopGoMove();
    // False when the word has no letters to hide.
    bool SetGameTitle();
    void SetEnNum();
    void SetMouseUpMun();
    void RenderDs();
    void DsUpAndDown(float dt);
    void GameTime(float dt);
    void ShowGameEnd();
    void GameEndWait(float dt);
    void GameEndVisible(bool visible);
    int GetStarLv() const;

    // --- buttons ----------------------------------------------------------------------------
    void OnDadsGameRe();
    void OnDadsGameNext();
    void OnDadsGameBack();
    void OnDadsGameShare();
    void DsdsPauseCallback(bool paused);
    void DsdsMenuSoundCb(bool musicOff);
    void DsdsMenuVisible(bool visible);
    void SetDsTouch(bool enabled);
    void PauseDsAction();
    void ResumeDsAction();
    void LoadKeyReturnEvent(int keyCode);
    void UpdateShare(float dt);

    // --- display --------------------------------------------------------------------------
    void SetUnitNum();
    void SetTimeNum();
    void SetTitle(const std::string& text);
    void SetJieshi(const std::string& text);
    void SetScore();

    // --- best scores ----------------------------------------------------------------------
    std::string GetGameScoreUserInfo() const;
    int GetAllGameScore() const;
    void SaveGameScore();

    // The title of a word with `count` letters from `position` hidden.
    static std::string HideLetters(const std::string& word, std::size_t position, int count);
    // Where `count` letters in a row may be hidden in `word`.
    static std::vector<std::size_t> HidingPlaces(const std::string& word, int count);
    // The word as the title shows it: its first space, then its first full stop taken out.
    static std::string TitleWord(const std::string& word);

    // --- for tests and the scene tour -----------------------------------------------------
    int origin = 0;
    std::vector<SWord> allWords;
    std::vector<SWord> roundWords;
    std::vector<SWord> spokenWords;
    int wordIndex = 0;
    int timeLeft = kSeconds;
    // The parents' untimed mode: the clock counts the seconds played up, and only the
    // words running out end the game.
    bool untimed = false;
    int secondsPlayed = 0;
    int score = 0;
    int letterCount = 1;
    std::string hiddenLetters;
    int moleCount = 3;
    int rightMole = 0;
    int starLevel = -1;
    std::string backgroundMusic = "ddsgamebg.mp3";

    CDsLayer* getDsLayer() const { return dsLayer_; }
    GamePauseMenu& pauseMenu() { return pause_; }
    GameResultWindow& resultWindow() { return result_; }
    const std::string& titleText() const { return title_; }
    const std::string& meaningText() const { return meaning_; }
    bool isClockRunning() const;

  private:
    void buildDisplay();
    void restart(bool nextUnit);
    // The next word that can be played from wordIndex on; false when there is none.
    bool showPlayableWord();
    void stopPlaying();

    SQLData* data_ = nullptr;
    GameBestScores scores_{"Dads"};
    bool setUp_ = false;
    bool ended_ = false;
    std::string title_;
    std::string meaning_;
    CDsLayer* dsLayer_ = nullptr;
    engine::Label* unitNumber_ = nullptr;
    engine::Label* clock_ = nullptr;
    engine::Label* titleLabel_ = nullptr;
    engine::Label* meaningLabel_ = nullptr;
    engine::Label* scoreLabel_ = nullptr;
    float halfBand_ = 0;
    GamePauseMenu pause_;
    GameResultWindow result_;
};
