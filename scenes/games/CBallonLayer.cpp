/*
 * Runs a round of rising word balloons: each carries one word, and the child pops one by touching
 * it. The caller sets the words, the count and the right index before CreateNewBallon. A pop or a
 * balloon reaching its goal above the screen ends in removeBallon, which keeps the list and the
 * count in step. The outcome is left in the flags rightHit, wrongHit and escaped and in
 * pendingPoints. When the right balloon is popped or escapes, the remaining ones are sent off
 * quickly.
 */
#include "scenes/games/CBallonLayer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/SQLData.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Random.h"
#include "engine/gfx/Label.h"
#include "engine/gfx/ParticleSystem.h"
#include "engine/gfx/Sprite.h"
#include "engine/io/AudioPlayer.h"
#include "scenes/games/CBallonSprite.h"
#include "scenes/games/GameArt.h"
#include "scenes/games/GameFlow.h"

namespace {

constexpr char kFont[] = "MSYH.ttf";
constexpr int kShortWordChars = 13;
constexpr std::size_t kBreakAfterBytes = 12;
constexpr std::size_t kMaxWordBytes = 510;
constexpr float kWrapWidth = 160;
// The share of the balloon's width a word may take, and the smallest size it is set in.
constexpr float kWordRoom = 0.86f;
constexpr float kSmallestWordSize = 24;
constexpr float kEffectStartScale = 0.3f;
constexpr int kEffectDepth = 5;
// Largest change, in seconds, made to a balloon's rise time.
constexpr int kMaxSpeedChange = 3;
constexpr char kSparkles[] = "xingxing.plist";

}  // namespace

std::shared_ptr<CBallonLayer> CBallonLayer::create() {
    return engine::makeNode<CBallonLayer>();
}

bool CBallonLayer::init() {
    InitBallonState();
    data_ = GetSQLData();
    setContentSize(GameArt::screen());
    engine::TouchListener listener;
    listener.swallowTouches = true;
    // The handler answers true only when a balloon was hit.
    listener.onTouchBegan = [this](const engine::Touch& touch) { return onTouchBallon(touch); };
    engine::Director::instance().getEventDispatcher().addTouchListener(this, listener);
    return true;
}

void CBallonLayer::InitBallonState() {
    wrongHit = false;
    rightHit = false;
    escaped = false;
    pendingPoints = 0;
    rightIndex = -1;
}

// Clears the last outcome and opens the layer to touches. Unlike InitBallonState it leaves
// rightIndex alone, so an index chosen beforehand survives.
void CBallonLayer::SetBallonTouchState() {
    pendingPoints = 0;
    wrongHit = false;
    rightHit = false;
    escaped = false;
    touchEnabled = true;
}

// Columns count from 1 while tags and word indexes count from 0. Balloons already in the list are
// not removed here.
void CBallonLayer::CreateNewBallon() {
    for (int c = 1; c <= ballonNum; ++c) {
        AddBallon(c);
    }
}

std::string CBallonLayer::ResetBallonText(const std::string& text) {
    std::string shown = text.substr(0, kMaxWordBytes);
    if (shown.size() <= kBreakAfterBytes) {
        return shown;
    }
    // A child learning to spell must never see a word cut in two ("afterno" / "on"): the line
    // breaks at the last space that leaves at most twelve bytes on the first line, in the
    // space's place.
    const std::size_t space = shown.rfind(' ', kBreakAfterBytes);
    if (space != std::string::npos && space > 0) {
        shown[space] = '\n';
        return shown;
    }
    // One long word: after the twelfth byte, never inside a character.
    std::size_t at = kBreakAfterBytes;
    // Bytes of the form 10xxxxxx continue a UTF-8 character. With one ASCII letter followed by
    // three-byte characters, byte 12 is the end of the fourth of these, so the break moves to 13.
    while (at < shown.size() && (static_cast<unsigned char>(shown[at]) & 0xC0) == 0x80) {
        ++at;
    }
    shown.insert(at, "\n");
    return shown;
}

