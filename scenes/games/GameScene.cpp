/*
 * Runs the balloon game: a meaning stands in the bottom bar and the player has to hit the balloon
 * of the matching word. The parts are built once, when the entry transition has finished; then the
 * start sequence leads to GamePlayInit, which schedules GamePlaying. That poll reads the hit and
 * escape flags of the balloon layer, counts hearts and score, and starts the next round once the
 * balloons are gone. Out of hearts or rounds, ShowGameEnd stops the poll and the result window
 * follows after a wait. restart() leads back to the start sequence with fresh data, for the same
 * unit or the next.
 */
#include "scenes/games/GameScene.h"

#include <algorithm>
#include <cmath>

#include "data/FamilySettings.h"
#include "data/SQLData.h"
#include "data/StudyEvents.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Events.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/gfx/Label.h"
#include "engine/gfx/ParticleSystem.h"
#include "engine/gfx/Sprite.h"
#include "engine/io/AudioPlayer.h"
#include "engine/ui/ToggleButton.h"
#include "scenes/ParentalGate.h"
#include "scenes/SceneHolding.h"
#include "scenes/SessionTime.h"
#include "scenes/games/CBallonLayer.h"
#include "scenes/games/GameArt.h"
#include "scenes/games/GameFlow.h"
#include "scenes/games/GameStartSequence.h"
#include "share/ShareSdk.h"

namespace {

constexpr char kFont[] = "MSYH.ttf";
constexpr char kPlayingKey[] = "GameScene::GamePlaying";
constexpr char kEndKey[] = "GameScene::GameEndWait";
constexpr char kShareKey[] = "GameScene::UpdateShare";
constexpr char kDigits[] = "Game/showscorenumber.png";
constexpr int kLargeTitleChars = 11;
constexpr std::size_t kMaxMeaningBytes = 127;
constexpr int kMaxHearts = 29;
constexpr float kMissSeconds = 0.6f;
constexpr int kBarDepth = 1;
constexpr int kEffectDepth = 4;
constexpr float kSmallTitleSize = 45;
constexpr float kSmallestTitleSize = 30;
// The height a wrapped meaning may take in the title box.
constexpr float kTitleRoom = 150;

// Cuts to at most the given number of bytes without splitting a character. UTF-8 continuation
// bytes have the form 10xxxxxx, so the cut steps back until it stands on a first byte. With
// three-byte characters and a limit of 127 it moves from 127 to 126 and keeps 42 whole characters.
std::string utf8Prefix(const std::string& text, std::size_t bytes) {
    if (text.size() <= bytes) {
        return text;
    }
    std::size_t at = bytes;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) {
        --at;
    }
    return text.substr(0, at);
}

}  // namespace

// Has no entries, since this scene makes its nodes in code.
const ScreenTable& GameScene::screenTable() {
    static const ScreenTable table("GameScene", {});
    return table;
}

std::shared_ptr<engine::Scene> GameScene::createScene() {
    return sceneHolding(create());
}

std::shared_ptr<GameScene> GameScene::create() {
    return engine::makeNode<GameScene>();
}

GameScene* GameScene::fromScene(engine::Scene& scene) {
    return layerHeld<GameScene>(scene);
}

// Does only what must be there during the transition: the data, the back key and a background. The
// rest waits for onEnterTransitionDidFinish().
bool GameScene::init() {
    data_ = GetSQLData();
    const engine::Size s = GameArt::screen();
    setContentSize(s);
    engine::KeyboardListener keys;
    keys.onKeyReleased = [this](int keyCode) { LoadKeyReturnEvent(keyCode); };
    engine::Director::instance().getEventDispatcher().addKeyboardListener(this, keys);
    backgroundNumber = 1;
    auto background = engine::Sprite::create("Game/bg1.png");
    background->setName("game_background");
    background->setPosition(s.width * 0.5f, s.height * 0.5f);
    background_ = background.get();
    addChild(std::move(background), 0);
    InitGameSceneBackground();
    return true;
}

void GameScene::InitGameSceneBackground() {
    engine::audio().stopAllEffects();
    engine::audio().stopMusic();
    // One number picks picture and music together, so 2 gives bg2.png with gamebg2.mp3.
    // OnGameShare() passes the same number on.
    backgroundNumber = engine::randomInt(1, 3);
    if (background_) {
        background_->setTexture("Game/bg" + std::to_string(backgroundNumber) + ".png");
    }
    backgroundMusic = "gamebg" + std::to_string(backgroundNumber) + ".mp3";
}

