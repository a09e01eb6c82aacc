/*
 * Plays a whole mole game: it asks words with one or two letters hidden, lets CDsLayer run the
 * moles for each, and keeps clock, score, pause and result window in step. Setup builds the layer
 * and displays, then GameDataInit fills them and the start sequence leads to StopGoMove. From
 * there each word goes through showPlayableWord and RenderDs, and DsUpAndDown polls the layer
 * until its moles are down. The clock and the last word both lead to ShowGameEnd; replay and next
 * unit go through restart. The layer's points are the source of the score, which is only a copy.
 */
#include "scenes/games/DadsGameScene.h"

#include <algorithm>
#include <cctype>

#include "data/FamilySettings.h"
#include "data/SQLData.h"
#include "data/StudyEvents.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Events.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/gfx/Label.h"
#include "engine/gfx/Sprite.h"
#include "engine/io/AudioPlayer.h"
#include "scenes/ParentalGate.h"
#include "scenes/SceneHolding.h"
#include "scenes/SessionTime.h"
#include "scenes/games/CDsLayer.h"
#include "scenes/games/GameArt.h"
#include "scenes/games/GameFlow.h"
#include "scenes/games/GameStartSequence.h"
#include "share/ShareSdk.h"

namespace {

constexpr char kFont[] = "MSYH.ttf";
constexpr char kLoopKey[] = "DadsGameScene::DsUpAndDown";
constexpr char kClockKey[] = "DadsGameScene::GameTime";
constexpr char kEndKey[] = "DadsGameScene::GameEndWait";
constexpr char kShareKey[] = "DadsGameScene::UpdateShare";
// Above the moles' layer at 0 and below the pause window at 11 and the result window at 13.
constexpr int kDisplayDepth = 10;
constexpr float kTitleSize = 60;
constexpr float kMeaningSize = 50;
constexpr float kSmallestSize = 28;
constexpr float kBandMargin = 40;

// Only ASCII letters count, so the bytes of a multi-byte UTF-8 character are never hidden or cut
// apart.
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A text in its font size, made smaller until it is no wider than `width`.
void fitText(engine::Label* label, const std::string& text, float size, float width) {
    if (!label) {
        return;
    }
    label->setFontSize(size);
    label->setString(text);
    // Goes down in steps of 2, from 60 to 58 and so on to 28; a text still too wide at 28 stays
    // so. A width of 0 or less turns the shrinking off.
    while (size > kSmallestSize && width > 0 && label->getContentSize().width > width) {
        size -= 2;
        label->setFontSize(size);
    }
}

}  // namespace

const ScreenTable& DadsGameScene::screenTable() {
    static const ScreenTable table("DadsGameScene", {});
    return table;
}

std::shared_ptr<engine::Scene> DadsGameScene::createScene() {
    return sceneHolding(create());
}

std::shared_ptr<DadsGameScene> DadsGameScene::create() {
    return engine::makeNode<DadsGameScene>();
}

DadsGameScene* DadsGameScene::fromScene(engine::Scene& scene) {
    return layerHeld<DadsGameScene>(scene);
}

bool DadsGameScene::init() {
    data_ = GetSQLData();
    const engine::Size s = GameArt::screen();
    setContentSize(s);
    engine::KeyboardListener keys;
    keys.onKeyReleased = [this](int keyCode) { LoadKeyReturnEvent(keyCode); };
    engine::Director::instance().getEventDispatcher().addKeyboardListener(this, keys);
    auto background = engine::Sprite::create("DadsGame/bg.png");
    background->setName("mole_background");
    background->setPosition(s.width * 0.5f, s.height * 0.5f);
    addChild(std::move(background), -2);
    engine::audio().stopMusic();
    backgroundMusic = "ddsgamebg.mp3";
    return true;
}