void CBallonLayer::AddBallon(int column) {
    auto ballon = CBallonSprite::create();
    ballon->setBallonByType(column, ballonNum);
    // The tag is the index of the balloon's word, and removeBallon compares it with rightIndex.
    ballon->setTag(column - 1);
    ballon->setName("ballon_" + std::to_string(column - 1));
    const engine::Size h = ballon->getSprite()->getContentSize();
    const bool pad = GameArt::isPad();
    const std::size_t index = static_cast<std::size_t>(column - 1);
    // A column without a word gets an empty label rather than a read past the end.
    const std::string word = index < ballonWords.size() ? ballonWords[index].word : std::string();
    std::shared_ptr<engine::Label> text;
    // Up to twelve characters stay on one line; longer text starts smaller, wrapped and centred.
    if (GameFlow::Characters(word) < kShortWordChars) {
        text = engine::Label::createWithTTF(word, kFont, pad ? 45.0f : 35.0f);
    } else {
        text = engine::Label::createWithTTF(ResetBallonText(word), kFont, pad ? 35.0f : 30.0f,
                                            {kWrapWidth, 0}, engine::TextHAlignment::Center);
    }
    text->setTextColor({0, 0, 0, 255});
    // A long word is set smaller until it fits across the balloon.
    const float room = h.width * kWordRoom;
    for (float size = text->getFontSize();
         size > kSmallestWordSize && text->getContentSize().width > room; size -= 2) {
        text->setFontSize(size - 2);
    }
    text->setName("ballon_word");
    text->setPosition(0, h.height / 5);
    ballon->addChild(text);

    const engine::Vec2 from = ballon->getPosition();
    const float screenH = GameArt::screen().height;
    CBallonSprite* raw = ballon.get();
    // The goal lies half a balloon above the screen: with a height of 768 and a balloon of 200 it
    // is 868. The raw pointer in the callback holds because removeBallon stops the actions before
    // letting the balloon go.
    ballon->runAction(engine::Sequence::create(
        engine::MoveTo::create(SetBallonSpeed(riseTime), {from.x, screenH + h.height / 2}),
        engine::CallFunc::create([this, raw] { removeBallon(raw); })));
    addChild(ballon);
    ballons.push_back(std::move(ballon));
}

// Varies the rise so that balloons don't climb in step. One draw in three adds 0 to 3 seconds, the
// other two subtract them: a base of 10 gives 7 to 13. The base must exceed 3 for the time to stay
// positive.
float CBallonLayer::SetBallonSpeed(float base) const {
    const int d = engine::randomInt(0, kMaxSpeedChange);
    const int s = engine::randomInt(0, 2);
    return s == 1 ? base + static_cast<float>(d) : base - static_cast<float>(d);
}

bool CBallonLayer::onTouchBallon(const engine::Touch& touch) {
    if (!touchEnabled) {
        return false;
    }
    touchedTag = -1;
    // A negative count would turn into a huge size in the cast, hence the floor at zero.
    const std::size_t n =
        std::min(ballons.size(), static_cast<std::size_t>(std::max(0, ballonNum)));
    for (std::size_t i = 0; i < n; ++i) {
        CBallonSprite* ballon = ballons[i].get();
        if (ballon->getBoundingBox().containsPoint(touch.location)) {
            // Stored before the pop, which takes the balloon out of the list.
            touchedTag = ballon->getTag();
            BallonBoom(ballon);
            // The loop must end here, because BallonBoom has changed the list it walks. Where
            // balloons overlap, the one added first is popped.
            return true;
        }
    }
    return false;
}

// Shows a picture that grows to full size and then removes itself. The raw pointer is taken before
// the move, since addChild receives the ownership.
void CBallonLayer::burst(engine::Vec2 point, const char* picture, float startScale) {
    auto sprite = engine::Sprite::create(picture);
    sprite->setPosition(point);
    sprite->setScale(startScale);
    engine::Sprite* raw = sprite.get();
    addChild(std::move(sprite), kEffectDepth);
    raw->runAction(
        engine::Sequence::create(engine::ScaleTo::create(kEffectSeconds, 1.0f),
                                 engine::CallFunc::create([raw] { raw->removeFromParent(); })));
}

void CBallonLayer::BallonBoom(CBallonSprite* ballon) {
    // The balloon goes below; hold it until this pop is done with it.
    auto keep = ballon->shared_from_this();
    const engine::Vec2 p = ballon->getPosition();
    auto boom = engine::Sprite::create("Game/boom.png");
    boom->setPosition(p);
    boom->setScale(kEffectStartScale);
    engine::Sprite* boomRaw = boom.get();
    addChild(std::move(boom), kEffectDepth);
    if (IsRightBallon()) {
        // Must be set before the balloon is removed at the end; otherwise removeBallon would count
        // the right balloon as escaped.
        rightHit = true;
        escaped = false;
        BallonScoreAction(p);
        BallonFlyOut();
        engine::audio().playEffect("boom.mp3");
        auto sparkles = engine::ParticleSystem::create(kSparkles);
        sparkles->setPosition(p);
        sparkles->setAutoRemoveOnFinish(true);
        addChild(std::move(sparkles), kEffectDepth);
    } else {
        // The other balloons keep rising, so the right one can still be popped or escape.
        wrongHit = true;
        BallonMissAction(p);
        engine::audio().playEffect("miss.mp3");
    }
    boomRaw->runAction(engine::Sequence::create(
        engine::ScaleTo::create(kEffectSeconds, 1.0f),
        engine::CallFunc::create([boomRaw] { boomRaw->removeFromParent(); })));
    removeBallon(ballon);
}

