#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/SSelect.h"
#include "engine/core/Types.h"
#include "engine/ui/Widget.h"
#include "scenes/learn/FingerDrag.h"
#include "scenes/learn/SSelectKaButtonData.h"

namespace engine {
class Button;
class Node;
}  // namespace engine

// The spelling exercise: letter cards of one or two letters in rows, and one slot for
// each piece of the word, centred on a line. The child drags cards onto slots; the board
// judges each drop and shows it, and tells its owner through the handlers, which decide
// what a right or a wrong card means (sounds, the wrong-word list, the win check), so the
// learning scene and the word test share it.
class SpellingBoard {
  public:
    using CardHandler = std::function<void(engine::Button* card)>;

    // Where the cards and slots go, in the coordinates of the node they are added to.
    struct Layout {
        engine::Vec2 rowStart;  // the first card's left edge and its row's centre line
        float rowLimitX = 0;    // past this x, after a card, the next row begins
        float slotCentreX = 0;  // the slots are centred on this x ...
        float slotY = 0;        // ... on this line
        float slotGap = 20;
        int cardZOrder = 7;
        int slotZOrder = 6;
        std::string cardFont;
        float cardFontSize = 48;
        std::string namePrefix;  // cards are named PREFIX"card_"N, slots PREFIX"slot_"N
    };

    void setOnRightCard(CardHandler handler) { onRightCard_ = std::move(handler); }
    void setOnWrongCard(CardHandler handler) { onWrongCard_ = std::move(handler); }

    // Lays out the tiles (entries of other lengths than one or two bytes get no card) on
    // `parent`, replacing the previous cards and slots. `cardEvent` is the touch handler of
    // every card, which the owner routes to CardEvent.
    void build(engine::Node& parent, const std::vector<SSelect>& tiles, const Layout& layout,
               engine::Widget::TouchCallback cardEvent);
    // Removes every card and slot.
    void clear();

    // Follows the finger; on release, judges the card against the first slot it covers.
    void CardEvent(engine::Widget* sender, engine::TouchEventType type);
    // Cards resting off home for more than a second get their own picture back, are enabled
    // again and go home.
    void returnResting(std::uint32_t nowMs);

    // True when every piece of the word lies on its slot (no card with order > 0 is
    // still enabled).
    bool isSolved() const;
    // The end of a solved word: every card disabled, the distractors hidden when asked.
    void finish(bool hideDistractors);
    // The hint: every piece onto its slot, shown right, and nothing can be dragged any more.
    void showAnswer();

    const std::vector<SSelectKaButtonData>& cards() const { return cards_; }
    const std::vector<SSelectKaButtonData>& slots() const { return slots_; }
    const std::vector<SSelectKaButtonData>& dragged() const { return drag_.dragged(); }

  private:
    void drop(engine::Button* card);

    std::vector<SSelectKaButtonData> cards_;
    std::vector<SSelectKaButtonData> slots_;
    FingerDrag drag_;
    CardHandler onRightCard_;
    CardHandler onWrongCard_;
};