void GameScene::onEnterTransitionDidFinish() {
    engine::Node::onEnterTransitionDidFinish();
    // The scene can be entered again, for example after another scene was pushed over it; building
    // twice would double the nodes and reset the running game.
    if (setUp_) {
        return;
    }
    setUp_ = true;
    // Comes first, because the data, round and restart steps use ballonLayer_ without a null
    // check.
    auto layer = CBallonLayer::create();
    ballonLayer_ = layer.get();
    addChild(std::move(layer), 0);
    buildBar();

    GamePauseMenu::Style pauseStyle;
    pauseStyle.folder = "Game/";
    GamePauseMenu::Handlers pauseHandlers;
    pauseHandlers.onPause = [this](bool paused) { PauseCallback(paused); };
    pauseHandlers.onBack = [this] {
        engine::audio().playEffect("Button.mp3");
        OnGameBack();
    };
    pauseHandlers.onReplay = [this] {
        engine::audio().playEffect("Button.mp3");
        OnGameRe();
    };
    pauseHandlers.onMusic = [this](bool off) { MenuSoundCb(off); };
    pause_.build(*this, pauseStyle, std::move(pauseHandlers));

    // Preloads the track that init() has already chosen through InitGameSceneBackground().
    GameMusicInfo();
    // Needs buildBar() to have run, since it fills in the unit, round and heart displays made
    // there.
    GameDataInit();

    GameResultWindow::Style resultStyle;
    resultStyle.folder = "Game/";
    resultStyle.digitsFile = kDigits;
    resultStyle.panelScale = 0.9f;
    resultStyle.replayLift = 0.5f;
    resultStyle.titles = true;
    resultStyle.depth = 2;
    GameResultWindow::Handlers resultHandlers;
    // Wraps a member function so that each result button plays the click before its step. Both
    // values are captured by copy, as the lambda's parameters are gone when the button is pressed.
    auto click = [](void (GameScene::*step)(), GameScene* self) {
        return [step, self] {
            engine::audio().playEffect("button.mp3");
            (self->*step)();
        };
    };
    resultHandlers.onBack = click(&GameScene::OnGameBack, this);
    resultHandlers.onReplay = click(&GameScene::OnGameRe, this);
    resultHandlers.onNext = click(&GameScene::OnGameNext, this);
    resultHandlers.onShare = click(&GameScene::OnGameShare, this);
    // Whether the sharing client is installed is asked once, here; the button row keeps that
    // layout for the life of the scene.
    result_.build(*this, resultStyle, GetShare()->isClientInstalled(), std::move(resultHandlers));
    GameEndVisible(false);

    GameBeginAction();
    // Has its own key, so the ends and restarts of a game do not stop this poll.
    schedule([this](float dt) { UpdateShare(dt); }, 1.0f, kShareKey);
}

