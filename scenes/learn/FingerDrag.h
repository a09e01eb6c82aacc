#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Types.h"
#include "engine/ui/Widget.h"
#include "scenes/learn/SSelectKaButtonData.h"

// The finger part of the drag exercises: a piece follows the finger from where it was
// taken, every move is stamped, and a piece let go rests a moment before it goes home.
// Owned by an exercise (options, letter cards) together with the records of its pieces.
class FingerDrag {
  public:
    // Handles one touch of a piece whose record is among `records`. True when this touch
    // is the release over the screen, so the exercise judges the drop.
    bool follow(engine::Widget* sender, engine::TouchEventType type,
                const std::vector<SSelectKaButtonData>& records);

    // The pieces moved and not yet home, with their last move.
    const std::vector<SSelectKaButtonData>& dragged() const { return dragged_; }
    // A piece moved without the finger (typed onto a slot) rests and goes home like a
    // dropped one.
    void rest(const SSelectKaButtonData& record);
    // Takes a piece out of the returning list (it stays where it lies).
    void forget(const engine::Widget* piece);
    // Forgets every moved piece and the one under the finger.
    void reset();
    // Each piece resting longer than `afterMs` and not under the finger leaves the list
    // and is handed to `goHome`.
    void returnResting(std::uint32_t nowMs, std::uint32_t afterMs,
                       const std::function<void(const SSelectKaButtonData&)>& goHome);

    // Milliseconds on the engine's clock, which the frames (and the tests' virtual time)
    // follow.
    static std::uint32_t NowMs();

  private:
    std::vector<SSelectKaButtonData> dragged_;
    // The piece under the finger and where the finger took it, so a drag never jumps.
    engine::Widget* held_ = nullptr;
    engine::Vec2 grabOffset_;
};