void DadsGameScene::onEnterTransitionDidFinish() {
    engine::Node::onEnterTransitionDidFinish();
    // Built once only: entering the scene again must not add a second layer and restart a running
    // game.
    if (setUp_) {
        return;
    }
    setUp_ = true;
    auto layer = CDsLayer::create();
    dsLayer_ = layer.get();
    dsLayer_->onVerdict = [this](bool right) {
        // wordIndex moves on only after the moles have sunk, so at the verdict it still names the
        // whacked word.
        if (wordIndex >= 0 && static_cast<std::size_t>(wordIndex) < roundWords.size()) {
            GetStudyEvents().answerGiven(StudyEvents::CurrentUnit(*data_),
                                         roundWords[static_cast<std::size_t>(wordIndex)].word,
                                         StudyPlace::MoleGame, right);
        }
    };
    addChild(std::move(layer), 0);

    GamePauseMenu::Style pauseStyle;
    pauseStyle.folder = "DadsGame/";
    pauseStyle.topFactor = 2.0f / 3;
    pauseStyle.controlsDepth = 12;
    pauseStyle.windowDepth = 11;
    pauseStyle.windowButtonsDepth = 12;
    GamePauseMenu::Handlers pauseHandlers;
    pauseHandlers.onPause = [this](bool paused) { DsdsPauseCallback(paused); };
    pauseHandlers.onBack = [this] {
        engine::audio().playEffect("button.mp3");
        OnDadsGameBack();
    };
    pauseHandlers.onReplay = [this] {
        engine::audio().playEffect("button.mp3");
        OnDadsGameRe();
    };
    pauseHandlers.onMusic = [this](bool off) { DsdsMenuSoundCb(off); };
    pause_.build(*this, pauseStyle, std::move(pauseHandlers));

    // Order matters: GameDataInit writes into the layer and the labels, and halfBand_ must be
    // measured before texts are fitted to it.
    buildDisplay();
    GameDataInit();

    GameResultWindow::Style resultStyle;
    resultStyle.folder = "DadsGame/";
    resultStyle.digitsFile = "DadsGame/UnitNum.png";
    resultStyle.panelScale = 1;
    resultStyle.replayLift = 0.25f;
    resultStyle.titles = false;
    resultStyle.depth = 13;
    GameResultWindow::Handlers resultHandlers;
    auto click = [this](void (DadsGameScene::*step)()) {
        return [this, step] {
            engine::audio().playEffect("button.mp3");
            (this->*step)();
        };
    };
    resultHandlers.onBack = click(&DadsGameScene::OnDadsGameBack);
    resultHandlers.onReplay = click(&DadsGameScene::OnDadsGameRe);
    resultHandlers.onNext = click(&DadsGameScene::OnDadsGameNext);
    resultHandlers.onShare = click(&DadsGameScene::OnDadsGameShare);
    result_.build(*this, resultStyle, GetShare()->isClientInstalled(), std::move(resultHandlers));
    GameEndVisible(false);

    GameBeginAction();
    schedule([this](float dt) { UpdateShare(dt); }, 1.0f, kShareKey);
}

void DadsGameScene::buildDisplay() {
    const engine::Size s = GameArt::screen();
    const bool pad = GameArt::isPad();

    auto badge = engine::Sprite::create("DadsGame/unit.png");
    const engine::Size bs = badge->getContentSize();
    badge->setPosition(s.width / 2, s.height - bs.height);
    // Read before the move below, after which badge no longer holds the sprite.
    const float badgeY = badge->getPositionY();
    addChild(std::move(badge), 1);
    auto unit = GameArt::digits("DadsGame/UnitNum.png", pad ? 60 : 45, pad ? 80 : 60,
                                {s.width / 2 + bs.width / 2 + (pad ? 120.0f : 90.0f), badgeY},
                                pad ? 420.0f : 315.0f, false);
    unit->setName("mole_unit_number");
    unitNumber_ = unit.get();
    addChild(std::move(unit), 1);

    auto clock = GameArt::digits("DadsGame/TimeNum.png", pad ? 52 : 35, pad ? 60 : 40,
                                 {s.width / 2, badgeY - (pad ? 70.0f : 50.0f) - 15}, 0, true);
    clock->setName("mole_clock");
    clock_ = clock.get();
    addChild(std::move(clock), kDisplayDepth);

    auto grass = engine::Sprite::create("DadsGame/grass.png");
    grass->setPosition(s.width / 2, grass->getContentSize().height / 2);
    addChild(std::move(grass), kDisplayDepth);
    auto band = engine::Sprite::create("DadsGame/TitleBan.png");
    const engine::Size band0 = band->getContentSize();
    band->setPosition(s.width / 2, band0.height / 2);
    addChild(std::move(band), kDisplayDepth);
    // Each text has half the band, less the margin: a band 800 wide leaves 360.
    halfBand_ = band0.width / 2 - kBandMargin;

    auto title = engine::Label::createWithTTF("", kFont, kTitleSize);
    title->setTextColor({0, 0, 0, 255});
    title->setName("mole_title");
    title->setPosition(s.width / 2 - band0.width / 4, band0.height / 1.7f);
    titleLabel_ = title.get();
    addChild(std::move(title), kDisplayDepth);
    auto meaning = engine::Label::createWithTTF("", kFont, kMeaningSize);
    meaning->setTextColor({0, 0, 0, 255});
    meaning->setName("mole_meaning");
    meaning->setPosition(s.width / 2 + band0.width / 4, band0.height / 1.7f);
    meaningLabel_ = meaning.get();
    addChild(std::move(meaning), kDisplayDepth);

    auto panel = engine::Sprite::create("DadsGame/GameSocreBg.png");
    const engine::Size ps = panel->getContentSize();
    panel->setPosition(s.width - ps.width / 2 - 30, ps.height);
    const engine::Vec2 at = panel->getPosition();
    addChild(std::move(panel), kDisplayDepth);
    auto score = GameArt::digits("DadsGame/scorenumber.png", pad ? 41 : 38, pad ? 55 : 51,
                                 {at.x + ps.width / 4, at.y}, 0, false);
    score->setName("mole_score");
    score->setString("0");
    scoreLabel_ = score.get();
    addChild(std::move(score), kDisplayDepth);
}