void GameScene::buildBar() {
    const engine::Size s = GameArt::screen();
    const bool pad = GameArt::isPad();

    auto badge = engine::Sprite::create("Game/Unit.png");
    const engine::Size bs = badge->getContentSize();
    badge->setPosition(s.width * 0.5f, s.height - bs.height);
    const float badgeY = badge->getPositionY();
    addChild(std::move(badge), 0);
    auto unit = GameArt::digits(kDigits, pad ? 60 : 45, pad ? 80 : 60,
                                {s.width * 0.5f + bs.width / 2 + (pad ? 120.0f : 90.0f), badgeY},
                                pad ? 420.0f : 315.0f, false);
    unit->setName("game_unit_number");
    unitNumber_ = unit.get();
    addChild(std::move(unit), 0);

    auto bar = engine::Sprite::create("Game/TitleBottom.png");
    const engine::Size bar0 = bar->getContentSize();
    bar->setPosition(s.width * 0.5f, bar0.height / 2);
    // Stretches the bar across the screen: a 500 wide picture on a 2000 wide screen gets a factor
    // of 4. The check avoids dividing by zero when the picture has no size.
    if (bar0.width > 0) {
        bar->setScaleX(s.width / bar0.width);
    }
    addChild(std::move(bar), kBarDepth);

    auto box = engine::Sprite::create("Game/TitleBottomEdit.png");
    const engine::Size boxSize = box->getContentSize();
    // Kept as a member, because both title labels take this point and the row of hearts takes its
    // height.
    titleBox_ = {s.width * 0.5f + s.width / 3, bar0.height / 2};
    box->setPosition(titleBox_);
    addChild(std::move(box), kBarDepth);

    auto roundBadge = engine::Sprite::create("Game/Round.png");
    const engine::Size rs = roundBadge->getContentSize();
    roundBadge->setPosition(rs.width / 2 + 40, bar0.height / 2);
    addChild(std::move(roundBadge), kBarDepth);
    auto roundNumber = GameArt::digits(kDigits, pad ? 60 : 45, pad ? 80 : 60,
                                       {rs.width + (pad ? 300.0f : 225.0f), bar0.height / 2},
                                       pad ? 420.0f : 315.0f, false);
    roundNumber->setName("game_round_number");
    roundNumber_ = roundNumber.get();
    addChild(std::move(roundNumber), kBarDepth);

    auto large = engine::Label::createWithTTF("", kFont, pad ? 60.0f : 50.0f);
    large->setTextColor({0, 0, 0, 255});
    large->setName("game_title_large");
    large->setPosition(titleBox_);
    large->setVisible(false);
    largeTitle_ = large.get();
    addChild(std::move(large), kBarDepth);
    // Wraps 20 short of the box's width. The height is left at 0 so that it follows the text, and
    // SetTitleBottomText() measures it to choose the font size.
    auto small = engine::Label::createWithTTF("", kFont, kSmallTitleSize, {boxSize.width - 20, 0},
                                              engine::TextHAlignment::Center);
    small->setTextColor({0, 0, 0, 255});
    small->setName("game_title_small");
    small->setPosition(titleBox_);
    small->setVisible(false);
    smallTitle_ = small.get();
    addChild(std::move(small), kBarDepth);

    // A parent of their own lets SetUserHeartNum() clear the hearts without touching other nodes
    // of the bar.
    auto hearts = engine::Node::create();
    hearts->setName("game_hearts");
    hearts_ = hearts.get();
    addChild(std::move(hearts), kBarDepth);
}

void GameScene::GameMusicInfo() {
    auto& audio = engine::audio();
    audio.preloadMusic(backgroundMusic);
    for (const char* effect : {"button.mp3", "boom.mp3", "miss.mp3", "win.mp3", "lose.mp3"}) {
        audio.preloadEffect(effect);
    }
}

// Prepares a whole game and serves both the first start and restart(). The words have to be loaded
// first, because the round counter starts at the number of drawn rounds. That is one above the
// first round played, since GamePlaying() counts down before it asks.
void GameScene::GameDataInit() {
    GetAllGameData();
    SetGameUnit();
    SetUserHeartNum(kHearts);
    SetGameRound(static_cast<int>(roundWords.size()));
    score = 0;
    starLevel = -1;
    ended_ = false;
    untimed = FamilySettings().untimed();
}

// The order matters: the rounds are drawn while allWords holds just the unit's own words. Were the
// fillers added first, words of other units could be asked.
void GameScene::GetAllGameData() {
    allWords.clear();
    for (int i = 0; i < static_cast<int>(data_->currentWords.size()); ++i) {
        allWords.push_back(data_->getWordData(i));
    }
    SetWordListGameData();
    GetNextWordToData();
}

void GameScene::SetWordListGameData() {
    roundWords = GameFlow::DrawRounds(allWords);
}

// Collects words of the same volume's other units that are not in allWords, without repeats. It
// begins with the unit after the current one and wraps round: from index 2 of five units it visits
// 3, 4, 0 and 1. With one unit or none the loop does not run.
std::vector<SWord> GameScene::fillerWords() const {
    const auto& units = data_->isUpBook ? data_->upUnits : data_->downUnits;
    std::vector<SWord> found;
    const int count = static_cast<int>(units.size());
    for (int k = 1; k < count; ++k) {
        const int unit = (data_->currentUnitIndex + k) % count;
        for (const SWord& word : units[static_cast<std::size_t>(unit)]) {
            const auto same = [&word](const SWord& w) { return w.word == word.word; };
            if (std::none_of(allWords.begin(), allWords.end(), same) &&
                std::none_of(found.begin(), found.end(), same)) {
                found.push_back(word);
            }
        }
    }
    return found;
}

