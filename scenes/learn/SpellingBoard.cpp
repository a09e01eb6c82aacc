/*
 * Runs a spelling exercise in which letter cards are dragged or typed onto the slots of a word.
 * build makes the cards and slots; a drop, through CardEvent and drop, and a key, through
 * KeyPressed and typeCharacter, both end in judge, which paints the card and calls the handler for
 * right or wrong. A card's enabled flag is shared state: a disabled card counts as placed for
 * isSolved and is passed over by the keyboard. Wrong cards go home through returnResting, which
 * has to be called from outside with the current time. The records only point at buttons owned by
 * the node tree.
 */
#include "scenes/learn/SpellingBoard.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Events.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"

namespace {

constexpr std::uint32_t kReturnAfterMs = 1000;
constexpr engine::Color3B kCardTitle{0, 0, 0};

// Pictures of the cards and slots come in a one-letter and a two-letter width.
std::string bySize(const char* stem, const std::string& text) {
    // "select_" gives select_1.png for "a" and select_2.png for "sh". Any length but 1 takes the
    // wide picture, so build lets only texts of one or two letters through.
    return std::string(stem) + (text.size() == 1 ? "1.png" : "2.png");
}

void setTextures(engine::Button* button, const std::string& file) {
    // One picture serves all three states, so a card keeps its judged look once it is disabled.
    button->loadTextures(file, file, file);
}

std::string lower(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        // tolower is undefined for negative values other than EOF, which a plain char can hold,
        // hence the cast to unsigned char.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

engine::Vec2 positionOver(const engine::Node& target, const engine::Node& mover) {
    // Goes through world space because the two nodes may have different parents. Both need a
    // parent, and the result is meant for mover's setPosition.
    return mover.getParent()->convertToNodeSpace(
        target.getParent()->convertToWorldSpace(target.getPosition()));
}

}  // namespace

void SpellingBoard::build(engine::Node& parent, const std::vector<SSelect>& tiles,
                          const Layout& layout, engine::Widget::TouchCallback cardEvent) {
    // Lets build be called again for the next word: the old buttons and key listener go first, or
    // each key would be handled twice.
    clear();
    std::vector<SSelectKaButtonData> pieces;
    for (const SSelect& tile : tiles) {
        // A text of any other length gets no card, and therefore no slot either.
        if (tile.text.size() != 1 && tile.text.size() != 2) {
            continue;
        }
        auto button = engine::Button::create(bySize("select_", tile.text));
        button->setTitleFontName(layout.cardFont);
        button->setTitleFontSize(layout.cardFontSize);
        button->setTitleColor(kCardTitle);
        button->setTitleText(tile.text);
        button->setName(layout.namePrefix + "card_" + std::to_string(tile.slot));
        button->setCancelOnReleaseOutside(false);
        button->addTouchEventListener(cardEvent);
        SSelectKaButtonData record;
        record.text = tile.text;
        record.displayIndex = tile.slot;
        record.order = tile.order;
        record.button = button.get();
        cards_.push_back(record);
        parent.addChild(button, layout.cardZOrder);
    }
    // Waits until all cards exist, since the split into rows needs every width.
    placeCards(layout);
    for (const SSelectKaButtonData& card : cards_) {
        if (card.order > 0) {
            pieces.push_back(card);
        }
    }

    // Tiles may come in any order; sorting by order makes the slots spell the word. Tiles t (3), x
    // (0), c (1) and a (2) give the slots c, a, t, and x gets none.
    std::sort(pieces.begin(), pieces.end(),
              [](const SSelectKaButtonData& a, const SSelectKaButtonData& b) {
                  return a.order < b.order;
              });
    float total = 0;
    for (const SSelectKaButtonData& piece : pieces) {
        auto slot = engine::Button::create(bySize("select_box_", piece.text));
        slot->setName(layout.namePrefix + "slot_" + std::to_string(piece.order));
        slot->setTouchEnabled(false);
        total += slot->getContentSize().width;
        // The slot takes over its card's text and order. The order is what later ties the two
        // together in showAnswer.
        SSelectKaButtonData record = piece;
        record.button = slot.get();
        record.filled = false;
        slots_.push_back(record);
        parent.addChild(slot, layout.slotZOrder);
    }
    float left = layout.slotCentreX - total * 0.5f;
    for (SSelectKaButtonData& slot : slots_) {
        const float width = slot.button->getContentSize().width;
        // left is the slot's left edge, while the position set is its centre. For widths 60 and
        // 100, a centre of 400 and no gap, left starts at 320, so the slots stand at 350 and 430.
        const float slotX = left + width * 0.5f;
        slot.button->setPosition(slotX, layout.slotY);
        slot.homePosition = slot.button->getPosition();
        left = slotX + width * 0.5f + layout.slotGap;
    }

    engine::KeyboardListener keys;
    keys.onKeyPressed = [this](int keyCode) { KeyPressed(keyCode); };
    keyTarget_ = &parent;
    // The listener's id is kept so that clear can remove it.
    keyListener_ =
        engine::Director::instance().getEventDispatcher().addKeyboardListener(&parent, keys);
}

namespace {

// Splits cards of these widths into rows no wider than `limit` (a card wider than that
// gets a row of its own): as few rows as fit, and as even as they can be, so a short last
// row does not dangle under a full one. Answers the number of cards in each row.
std::vector<std::size_t> rowSizes(const std::vector<float>& widths, float gap, float limit) {
    auto fits = [&](std::size_t from, std::size_t count) {
        float width = 0;
        for (std::size_t i = from; i < from + count && i < widths.size(); ++i) {
            width += widths[i] + (i > from ? gap : 0);
        }
        // Gaps count only between cards, and a single card fits however wide it is.
        return count == 1 || width <= limit;
    };
    // Filling each row as far as it goes gives the smallest number of rows for cards kept in this
    // order.
    std::vector<std::size_t> greedy;
    for (std::size_t at = 0; at < widths.size();) {
        std::size_t count = 1;
        while (at + count < widths.size() && fits(at, count + 1)) {
            ++count;
        }
        greedy.push_back(count);
        at += count;
    }
    // The same number of rows, filled evenly, when every row still fits.
    const std::size_t rows = greedy.size();
    std::vector<std::size_t> even;
    for (std::size_t r = 0, at = 0; r < rows; ++r) {
        // The cards left divided by the rows left, rounded up. Seven cards in three rows give 3,
        // then 2, then 2, where the greedy pass may have given 3, 3 and 1.
        const std::size_t count = (widths.size() - at + (rows - r) - 1) / (rows - r);
        // Widths differ, so an even count can still be too wide; the greedy rows are then used as
        // a whole.
        if (!fits(at, count)) {
            return greedy;
        }
        even.push_back(count);
        at += count;
    }
    return even;
}

}  // namespace

void SpellingBoard::placeCards(const Layout& layout) {
    std::vector<float> widths;
    for (const SSelectKaButtonData& card : cards_) {
        widths.push_back(card.button->getContentSize().width);
    }
    float y = layout.firstRowY;
    std::size_t at = 0;
    for (std::size_t count : rowSizes(widths, layout.cardGap, layout.rowWidth)) {
        // A row holds at least one card, so count - 1 cannot wrap around. Without cards there are
        // no rows and the loop does not run.
        float rowWidth = layout.cardGap * static_cast<float>(count - 1);
        float height = 0;
        for (std::size_t i = at; i < at + count; ++i) {
            rowWidth += widths[i];
            height = std::max(height, cards_[i].button->getContentSize().height);
        }
        float x = layout.slotCentreX - rowWidth * 0.5f;
        for (std::size_t i = at; i < at + count; ++i) {
            cards_[i].button->setPosition(x + widths[i] * 0.5f, y);
            // The place a card returns to after a wrong answer or a Backspace.
            cards_[i].homePosition = cards_[i].button->getPosition();
            x += widths[i] + layout.cardGap;
        }
        at += count;
        // The tallest card of the row sets the step: with a height of 80 the next row lies 90
        // lower.
        y -= 1.125f * height;
    }
}

void SpellingBoard::clear() {
    // An id of 0 means no listener is registered. The check for the director lets clear run after
    // it is gone. The handlers for right and wrong cards are not reset here and serve the next
    // word too.
    if (keyListener_ != 0 && engine::Director::exists()) {
        engine::Director::instance().getEventDispatcher().removeListener(keyListener_);
    }
    keyListener_ = 0;
    keyTarget_ = nullptr;
    typed_.clear();
    placed_.clear();
    for (auto* list : {&cards_, &slots_}) {
        for (SSelectKaButtonData& record : *list) {
            if (record.button) {
                record.button->removeFromParent();
            }
        }
        list->clear();
    }
    drag_.reset();
}

void SpellingBoard::CardEvent(engine::Widget* sender, engine::TouchEventType type) {
    auto* card = dynamic_cast<engine::Button*>(sender);
    // Each touch event goes to drag_, and the card is judged only when follow answers true.
    if (card && drag_.follow(sender, type, cards_)) {
        drop(card);
    }
}

void SpellingBoard::drop(engine::Button* card) {
    const engine::Size size = card->getContentSize();
    // The card's hit area, as the exercise has always judged it: its own size, shifted right
    // by half of it.
    const engine::Rect hit = card->nodeToWorldTransform().applyToRect(
        engine::Rect(size.width * 0.5f, 0, size.width, size.height));
    // The first slot in word order that the area touches is taken, even if the card covers more of
    // the next one. A filled slot is not passed over; judge then counts the card as wrong.
    auto slot = std::find_if(slots_.begin(), slots_.end(), [&hit](const SSelectKaButtonData& s) {
        return s.button && hit.intersects(s.button->getWorldBoundingBox());
    });
    if (slot == slots_.end()) {
        return;  // cards dropped elsewhere stay where they were let go
    }
    judge(card, *slot);
}

void SpellingBoard::judge(engine::Button* card, SSelectKaButtonData& slotRecord) {
    const std::string text = card->getTitleText();
    SSelectKaButtonData* slot = &slotRecord;
    setTextures(card, bySize("select_false_", text));
    // With equal lengths, find amounts to a plain comparison. It looks at letters and not at
    // order, so either o card of "book" fits either o slot. Upper and lower case differ here.
    const bool right = !slot->filled && slot->text.find(text) != std::string::npos &&
                       slot->text.size() == text.size();
    if (right) {
        slot->filled = true;
        card->setEnabled(false);
        // Ends the drag's hold on the card, so that it is not sent home from its slot later.
        drag_.forget(card);
        setTextures(card, bySize("select_true_", text));
        placed_.push_back(card);
    }
    card->setPosition(positionOver(*slot->button, *card));
    const CardHandler& handler = right ? onRightCard_ : onWrongCard_;
    if (handler) {
        // Comes last because a handler may build the next word, after which neither the card nor
        // the slot may be used.
        handler(card);
    }
}

void SpellingBoard::returnResting(std::uint32_t nowMs) {
    // Undoes the marks of a wrong answer: the neutral picture is back, the card can be dragged
    // again and it stands at its home position.
    drag_.returnResting(nowMs, kReturnAfterMs, [](const SSelectKaButtonData& entry) {
        setTextures(entry.button, bySize("select_", entry.text));
        entry.button->setEnabled(true);
        entry.button->setPosition(entry.homePosition);
    });
}

bool SpellingBoard::isSolved() const {
    // Distractors do not count. finish and showAnswer disable the cards too, so the board also
    // reads as solved after them, as it does without any cards.
    return std::none_of(cards_.begin(), cards_.end(), [](const SSelectKaButtonData& card) {
        return card.order > 0 && card.button && card.button->isEnabled();
    });
}

void SpellingBoard::finish(bool hideDistractors) {
    for (const SSelectKaButtonData& card : cards_) {
        card.button->setEnabled(false);
        if (hideDistractors && card.order == 0) {
            card.button->setVisible(false);
        }
    }
}

void SpellingBoard::showAnswer() {
    for (const SSelectKaButtonData& slot : slots_) {
        for (const SSelectKaButtonData& card : cards_) {
            // A distractor has order 0 and matches no slot, as slots are made only for orders
            // above 0. Cards and slots share a parent, so the slot's position can be used as it
            // is.
            if (card.order == slot.order) {
                card.button->setPosition(slot.homePosition);
                setTextures(card.button, bySize("select_true_", card.text));
            }
        }
    }
    // The answer is shown: nothing may spring back or be dragged off it any more.
    drag_.reset();
    for (const SSelectKaButtonData& card : cards_) {
        card.button->setEnabled(false);
    }
}

// --- the keyboard -------------------------------------------------------------------------

bool SpellingBoard::onScreen() const {
    // A hidden ancestor hides the board although its own flag still says visible, so the whole
    // chain is checked. This keeps a board on a hidden page from taking keys.
    for (const engine::Node* node = keyTarget_; node; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return keyTarget_ != nullptr && !isSolved();
}

bool SpellingBoard::KeyPressed(int keyCode) {
    if (!onScreen()) {
        return false;
    }
    if (keyCode == engine::KeyCode::Backspace) {
        // Backspace first drops a half-typed pair; only when nothing is waiting does it take back
        // a placed card.
        if (!typed_.empty()) {
            typed_.clear();
            return true;
        }
        return takeBackLast();
    }
    const char c = engine::KeyCode::characterOf(keyCode);
    return c != '\0' && typeCharacter(c);
}

bool SpellingBoard::typeCharacter(char c) {
    // Typing always aims at the first open slot in word order. typed_ holds the letters waiting
    // for a card: for a slot "sh" with its card free, s only waits, and h then completes the pair
    // and plays the card.
    auto slot = std::find_if(slots_.begin(), slots_.end(),
                             [](const SSelectKaButtonData& s) { return !s.filled && s.button; });
    if (slot == slots_.end()) {
        typed_.clear();
        return false;
    }
    // Free cards are those not on their slot yet (a wrongly placed one is still free). The
    // right card for this slot goes first among cards of the same letters.
    auto freeCard = [this, &slot](const std::string& text) -> SSelectKaButtonData* {
        SSelectKaButtonData* found = nullptr;
        for (SSelectKaButtonData& card : cards_) {
            if (!card.button || !card.button->isEnabled() || !card.button->isVisible() ||
                lower(card.text) != text) {
                continue;
            }
            if (card.order == slot->order) {
                return &card;
            }
            if (!found) {
                found = &card;
            }
        }
        return found;
    };
    auto startsSomeCard = [this](const std::string& typed) {
        return std::any_of(cards_.begin(), cards_.end(), [&typed](const SSelectKaButtonData& c) {
            return c.button && c.button->isEnabled() && c.button->isVisible() &&
                   c.text.size() > typed.size() &&
                   lower(c.text).compare(0, typed.size(), typed) == 0;
        });
    };
    const std::string wanted = lower(slot->text);
    // The second pass runs only when older letters were waiting. With "s" waiting for a card "sh",
    // an a makes "sa", which fits no card; typed_ is emptied and the a is tried alone.
    for (int attempt = 0; attempt < 2; ++attempt) {
        typed_ += c;
        SSelectKaButtonData* card = nullptr;
        if (typed_ == wanted) {
            card = freeCard(typed_);
        }
        // On the way to the slot's own two letters, a one-letter card of the first does not
        // get in between.
        const bool towardsWanted = wanted.size() > typed_.size() &&
                                   wanted.compare(0, typed_.size(), typed_) == 0 &&
                                   freeCard(wanted) != nullptr;
        if (!card && towardsWanted) {
            return true;
        }
        if (!card) {
            // A free card with the typed letters is played even if the slot wants others, and
            // judge then counts it as wrong, as with a drop.
            card = freeCard(typed_);
        }
        if (card) {
            typed_.clear();
            // A copy, because card points into cards_, which a handler called by judge may clear
            // or refill.
            const SSelectKaButtonData typedCard = *card;
            judge(typedCard.button, *slot);
            // The handlers may have moved on to another word and taken the cards away.
            auto still = std::find_if(
                cards_.begin(), cards_.end(),
                [&](const SSelectKaButtonData& k) { return k.button == typedCard.button; });
            if (still != cards_.end() && still->button->isEnabled()) {
                drag_.rest(*still);  // a wrong card goes home after its moment, as if dropped
            }
            return true;
        }
        if (startsSomeCard(typed_)) {
            return true;  // the first letter of a two-letter card: the next one decides
        }
        // What was typed before names no card with this letter: start again from it.
        const bool fresh = typed_.size() == 1;
        typed_.clear();
        if (fresh) {
            // A single letter that neither names nor starts a free card is reported as unused.
            return false;
        }
    }
    return false;
}

bool SpellingBoard::takeBackLast() {
    while (!placed_.empty()) {
        engine::Button* card = placed_.back();
        placed_.pop_back();
        auto record =
            std::find_if(cards_.begin(), cards_.end(),
                         [card](const SSelectKaButtonData& c) { return c.button == card; });
        // A remembered card that is no longer in cards_ is skipped, and the one placed before it
        // is tried.
        if (record == cards_.end()) {
            continue;
        }
        for (SSelectKaButtonData& slot : slots_) {
            if (slot.filled && slot.order == record->order && slot.text == record->text) {
                slot.filled = false;
                break;
            }
        }
        setTextures(card, bySize("select_", record->text));
        // Makes the card free again for dragging and typing. No handler is told about a card taken
        // back.
        card->setEnabled(true);
        card->setPosition(record->homePosition);
        return true;
    }
    return false;
}
