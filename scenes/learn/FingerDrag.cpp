/*
 * Moves a piece with the finger and keeps a time-stamped copy of its record until it is sent home
 * or forgotten. The first move puts the piece on the list, later moves and the release renew its
 * stamp, and returnResting() takes it off once the stamp is old enough. The caller's own records
 * are only read.
 */
#include "scenes/learn/FingerDrag.h"

#include <algorithm>

#include "common/TextUtil.h"
#include "engine/core/Backend.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"

bool FingerDrag::follow(engine::Widget* sender, engine::TouchEventType type,
                        const std::vector<SSelectKaButtonData>& records) {
    using engine::TouchEventType;
    if (!sender) {
        return false;
    }
    if (type == TouchEventType::Ended || type == TouchEventType::Canceled) {
        if (held_ == sender) {
            held_ = nullptr;
        }
        // The let-go moment counts as the last move, so the piece rests a moment first.
        for (SSelectKaButtonData& entry : dragged_) {
            if (entry.button == sender) {
                entry.lastMove = NowMs();
            }
        }
        return type == TouchEventType::Ended;
    }
    engine::Node* parent = sender->getParent();
    if (!parent) {
        return false;
    }
    if (type == TouchEventType::Began) {
        held_ = sender;
        // The distance from finger to piece is kept for the whole drag: a piece at 100 taken at
        // 110 gives -10, so a finger at 150 puts it at 140.
        grabOffset_ =
            sender->getPosition() - parent->convertToNodeSpace(sender->getTouchBeganPosition());
        return false;
    }
    if (type != TouchEventType::Moved) {
        return false;
    }
    const engine::Vec2 offset = held_ == sender ? grabOffset_ : engine::Vec2();
    sender->setPosition(parent->convertToNodeSpace(sender->getTouchMovePosition()) + offset);
    const std::uint32_t now = NowMs();
    for (SSelectKaButtonData& entry : dragged_) {
        if (entry.button == sender) {
            entry.lastMove = now;
            return false;
        }
    }
    // A piece that was pressed but not moved never gets here, so it is not listed for a return.
    for (const SSelectKaButtonData& record : records) {
        if (record.button == sender) {
            SSelectKaButtonData entry = record;
            entry.lastMove = now;
            dragged_.push_back(entry);
            return false;
        }
    }
    return false;
}

void FingerDrag::rest(const SSelectKaButtonData& record) {
    // Removing an older entry first keeps one entry per piece.
    forget(record.button);
    SSelectKaButtonData entry = record;
    entry.lastMove = NowMs();
    dragged_.push_back(entry);
}

void FingerDrag::forget(const engine::Widget* piece) {
    std::erase_if(dragged_, [piece](const SSelectKaButtonData& e) { return e.button == piece; });
}

void FingerDrag::reset() {
    dragged_.clear();
    held_ = nullptr;
}

void FingerDrag::returnResting(std::uint32_t nowMs, std::uint32_t afterMs,
                               const std::function<void(const SSelectKaButtonData&)>& goHome) {
    // Held pieces stay under the finger however long it rests.
    for (auto it = dragged_.begin(); it != dragged_.end();) {
        // A rest of exactly afterMs still stays. Unsigned subtraction stays right when the clock
        // wraps, but nowMs must not lie before the stamp, or the difference becomes huge.
        if (it->button == held_ || nowMs - it->lastMove <= afterMs) {
            ++it;
            continue;
        }
        // Copied because erasing destroys the entry. goHome must not change the list, as the
        // loop's iterator is still in use.
        const SSelectKaButtonData entry = *it;
        it = dragged_.erase(it);
        goHome(entry);
    }
}

std::uint32_t FingerDrag::NowMs() {
    if (engine::Backend* backend = engine::Director::instance().getBackend()) {
        // Going through a wider integer lets large times wrap around, where a direct conversion
        // from floating point would be undefined.
        return static_cast<std::uint32_t>(static_cast<long long>(backend->now() * 1000.0));
    }
    return GetTickCount();
}