// Tops a small unit up to one word more than the number of balloons. The added words are also kept
// in fillers_, from which decoys are drawn when the round words run out. An empty unit stays
// empty, and such a game ends without a round.
void GameScene::GetNextWordToData() {
    fillers_.clear();
    const std::size_t wanted = CBallonLayer::kBallons + 1;
    if (allWords.empty() || allWords.size() >= wanted) {
        return;
    }
    for (const SWord& word : fillerWords()) {
        if (allWords.size() >= wanted) {
            break;
        }
        allWords.push_back(word);
        fillers_.push_back(word);
    }
}

// Turns the falling round counter into a rising index. With 10 words round 9 asks index 0 and
// round 0 asks index 9. Before the first round (10) and after the last (-1) the index falls
// outside the list and the result is null, which callers must check.
const SWord* GameScene::askedWord() const {
    const int n = static_cast<int>(roundWords.size());
    const int index = n - 1 - round;
    if (index < 0 || index >= n) {
        return nullptr;
    }
    return &roundWords[static_cast<std::size_t>(index)];
}

// Chooses the words on the balloons: the asked one and decoys with other meanings. Decoys come
// from the round words first and from the fillers only when that pool is empty.
void GameScene::SetChsWordListGameData() {
    CBallonLayer& layer = *ballonLayer_;
    layer.ballonWords.clear();
    const SWord* asked = askedWord();
    if (!asked) {
        layer.ballonNum = 0;
        return;
    }
    std::vector<SWord> pool = roundWords;
    // Works on a copy, so roundWords keeps its order and askedWord() stays right. Removing the
    // asked meaning keeps a second fitting answer out of the pool.
    GameFlow::RemoveSimilar(pool, asked->exampleMeaning);
    std::vector<SWord> spare = fillers_;
    std::vector<SWord> decoys;
    while (static_cast<int>(decoys.size()) < CBallonLayer::kBallons - 1) {
        // Chosen anew on each pass, so the drawing can change over to the fillers halfway. Each
        // pass adds a decoy or breaks off, which ends the loop.
        std::vector<SWord>& from = pool.empty() ? spare : pool;
        if (from.empty()) {
            break;
        }
        const SWord drawn =
            from[static_cast<std::size_t>(engine::randomInt(0, static_cast<int>(from.size()) - 1))];
        decoys.push_back(drawn);
        if (&from == &pool) {
            GameFlow::RemoveSimilar(pool, drawn.exampleMeaning);
        } else {
            GameFlow::RemoveSimilar(spare, drawn.exampleMeaning);
        }
    }
    const int count = static_cast<int>(decoys.size()) + 1;
    // Drawn from the final count, so the asked word can also land behind the last decoy: with
    // three decoys the index runs from 0 to 3, and inserting at 3 appends.
    layer.rightIndex = engine::randomInt(0, count - 1);
    layer.ballonWords = decoys;
    layer.ballonWords.insert(layer.ballonWords.begin() + layer.rightIndex, *asked);
    // May be lower than kBallons when there were too few decoys; this replaces the number set by
    // SetGameBallonNum().
    layer.ballonNum = count;
}

void GameScene::GameBeginAction() {
    GameStartSequence::run(*this, "Game/ready.png", "Game/go.png", [this] { GamePlayInit(); });
}

// Runs when the start sequence is over. The pause controls appear only now, so the game cannot be
// paused during the sequence.
void GameScene::GamePlayInit() {
    pause_.setControlsVisible(true);
    engine::audio().playMusic(backgroundMusic, true);
    SetGameSpeed(kRiseSeconds);
    schedule([this](float dt) { GamePlaying(dt); }, 0, kPlayingKey);
}

// The scheduled poll is itself the state, so no separate flag has to be kept in step. It is false
// during the start sequence and after ShowGameEnd().
bool GameScene::isPlaying() const {
    return isScheduled(kPlayingKey);
}