void DadsGameScene::GameDataInit() {
    wordIndex = 0;
    timeLeft = kSeconds;
    untimed = FamilySettings().untimed();
    secondsPlayed = 0;
    // Untimed moles wait for a whack, to match the clock, which then only counts up.
    dsLayer_->standUntilWhacked = untimed;
    score = 0;
    starLevel = -1;
    ended_ = false;
    GetAllGameData();
    SetUnitNum();
    SetTimeNum();
    SetTitle("");
    SetJieshi("");
    SetScore();
}

void DadsGameScene::GetAllGameData() {
    allWords = data_->currentWords;
    SetWordListGameData();
}

// Only the first space and the first stop go: "a. m." becomes "a.m." and then "am.".
std::string DadsGameScene::TitleWord(const std::string& word) {
    std::string shown = word;
    const std::size_t space = shown.find(' ');
    if (space != std::string::npos) {
        shown.erase(space, 1);
    }
    const std::size_t stop = shown.find('.');
    if (stop != std::string::npos) {
        shown.erase(stop, 1);
    }
    return shown;
}

void DadsGameScene::SetWordListGameData() {
    spokenWords = GameFlow::DrawRounds(allWords);
    // Both lists keep the same order and length, so wordIndex fits both: the untouched spelling
    // goes to the sound, the trimmed one to the title.
    roundWords = spokenWords;
    for (SWord& word : roundWords) {
        word.word = TitleWord(word.word);
    }
}

void DadsGameScene::GameBeginAction() {
    GameStartSequence::run(*this, "DadsGame/ready.png", "Game/go.png", [this] { StopGoMove(); });
}

void DadsGameScene::StopGoMove() {
    wordIndex = 0;
    pause_.setControlsVisible(true);
    dsLayer_->points = 0;
    dsLayer_->paused = false;
    engine::audio().playMusic(backgroundMusic, true);
    // With no word that can be asked, an empty list included, the game ends at once and the clock
    // is not started.
    if (!showPlayableWord()) {
        ShowGameEnd();
        return;
    }
    RenderDs();
    schedule([this](float dt) { GameTime(dt); }, 1.0f, kClockKey);
}

// On true the title, hiddenLetters and letterCount are set for wordIndex, which RenderDs relies
// on; on false wordIndex is past the list's end, so the caller must not use it.
bool DadsGameScene::showPlayableWord() {
    while (wordIndex < static_cast<int>(roundWords.size())) {
        if (SetGameTitle()) {
            return true;
        }
        ++wordIndex;
    }
    return false;
}

void DadsGameScene::SetEnNum() {
    const std::string& word = roundWords[static_cast<std::size_t>(wordIndex)].word;
    letterCount = GameFlow::Characters(word) < 4 ? 1 : engine::randomInt(1, 2);
}

std::vector<std::size_t> DadsGameScene::HidingPlaces(const std::string& word, int count) {
    std::vector<std::size_t> places;
    const std::size_t n = static_cast<std::size_t>(count);
    // Adding count to p keeps a word shorter than count out of the loop, where size - count would
    // wrap around. For "a-bc" count 2 gives {2} and count 1 gives {0, 2, 3}.
    for (std::size_t p = 0; p + n <= word.size(); ++p) {
        bool letters = true;
        for (std::size_t k = p; k < p + n; ++k) {
            letters = letters && isLetter(word[k]);
        }
        if (letters) {
            places.push_back(p);
        }
    }
    return places;
}

