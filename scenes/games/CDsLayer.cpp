/*
 * Runs one word's round of the mole game, from the moles rising to the moles sunk. The game picks
 * holes, then answers, then creates the moles; mole actions and keyed one-shot timers carry the
 * round on from there. A whack swaps the standing timer for a verdict timer, and either verdict
 * ends in the same sinking step. molesUp opens and closes the round to touches, and molesDown
 * tells the game, which polls it, to move on. hitIndex, hitPoint and hitSize carry the whack from
 * the touch to the hammer and verdict steps.
 */
#include "scenes/games/CDsLayer.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Random.h"
#include "engine/gfx/Label.h"
#include "engine/gfx/ParticleSystem.h"
#include "engine/gfx/Sprite.h"
#include "engine/io/AudioPlayer.h"
#include "scenes/games/CDsSprite.h"
#include "scenes/games/GameArt.h"

namespace {

constexpr char kFont[] = "MSYH.ttf";
constexpr char kUpper[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr char kLower[] = "abcdefghijklmnopqrstuvwxyz";
constexpr char kRoundKey[] = "CDsLayer::DsRound";
constexpr char kHitKey[] = "CDsLayer::HitDs";
constexpr char kWaitKey[] = "CDsLayer::HitErrorWait";
constexpr char kHammerKey[] = "CDsLayer::RemoveHammer";
constexpr int kHammerDepth = 10;
constexpr int kScoreDepth = 11;
constexpr float kHammerSwing = 0.1f;
constexpr float kScoreRiseSeconds = 0.6f;

// Depths of a row's hole pieces (back rim, hole, front) and of its moles: each row's moles
// sit between its hole and its front piece, and lower rows cover higher ones.
struct RowDepths {
    int back, hole, front, mole;
};
// Entry 0 is row 1, the lowest on the screen: its moles at 6 stand behind their front piece at 7
// and before all of row 2, which ends at 4.
constexpr RowDepths kRowDepths[3] = {{5, 5, 7, 6}, {2, 2, 4, 3}, {-1, -1, 1, 0}};

// The alphabet of the letter's case without the letter.
std::string otherLetters(char letter) {
    std::string pool = std::isupper(static_cast<unsigned char>(letter)) ? kUpper : kLower;
    pool.erase(std::remove(pool.begin(), pool.end(), letter), pool.end());
    return pool;
}

}  // namespace

std::shared_ptr<CDsLayer> CDsLayer::create() {
    return engine::makeNode<CDsLayer>();
}

bool CDsLayer::init() {
    setContentSize(GameArt::screen());
    paused = false;
    Renderforeground();
    RenderHammer();
    engine::TouchListener listener;
    listener.swallowTouches = true;
    listener.onTouchBegan = [this](const engine::Touch& touch) { return onTouchDs(touch); };
    engine::Director::instance().getEventDispatcher().addTouchListener(this, listener);
    return true;
}

void CDsLayer::Renderforeground() {
    for (int c = 1; c <= 4; ++c) {
        for (int r = 1; r <= 3; ++r) {
            Addforeground(c, r);
        }
    }
}

engine::Vec2 CDsLayer::SetPointforeground(int column, int row, float width) const {
    return {CDsSprite::ColumnX(column, width), CDsSprite::RowY(row, width)};
}

void CDsLayer::Addforeground(int column, int row) {
    auto back = engine::Sprite::create("DadsGame/HoldUp.png");
    const engine::Size bs = back->getContentSize();
    // The hole's width sets the grid here, the mole's width in CDsSprite::createDs, so both
    // pictures need the same width for a mole to stand over its hole.
    const engine::Vec2 at = SetPointforeground(column, row, std::floor(bs.width));
    const RowDepths& depth = kRowDepths[row - 1];
    back->setPosition(at.x, at.y + bs.height / 4);
    addChild(std::move(back), depth.back);
    auto hole = engine::Sprite::create("DadsGame/Hold.png");
    hole->setPosition(at);
    addChild(std::move(hole), depth.hole);
    auto front =
        engine::Sprite::create(row == 1 ? "DadsGame/HoldDown1.png" : "DadsGame/HoldDown2.png");
    front->setPosition(at.x, at.y - 0.75f * bs.height);
    addChild(std::move(front), depth.front);
}

void CDsLayer::RenderHammer() {
    auto sprite = engine::Sprite::create("DadsGame/HammerOn.png");
    sprite->setName("mole_hammer");
    sprite->setVisible(false);
    hammer = sprite.get();
    addChild(std::move(sprite), kHammerDepth);
}

void CDsLayer::SetDsUpId(int count) {
    std::vector<int> free;
    for (int n = 1; n <= kHoles; ++n) {
        free.push_back(n);
    }
    upIds.clear();
    for (int i = 0; i < count && !free.empty(); ++i) {
        const int k = engine::randomInt(0, static_cast<int>(free.size()) - 1);
        upIds.push_back(free[static_cast<std::size_t>(k)]);
        free.erase(free.begin() + k);
    }
    std::sort(upIds.begin(), upIds.end());
}

std::string CDsLayer::SetRandomStr(const std::string& text, int letters) {
    if (letters == 1) {
        if (text.empty()) {
            return text;
        }
        // The pool lives on between the calls for one word, so one-letter wrong answers differ
        // from each other until all 25 are used; only then is it filled again.
        if (letterPool.empty()) {
            letterPool = otherLetters(text[0]);
        }
        const int k = engine::randomInt(0, static_cast<int>(letterPool.size()) - 1);
        const char letter = letterPool[static_cast<std::size_t>(k)];
        letterPool.erase(static_cast<std::size_t>(k), 1);
        return std::string(1, letter);
    }
    std::string answer;
    for (std::size_t i = 0; i < 2 && i < text.size(); ++i) {
        // Each place draws from its own alphabet without the right letter, so for "ea" the answer
        // has no e first and no a second, and can't equal the text.
        letterPool = otherLetters(text[i]);
        answer += letterPool[static_cast<std::size_t>(
            engine::randomInt(0, static_cast<int>(letterPool.size()) - 1))];
    }
    return answer;
}

void CDsLayer::SetDsAnsewr(int right, int count, int letters, const std::string& text) {
    answers.clear();
    // A pool left from the last word could hold this word's right letter, which would then turn up
    // on two moles.
    letterPool.clear();
    for (int k = 0; k < count; ++k) {
        answers.push_back(k == right ? text : SetRandomStr(text, letters));
    }
    rightIndex = right;
}

void CDsLayer::removeAllDs() {
    for (auto& mole : moles) {
        mole->stopAllActions();
        mole->removeFromParent();
    }
    moles.clear();
    // Cleared here so that the game's next poll doesn't take the last word's sunk moles for the
    // new word's.
    molesDown = false;
    unschedule(kRoundKey);
}

// Besides the moles, drops the verdict and the wait after a wrong one, so a whack made just before
// the end neither scores nor reports.
void CDsLayer::stopAll() {
    removeAllDs();
    unschedule(kHitKey);
    unschedule(kWaitKey);
    molesUp = false;
}

void CDsLayer::CreateAllDs() {
    removeAllDs();
    for (int n = 1; n <= kHoles; ++n) {
        if (std::find(upIds.begin(), upIds.end(), n) != upIds.end()) {
            // Holes are counted up each column: n = 8 gives column 7 / 3 + 1 = 3 and row 7 % 3 + 1
            // = 2. Going through n in ascending order gives mole k the answer k.
            AddDs((n - 1) / 3 + 1, (n - 1) % 3 + 1);
        }
    }
    if (!standUntilWhacked) {
        // Counted from the start of the rise, so unwhacked moles stand at full height for 3 s and
        // are down again after 4 s.
        scheduleOnce([this](float dt) { DsRound(dt); }, kStandSeconds, kRoundKey);
    }
}

void CDsLayer::AddDs(int column, int row) {
    auto mole = CDsSprite::create();
    mole->createDs(column, row);
    const std::size_t k = moles.size();
    mole->setName("mole_" + std::to_string(k));
    engine::Sprite* picture = mole->getSprite();
    const engine::Size size = picture->getContentSize();
    auto text =
        engine::Label::createWithTTF(k < answers.size() ? answers[k] : std::string(), kFont, 40);
    text->setTextColor({0, 0, 0, 255});
    text->setTag(CDsSprite::kTextTag);
    text->setPosition(size.width / 2 + 5, size.height / 3 + 5);
    picture->addChild(std::move(text));
    // The node moves, not the picture: the picture's offset in it stays one height below the hole,
    // so y = height is fully out and y = -height is well under.
    mole->runAction(engine::Sequence::create(engine::MoveTo::create(kRiseSeconds, {0, size.height}),
                                             engine::CallFunc::create([this] { DsUpOver(); })));
    addChild(mole, kRowDepths[row - 1].mole);
    moles.push_back(std::move(mole));
}

void CDsLayer::DsUpOver() {
    molesUp = true;
    molesDown = false;
}

bool CDsLayer::onTouchDs(const engine::Touch& touch) {
    if (!molesUp || paused) {
        return true;
    }
    hitIndex = -1;
    for (std::size_t i = 0; i < moles.size(); ++i) {
        if (!moles[i]->getBoundingBox().containsPoint(touch.location)) {
            continue;
        }
        engine::audio().playEffect("ddshit.mp3");
        // The whack now decides when the moles sink; the standing timer left running could pull
        // them down before the verdict.
        unschedule(kRoundKey);
        hitIndex = static_cast<int>(i);
        // One whack for each word: a second touch would overwrite hitIndex before HitDs reads it.
        molesUp = false;
        engine::Sprite* picture = moles[i]->getSprite();
        // This is the picture's place inside its node, one height below the risen mole, which is
        // why later steps add hitSize.height to it.
        hitPoint = picture->getPosition();
        hitSize = picture->getContentSize();
        const engine::Size hs = hammer->getContentSize();
        hammer->stopAllActions();
        hammer->setTexture("DadsGame/HammerOn.png");
        hammer->setPosition(SetHammerPoint());
        hammer->setVisible(true);
        hammer->runAction(engine::Sequence::create(
            engine::MoveBy::create(kHammerSwing, {-hs.width / 5, -hs.height / 5}),
            engine::CallFunc::create([this] { HitOver(); })));
        scheduleOnce([this](float dt) { HitDs(dt); }, kVerdictSeconds, kHitKey);
        break;
    }
    return true;
}

engine::Vec2 CDsLayer::SetHammerPoint() const {
    // Starts half a picture height above the risen mole's centre and a third of it to the right,
    // as the swing goes down and left. With hitPoint (300, 100) and height 150 it gives (350,
    // 325).
    return {std::floor(hitPoint.x + hitSize.height / 3),
            std::floor(hitPoint.y + 1.5f * hitSize.height)};
}

void CDsLayer::HitOver() {
    hammer->setTexture("DadsGame/HammerOff.png");
    scheduleOnce([this](float dt) { RemoveHammer(dt); }, kHammerSeconds, kHammerKey);
    // The hammer's swing isn't stopped by stopAll, so by now the moles may be gone while hitIndex
    // still holds its old value.
    if (hitIndex >= 0 && hitIndex < static_cast<int>(moles.size())) {
        SetDsHitFileAndEnPos(moles[static_cast<std::size_t>(hitIndex)]->getSprite()->getTag());
    }
}

void CDsLayer::SetDsHitFileAndEnPos(int number) {
    engine::Sprite* picture = moles[static_cast<std::size_t>(hitIndex)]->getSprite();
    picture->setTexture("DadsGame/mole" + std::to_string(number) + "m.png");
    if (engine::Node* text = picture->getChildByTag(CDsSprite::kTextTag)) {
        text->setPosition(text->getPositionX(),
                          text->getPositionY() - text->getContentSize().height / 2);
    }
}

void CDsLayer::RemoveHammer(float /*dt*/) {
    hammer->setVisible(false);
    hammer->setTexture("DadsGame/HammerOn.png");
}

void CDsLayer::HitDs(float /*dt*/) {
    if (onVerdict) {
        onVerdict(CheckHit());
    }
    if (CheckHit()) {
        engine::audio().playEffect("ddsright.mp3");
        points += kPointsPerWord;
        RenderAddScore({hitPoint.x, hitPoint.y + hitSize.height});
        auto sparkles = engine::ParticleSystem::create("xingxing.plist");
        sparkles->setPosition(hitPoint.x, hitPoint.y + hitSize.height);
        sparkles->setAutoRemoveOnFinish(true);
        addChild(std::move(sparkles), kScoreDepth);
    } else {
        engine::audio().playEffect("ddswrong.mp3");
        // Matches the 0.6 s the points take to rise, so right and wrong words last equally long:
        // the moles are down 0.4 + 0.6 + 0.5 = 1.5 s after the whack.
        scheduleOnce([this](float dt) { HitErrorWait(dt); }, kAfterVerdictSeconds, kWaitKey);
    }
}

void CDsLayer::RenderAddScore(engine::Vec2 point) {
    const bool pad = GameArt::isPad();
    const float lift = pad ? 52.0f : 46.0f;
    auto digits = GameArt::digits("DadsGame/ScoreNum.png", pad ? 45 : 40, pad ? 52 : 46,
                                  {point.x, point.y + lift}, 0, true);
    digits->setString(":" + std::to_string(kPointsPerWord));
    digits->setName("mole_points");
    engine::Node* raw = digits.get();
    addChild(std::move(digits), kScoreDepth);
    // On a right answer the sinking hangs on this action's end, not on a timer, so stopping it
    // early would leave the moles standing.
    raw->runAction(engine::Sequence::create(engine::MoveBy::create(kScoreRiseSeconds, {0, lift}),
                                            engine::CallFunc::create([this, raw] {
                                                raw->removeFromParent();
                                                SetDsDown();
                                            })));
}

void CDsLayer::HitErrorWait(float /*dt*/) {
    SetDsDown();
}

void CDsLayer::DsRound(float /*dt*/) {
    molesUp = false;
    if (!moles.empty()) {
        SetDsDown();
    }
}

void CDsLayer::SetDsDown() {
    for (auto& mole : moles) {
        const float h = mole->getSprite()->getContentSize().height;
        // Ends a rise still under way, which would otherwise pull the node the other way and set
        // molesUp again.
        mole->stopAllActions();
        mole->runAction(
            engine::Sequence::create(engine::MoveTo::create(kRiseSeconds, {0, -h}),
                                     engine::CallFunc::create([this] { DsDownOver(); })));
    }
}

// Runs once for each mole; they all sink for the same time, so the first call already ends the
// word for the game.
void CDsLayer::DsDownOver() {
    molesUp = false;
    molesDown = true;
}

void CDsLayer::setFrozen(bool frozen) {
    for (engine::Node* node :
         {static_cast<engine::Node*>(this), static_cast<engine::Node*>(hammer)}) {
        if (frozen) {
            node->pause();
        } else {
            node->resume();
        }
    }
    for (auto& mole : moles) {
        if (frozen) {
            mole->pause();
        } else {
            mole->resume();
        }
    }
    // The score text rising over a right mole goes on after the pause as well.
    for (const auto& child : getChildren()) {
        if (child->getName() == "mole_points") {
            if (frozen) {
                child->pause();
            } else {
                child->resume();
            }
        }
    }
}