// One step of the game. It handles the layer's flags in a fixed order, escape, right hit, wrong
// hit, and moves to the next round only when no balloon is left.
void GameScene::GamePlaying(float /*dt*/) {
    CBallonLayer& layer = *ballonLayer_;
    // In untimed play an escaped balloon costs no heart; the flag is just cleared.
    if (layer.escaped && untimed) {
        layer.escaped = false;
    } else if (layer.escaped) {
        --hearts;
        ShowMissBallon();
        if (hearts <= 0) {
            ShowGameEnd();
            return;
        }
        SetUserHeartNum(hearts);
    }
    if (layer.rightHit) {
        layer.rightHit = false;
        // Must come before the round changes, because recordAnswer() finds the asked word through
        // the counter.
        recordAnswer(true);
        SetNewScore();
        return;
    }
    // Balloons are still up, so the round goes on. A wrong hit costs a heart, and the same word
    // stays asked while hearts remain.
    if (layer.ballonNum > 0 && !layer.ballons.empty()) {
        if (layer.wrongHit) {
            recordAnswer(false);
            --hearts;
            if (hearts <= 0) {
                ShowGameEnd();
            } else {
                layer.wrongHit = false;
                SetUserHeartNum(hearts);
            }
        }
        return;
    }
    // Between two rounds: a used-up day ends here.
    SessionTime::instance().atBreak();
    // Starting from the number of words, the first pass asks the first one. For an empty unit the
    // counter goes from 0 to -1 and the game ends at once.
    --round;
    if (round < 0) {
        ShowGameEnd();
        return;
    }
    // Set before the two updates, since both look up the asked word through it.
    SetGameRound(round);
    SetGameBallonNum(CBallonLayer::kBallons);
    GameUpdateBallon();
    GameUpdateText();
}

// The words must be chosen before the balloons are made, and the question is reported only once
// they exist.
void GameScene::GameUpdateBallon() {
    SetChsWordListGameData();
    ballonLayer_->CreateNewBallon();
    ballonLayer_->SetBallonTouchState();
    GetStudyEvents().questionShown();
}

// Reports the word that was asked, also for a wrong answer, and not the one that was hit.
void GameScene::recordAnswer(bool right) {
    if (const SWord* asked = askedWord()) {
        GetStudyEvents().answerGiven(StudyEvents::CurrentUnit(*data_), asked->word,
                                     StudyPlace::BalloonGame, right);
    }
}

void GameScene::GameUpdateText() {
    const SWord* asked = askedWord();
    SetTitleBottomText(asked ? utf8Prefix(asked->meaning, kMaxMeaningBytes) : std::string());
}

// Shows the text in one of two labels: up to 10 characters in the large one, longer texts in the
// small wrapping one. Empty text hides both. title_ is kept even when the labels do not exist.
void GameScene::SetTitleBottomText(const std::string& text) {
    title_ = text;
    if (!largeTitle_ || !smallTitle_) {
        return;
    }
    if (text.empty()) {
        largeTitle_->setString("");
        smallTitle_->setString("");
        largeTitle_->setVisible(false);
        smallTitle_->setVisible(false);
        return;
    }
    const bool large = GameFlow::Characters(text) < kLargeTitleChars;
    if (large) {
        largeTitle_->setString(text);
    } else {
        // A long meaning wraps in the box; a very long one is set smaller until it fits.
        smallTitle_->setFontSize(kSmallTitleSize);
        smallTitle_->setString(text);
        // Goes down in steps of 3 while the text is too high: 42, 39, 36, 33 and at last 30. A
        // text still too high at 30 stays at that size.
        for (float size = kSmallTitleSize;
             size > kSmallestTitleSize && smallTitle_->getContentSize().height > kTitleRoom;
             size -= 3) {
            smallTitle_->setFontSize(size - 3);
        }
    }
    largeTitle_->setVisible(large);
    smallTitle_->setVisible(!large);
}