std::string DadsGameScene::HideLetters(const std::string& word, std::size_t position, int count) {
    std::string title = word;
    // "table" at 1 with two letters hidden becomes "t_ _le", one character longer than the word.
    title.replace(position, static_cast<std::size_t>(count), count == 1 ? "_" : "_ _");
    return title;
}

bool DadsGameScene::SetGameTitle() {
    const SWord& entry = roundWords[static_cast<std::size_t>(wordIndex)];
    SetEnNum();
    std::vector<std::size_t> places = HidingPlaces(entry.word, letterCount);
    // A word such as "a-b-c" has letters but no two side by side, so it falls back to one; without
    // letters at all the word is skipped.
    if (places.empty() && letterCount == 2) {
        letterCount = 1;
        places = HidingPlaces(entry.word, 1);
    }
    if (places.empty()) {
        return false;
    }
    const std::size_t p =
        places[static_cast<std::size_t>(engine::randomInt(0, static_cast<int>(places.size()) - 1))];
    hiddenLetters = entry.word.substr(p, static_cast<std::size_t>(letterCount));
    SetTitle(HideLetters(entry.word, p, letterCount));
    SetJieshi(entry.meaning);
    return true;
}

void DadsGameScene::SetMouseUpMun() {
    moleCount = engine::randomInt(3, 4);
    // Counts moles from 0, as the layer does, so with 3 moles it is 0, 1 or 2.
    rightMole = engine::randomInt(0, moleCount - 1);
}

void DadsGameScene::RenderDs() {
    data_->playSoundEnglish(spokenWords[static_cast<std::size_t>(wordIndex)].word);
    SetMouseUpMun();
    // CreateAllDs reads the holes and answers set by the two calls before it and clears molesDown,
    // so the poll scheduled last can't see the end of the word before.
    dsLayer_->SetDsUpId(moleCount);
    dsLayer_->SetDsAnsewr(rightMole, moleCount, letterCount, hiddenLetters);
    dsLayer_->CreateAllDs();
    GetStudyEvents().questionShown();
    schedule([this](float dt) { DsUpAndDown(dt); }, 0, kLoopKey);
}

void DadsGameScene::DsUpAndDown(float /*dt*/) {
    score = dsLayer_->points;
    SetScore();
    // In untimed play timeLeft stays at kSeconds, so that test doesn't hold up the next word.
    if (!dsLayer_->molesDown || timeLeft <= 0 || dsLayer_->paused) {
        return;
    }
    // Between two words: a used-up day ends here.
    SessionTime::instance().atBreak();
    ++wordIndex;
    if (showPlayableWord()) {
        // RenderDs schedules the poll again under the same key.
        unschedule(kLoopKey);
        RenderDs();
        return;
    }
    ShowGameEnd();
}

// False during a pause too, since pausing takes the clock off the schedule instead of freezing it.
bool DadsGameScene::isClockRunning() const {
    return isScheduled(kClockKey);
}

void DadsGameScene::GameTime(float /*dt*/) {
    // Untimed play has no end here; it stops when the words run out.
    if (untimed) {
        ++secondsPlayed;
        SetTimeNum();
        return;
    }
    --timeLeft;
    SetTimeNum();
    if (timeLeft <= 0) {
        ShowGameEnd();
    }
}

void DadsGameScene::stopPlaying() {
    unschedule(kClockKey);
    unschedule(kLoopKey);
    dsLayer_->stopAll();
}

void DadsGameScene::ShowGameEnd() {
    // The time can run out on the very word that ends the list; a second pass would start the wait
    // again.
    if (ended_) {
        return;
    }
    ended_ = true;
    // The poll that copies the points is about to stop, so points won since its last run are
    // fetched here.
    score = dsLayer_->points;
    SetScore();
    stopPlaying();
    scheduleOnce([this](float dt) { GameEndWait(dt); }, kEndWaitSeconds, kEndKey);
}

void DadsGameScene::GameEndWait(float /*dt*/) {
    engine::audio().stopMusic();
    engine::audio().playEffect("ddsend.mp3");
    pause_.setControlsVisible(false);
    GameEndVisible(true);
}

int DadsGameScene::GetStarLv() const {
    // Points come in tens, so 8 right words give three stars, 6 or 7 two, 4 or 5 one and fewer
    // none.
    if (score >= 80) {
        return 3;
    }
    if (score >= 60) {
        return 2;
    }
    return score >= 40 ? 1 : 0;
}