void CBallonLayer::BallonMissAction(engine::Vec2 point) {
    burst(point, "Game/miss.png", kEffectStartScale);
}

void CBallonLayer::SetBallonScore(float y) {
    const float h = GameArt::screen().height;
    // The lower the pop, the more points: the bottom edge gives 1000, a quarter of the way up 750
    // and the top edge 0. The fraction is cut off.
    pendingPoints = static_cast<int>((1.0f - y / h) * 1000.0f);
}

void CBallonLayer::BallonScoreAction(engine::Vec2 point) {
    SetBallonScore(point.y);
    const bool pad = GameArt::isPad();
    auto digits = GameArt::digits("Game/appendscorenumber.png", pad ? 120 : 90, pad ? 160 : 120,
                                  point, pad ? 480.0f : 360.0f, true);
    digits->setString(std::to_string(pendingPoints));
    digits->setName("ballon_points");
    digits->setScale(kEffectStartScale);
    engine::Label* raw = digits.get();
    addChild(std::move(digits), kEffectDepth);
    raw->runAction(
        engine::Sequence::create(engine::ScaleTo::create(kEffectSeconds, 1.0f),
                                 engine::CallFunc::create([raw] { raw->removeFromParent(); })));
}

// Replaces each balloon's rise with a quick move off the top. The list stays unchanged during the
// loop, as a balloon is removed only when its move has ended.
void CBallonLayer::BallonFlyOut() {
    const float h = GameArt::screen().height;
    const std::size_t n =
        std::min(ballons.size(), static_cast<std::size_t>(std::max(0, ballonNum)));
    for (std::size_t i = 0; i < n; ++i) {
        CBallonSprite* ballon = ballons[i].get();
        // The rise goes first, or its move would compete with the new one.
        ballon->stopAllActions();
        const float top = ballon->getBoundingBox().maxY();
        const float x = ballon->getPositionX();
        ballon->runAction(engine::Sequence::create(
            engine::MoveTo::create(kFlyOutSeconds, {x, h + std::floor(top / 2)}),
            engine::CallFunc::create([this, ballon] { removeBallon(ballon); })));
    }
}

void CBallonLayer::removeBallon(CBallonSprite* ballon) {
    auto it = std::find_if(ballons.begin(), ballons.end(),
                           [ballon](const auto& held) { return held.get() == ballon; });
    // A balloon no longer in the list is ignored, so the count drops only once for each.
    if (it == ballons.end()) {
        return;
    }
    // Held until the end: the fly-out below must not destroy it under our feet.
    std::shared_ptr<CBallonSprite> keep = *it;
    // The right balloon leaving without a hit means it got away. The popped one doesn't come in
    // here, because rightHit is already set.
    if (ballon->getTag() == rightIndex && !rightHit) {
        escaped = true;
        BallonFlyOut();
    }
    ballon->stopAllActions();
    ballon->removeFromParent();
    it = std::find(ballons.begin(), ballons.end(), keep);
    if (it != ballons.end()) {
        ballons.erase(it);
    }
    --ballonNum;
}

// Drops the balloons without going through removeBallon, so nothing is marked as escaped and no
// fly-out starts. Stopping the actions also keeps their end callbacks from running.
void CBallonLayer::removeAllBallon() {
    for (auto& ballon : ballons) {
        ballon->stopAllActions();
        ballon->removeFromParent();
    }
    ballons.clear();
    ballonNum = static_cast<int>(ballons.size());
}

// Pauses rather than stops, so that a balloon keeps its move and its removal at the end. Touches
// are governed separately by touchEnabled, and effects already showing are not paused here.
void CBallonLayer::setBallonsMoving(bool moving) {
    for (auto& ballon : ballons) {
        if (moving) {
            ballon->resume();
        } else {
            ballon->pause();
        }
    }
}