// Redraws the whole row for the new count. hearts keeps the given number, while the pictures drawn
// are limited to 0 to 29, so a negative count draws none.
void GameScene::SetUserHeartNum(int n) {
    hearts = n;
    if (!hearts_) {
        return;
    }
    hearts_->removeAllChildren();
    const int shown = std::clamp(n, 0, kMaxHearts);
    auto probe = engine::Sprite::create("Game/life.png");
    const float hw = probe->getContentSize().width;
    const int iw = static_cast<int>(std::floor(hw));
    const float w = GameArt::screen().width;
    // Centres the row on the screen in whole pixels. For a width of 1000 and three hearts 50 wide
    // it gives 500 - 75 + 25 = 450, so the hearts stand at 450, 500 and 550.
    const int left = static_cast<int>(std::floor(w / 2)) -
                     static_cast<int>(std::floor(std::floor(static_cast<float>(shown) * hw) / 2)) +
                     iw / 2;
    for (int i = 0; i < shown; ++i) {
        // The sprite made for measuring is used as the first heart.
        auto heart = i == 0 ? probe : engine::Sprite::create("Game/life.png");
        heart->setPosition(static_cast<float>(left + i * iw), titleBox_.y);
        hearts_->addChild(std::move(heart));
    }
}

void GameScene::SetGameRound(int n) {
    round = n;
    if (roundNumber_) {
        roundNumber_->setString(std::to_string(n));
    }
}

void GameScene::SetGameUnit() {
    if (unitNumber_) {
        // The index counts from 0, the shown unit number from 1.
        unitNumber_->setString(std::to_string(data_->currentUnitIndex + 1));
    }
}

void GameScene::SetNewScore() {
    score += ballonLayer_->pendingPoints;
    // Emptied after adding, so the points of one hit cannot be counted twice.
    ballonLayer_->pendingPoints = 0;
}

void GameScene::SetGameBallonNum(int n) {
    ballonLayer_->ballonNum = n;
}

void GameScene::SetGameSpeed(float seconds) {
    ballonLayer_->riseTime = seconds;
}

void GameScene::SetBallonMove(bool moving) {
    ballonLayer_->setBallonsMoving(moving);
}

void GameScene::SetBallonTouch(bool enabled) {
    ballonLayer_->touchEnabled = enabled;
}

void GameScene::ShowMissBallon() {
    const engine::Size s = GameArt::screen();
    auto miss = engine::Sprite::create("Game/miss.png");
    miss->setName("game_miss");
    miss->setPosition(s.width * 0.5f, s.height * 0.5f);
    engine::Sprite* raw = miss.get();
    addChild(std::move(miss), kEffectDepth);
    // The picture removes itself at the end of its own action. The raw pointer is good there
    // because the layer still holds the sprite.
    raw->runAction(
        engine::Sequence::create(engine::DelayTime::create(kMissSeconds),
                                 engine::CallFunc::create([raw] { raw->removeFromParent(); })));
    engine::audio().playEffect("Miss.mp3");
    // Without this the next poll would take another heart for the same balloon.
    ballonLayer_->escaped = false;
}

// Reached from several places in GamePlaying(); ended_ lets only the first call through until
// GameDataInit() clears it for a new game.
void GameScene::ShowGameEnd() {
    if (ended_) {
        return;
    }
    ended_ = true;
    // Some callers lower hearts and come straight here, so the row is redrawn to show the last
    // loss.
    SetUserHeartNum(hearts);
    ballonLayer_->removeAllBallon();
    ballonLayer_->touchEnabled = false;
    unschedule(kPlayingKey);
    // Leaves a pause before the result. restart() cancels it by the same key.
    scheduleOnce([this](float dt) { GameEndWait(dt); }, kEndWaitSeconds, kEndKey);
}

void GameScene::GameEndWait(float /*dt*/) {
    engine::audio().stopMusic();
    pause_.setControlsVisible(false);
    GameEndVisible(true);
}

// Rates by the hearts left: five or more give 3 stars, four give 2, one to three give 1, none
// gives 0.
int GameScene::GetStarLv() const {
    if (hearts >= 5) {
        return 3;
    }
    if (hearts == 4) {
        return 2;
    }
    return hearts >= 1 ? 1 : 0;
}