void DadsGameScene::GameEndVisible(bool visible) {
    if (!visible) {
        result_.hide();
        return;
    }
    // Showing is also what stores and reports the result, so it must happen once a game. The score
    // is kept before GetAllGameScore is read, so that the total can take it in.
    starLevel = GetStarLv();
    SaveGameScore();
    GetStudyEvents().gameFinished(StudyEvents::CurrentUnit(*data_), StudyPlace::MoleGame, score);
    result_.show(GameResultWindow::Title::None, starLevel, score, GetAllGameScore(),
                 data_->CanOpenNextUnit());
}

std::string DadsGameScene::GetGameScoreUserInfo() const {
    return scores_.key(data_->currentUnitIndex);
}

int DadsGameScene::GetAllGameScore() const {
    return scores_.volumeTotal();
}

void DadsGameScene::SaveGameScore() {
    scores_.keep(data_->currentUnitIndex, score);
}

void DadsGameScene::restart(bool nextUnit) {
    engine::audio().stopMusic();
    stopPlaying();
    // Stops a result window still waiting to open from appearing over the new game.
    unschedule(kEndKey);
    DsdsMenuVisible(false);
    GameEndVisible(false);
    pause_.resetPauseToggle();
    pause_.setControlsVisible(false);
    // A replay from the pause window finds the layer frozen; without this the new game's timers
    // would stay frozen too.
    if (dsLayer_->paused) {
        ResumeDsAction();
    }
    dsLayer_->molesUp = false;
    // Must come before GameDataInit, which takes the words and the unit number from data_.
    if (nextUnit) {
        data_->OpenNextUnitXue();
    }
    GameDataInit();
    GameBeginAction();
}

void DadsGameScene::OnDadsGameRe() {
    restart(false);
}

void DadsGameScene::OnDadsGameNext() {
    if (!data_->CanOpenNextUnit()) {
        return;
    }
    restart(true);
}

void DadsGameScene::OnDadsGameBack() {
    GameFlow::Leave(origin);
}

void DadsGameScene::OnDadsGameShare() {
    ParentalGate::guardWhenChildSafe(
        *this, [this] { GetShare()->GameShare(data_->seriesTitle, "dds", "dds"); });
}

void DadsGameScene::UpdateShare(float /*dt*/) {
    GameFlow::PollShare();
}

void DadsGameScene::DsdsPauseCallback(bool paused) {
    DsdsMenuVisible(paused);
    if (paused) {
        // The clock is taken off, so the running second is lost and a full one starts after the
        // pause. The poll goes on but returns while the layer is paused.
        unschedule(kClockKey);
        PauseDsAction();
        SetDsTouch(false);
        return;
    }
    // A pause in the wait between the end and the result window must not start the clock again.
    if (!ended_) {
        schedule([this](float dt) { GameTime(dt); }, 1.0f, kClockKey);
    }
    ResumeDsAction();
    SetDsTouch(true);
}

void DadsGameScene::DsdsMenuVisible(bool visible) {
    pause_.setWindowVisible(visible);
}

void DadsGameScene::SetDsTouch(bool enabled) {
    dsLayer_->molesUp = enabled;
}

void DadsGameScene::PauseDsAction() {
    dsLayer_->paused = true;
    dsLayer_->setFrozen(true);
}

void DadsGameScene::ResumeDsAction() {
    dsLayer_->paused = false;
    dsLayer_->setFrozen(false);
}

void DadsGameScene::DsdsMenuSoundCb(bool musicOff) {
    GameFlow::SetMusic(musicOff, backgroundMusic);
}

void DadsGameScene::LoadKeyReturnEvent(int keyCode) {
    // Back first closes an open gate; only when there was none does it leave the game.
    if (keyCode == engine::KeyCode::Back && !ParentalGate::closeOn(*this)) {
        OnDadsGameBack();
    }
}

void DadsGameScene::SetUnitNum() {
    if (unitNumber_) {
        // The index counts from 0, the badge from 1.
        unitNumber_->setString(std::to_string(data_->currentUnitIndex + 1));
    }
}

void DadsGameScene::SetTimeNum() {
    if (clock_) {
        clock_->setString(std::to_string(untimed ? secondsPlayed : timeLeft) + ":");
    }
}

void DadsGameScene::SetTitle(const std::string& text) {
    title_ = text;
    fitText(titleLabel_, text, kTitleSize, halfBand_);
}

void DadsGameScene::SetJieshi(const std::string& text) {
    meaning_ = text;
    fitText(meaningLabel_, text, kMeaningSize, halfBand_);
}

void DadsGameScene::SetScore() {
    if (scoreLabel_) {
        scoreLabel_->setString(std::to_string(score));
    }
}
