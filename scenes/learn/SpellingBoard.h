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

// The spelling exercise: letter cards of one or two letters in rows centred under the
// slots, and one slot for each piece of the word, centred on a line. The child drags cards onto
// slots; the board judges each drop and shows it, and tells its owner through the handlers, which
// decide what a right or a wrong card means (sounds, the wrong-word list, the win check), so the
// learning scene and the word test share it.
class SpellingBoard {
  public:
    using CardHandler = std::function<void(engine::Button* card)>;

    // Where the cards and slots go, in the coordinates of the node they are added to.
    struct Layout {
        float slotCentreX = 0;  // the slots and every row of cards are centred on this x
        float slotY = 0;        // the slots' line
        float slotGap = 20;
        float firstRowY = 0;  // the centre line of the first row of cards, below the slots
        float rowWidth = 0;   // no row of cards is wider than this
        float cardGap = 16;   // between two cards of a row
        int cardZOrder = 7;
        int slotZOrder = 6;
        // A face whose capital I has bars and whose small l has a tail, and whose letters
        // keep apart ("rn" never reads as "m"): a child copies the word letter by letter.
        std::string cardFont = "tiles.ttf";
        float cardFontSize = 64;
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
    // A keyboard for the same exercise: a typed character places the free card it names
    // (a two-letter card takes both letters in turn) on the next empty slot, judged as a
    // drop there; Backspace takes the last card placed rightly back home. True when the key
    // was used. The board hears the keys itself while its cards are on screen.
    bool KeyPressed(int keyCode);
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
    // The cards in rows centred on the slots' centre, from the first row downwards.
    void placeCards(const Layout& layout);
    void judge(engine::Button* card, SSelectKaButtonData& slot);
    bool typeCharacter(char c);
    bool takeBackLast();
    bool onScreen() const;

    std::vector<SSelectKaButtonData> cards_;
    std::vector<SSelectKaButtonData> slots_;
    FingerDrag drag_;
    CardHandler onRightCard_;
    CardHandler onWrongCard_;
    // The keyboard: the listener while cards are built, the letters typed towards a
    // two-letter card, and the cards placed rightly, last one last.
    engine::Node* keyTarget_ = nullptr;
    unsigned keyListener_ = 0;
    std::string typed_;
    std::vector<engine::Button*> placed_;
};