// Showing is more than a switch: it sets the stars, plays the jingle, saves the score and reports
// the finished game, so call it once per game. Hiding has no such effects.
void GameScene::GameEndVisible(bool visible) {
    if (!visible) {
        result_.hide();
        return;
    }
    SetTitleBottomText("");
    GameResultWindow::Title title = GameResultWindow::Title::None;
    if (roundWords.empty()) {
        // Nothing was played: no title, no stars, no jingle.
        starLevel = 0;
    } else if (hearts < 1) {
        title = GameResultWindow::Title::Lose;
        engine::audio().playEffect("lose.mp3");
        starLevel = GetStarLv();
    } else {
        title = GameResultWindow::Title::Win;
        engine::audio().playEffect("win.mp3");
        starLevel = GetStarLv();
        const engine::Size s = GameArt::screen();
        // Two bursts at 30 and 70 percent of the width, at depth 3 above the window's 2. They
        // remove themselves when finished.
        for (float x : {0.3f, 0.7f}) {
            auto sparkles = engine::ParticleSystem::create("xingxing.plist");
            sparkles->setPosition(s.width * x, s.height * 0.7f);
            sparkles->setAutoRemoveOnFinish(true);
            addChild(std::move(sparkles), 3);
        }
    }
    // Saved before result_.show(), so that the total read there is taken after this game's score
    // was handed in.
    SaveGameScore();
    if (!roundWords.empty()) {
        GetStudyEvents().gameFinished(StudyEvents::CurrentUnit(*data_), StudyPlace::BalloonGame,
                                      score);
    }
    result_.show(title, starLevel, score, GetAllGameScore(), data_->CanOpenNextUnit());
}

std::string GameScene::GetGameScoreUserInfo() const {
    return scores_.key(data_->currentUnitIndex);
}

std::string GameScene::GetGameScoreUserInfo(int unitIndex) const {
    return scores_.key(unitIndex);
}

int GameScene::GetSingleGameScore() const {
    return scores_.best(data_->currentUnitIndex);
}

void GameScene::SaveSingleGameScore() {
    scores_.keep(data_->currentUnitIndex, score);
}

int GameScene::GetAllGameScore() const {
    return scores_.volumeTotal();
}

void GameScene::SaveGameScore() {
    SaveSingleGameScore();
}

// Clears away the old game from any state, paused, ended or waiting for the result, and starts
// again with the start sequence.
void GameScene::restart(bool nextUnit) {
    engine::audio().stopMusic();
    MenuVisible(false);
    GameEndVisible(false);
    pause_.resetPauseToggle();
    pause_.setControlsVisible(false);
    // A result still waiting would otherwise open in the middle of the new game.
    unschedule(kEndKey);
    if (nextUnit) {
        // Must come before GameDataInit(), which reads the current words and the unit index.
        data_->OpenNextUnitXue();
    }
    GameDataInit();
    ballonLayer_->removeAllBallon();
    ballonLayer_->touchEnabled = false;
    // A replay from the pause window can still have a meaning in the bar. The next-unit button
    // belongs to the result window, and showing that window has already cleared the text.
    if (!nextUnit) {
        SetTitleBottomText("");
    }
    InitGameSceneBackground();
    // Polling must stop here, or rounds would begin during the start sequence; GamePlayInit()
    // schedules it again.
    unschedule(kPlayingKey);
    GameBeginAction();
}

void GameScene::OnGameRe() {
    restart(false);
}

void GameScene::OnGameNext() {
    // Asked again at the press, so the data cannot be moved past the last open unit.
    if (!data_->CanOpenNextUnit()) {
        return;
    }
    restart(true);
}

void GameScene::OnGameBack() {
    GameFlow::Leave(origin);
}

void GameScene::OnGameShare() {
    // The share call is handed over as a callback, so it is the gate that decides when it runs.
    ParentalGate::guardWhenChildSafe(*this, [this] {
        GetShare()->GameShare(data_->seriesTitle, std::to_string(backgroundNumber), "dqq");
    });
}

void GameScene::UpdateShare(float /*dt*/) {
    GameFlow::PollShare();
}

// Stops balloons and touches together with opening the window, and undoes all three on resuming.
// The GamePlaying() poll goes on; the balloons still on the layer keep it from moving to the next
// round.
void GameScene::PauseCallback(bool paused) {
    MenuVisible(paused);
    SetBallonMove(!paused);
    SetBallonTouch(!paused);
}

void GameScene::MenuVisible(bool visible) {
    pause_.setWindowVisible(visible);
}

void GameScene::MenuSoundCb(bool musicOff) {
    GameFlow::SetMusic(musicOff, backgroundMusic);
}

void GameScene::LoadKeyReturnEvent(int keyCode) {
    // An open parental gate takes the back key first: when closeOn() reports that it closed one,
    // the player stays in the game.
    if (keyCode == engine::KeyCode::Back && !ParentalGate::closeOn(*this)) {
        OnGameBack();
    }
}
