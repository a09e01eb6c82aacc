#include "scenes/learn/SpellingBoard.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/ui/Button.h"

namespace {

constexpr std::uint32_t kReturnAfterMs = 1000;
constexpr engine::Color3B kCardTitle{0, 0, 0};

// Pictures of the cards and slots come in a one-letter and a two-letter width.
std::string bySize(const char* stem, const std::string& text) {
    return std::string(stem) + (text.size() == 1 ? "1.png" : "2.png");
}

void setTextures(engine::Button* button, const std::string& file) {
    button->loadTextures(file, file, file);
}

engine::Vec2 positionOver(const engine::Node& target, const engine::Node& mover) {
    return mover.getParent()->convertToNodeSpace(
        target.getParent()->convertToWorldSpace(target.getPosition()));
}

}  // namespace

void SpellingBoard::build(engine::Node& parent, const std::vector<SSelect>& tiles,
                          const Layout& layout, engine::Widget::TouchCallback cardEvent) {
    clear();
    engine::Vec2 pen = layout.rowStart;
    std::vector<SSelectKaButtonData> pieces;
    for (const SSelect& tile : tiles) {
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
        const float width = button->getContentSize().width;
        const float height = button->getContentSize().height;
        // Cards touch each other.
        pen.x += width * 0.5f;
        button->setPosition(pen);
        pen.x += width * 0.5f;
        button->addTouchEventListener(cardEvent);
        SSelectKaButtonData record;
        record.text = tile.text;
        record.displayIndex = tile.slot;
        record.order = tile.order;
        record.button = button.get();
        record.homePosition = button->getPosition();
        cards_.push_back(record);
        if (tile.order > 0) {
            pieces.push_back(record);
        }
        parent.addChild(button, layout.cardZOrder);
        if (pen.x > layout.rowLimitX) {
            pen.x = layout.rowStart.x;
            pen.y -= 1.125f * height;
        }
    }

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
        SSelectKaButtonData record = piece;
        record.button = slot.get();
        record.filled = false;
        slots_.push_back(record);
        parent.addChild(slot, layout.slotZOrder);
    }
    float left = layout.slotCentreX - total * 0.5f;
    for (SSelectKaButtonData& slot : slots_) {
        const float width = slot.button->getContentSize().width;
        const float slotX = left + width * 0.5f;
        slot.button->setPosition(slotX, layout.slotY);
        slot.homePosition = slot.button->getPosition();
        left = slotX + width * 0.5f + layout.slotGap;
    }
}

void SpellingBoard::clear() {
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
    if (card && drag_.follow(sender, type, cards_)) {
        drop(card);
    }
}

void SpellingBoard::drop(engine::Button* card) {
    const std::string text = card->getTitleText();
    const engine::Size size = card->getContentSize();
    // The card's hit area, as the exercise has always judged it: its own size, shifted right
    // by half of it.
    const engine::Rect hit = card->nodeToWorldTransform().applyToRect(
        engine::Rect(size.width * 0.5f, 0, size.width, size.height));
    auto slot = std::find_if(slots_.begin(), slots_.end(), [&hit](const SSelectKaButtonData& s) {
        return s.button && hit.intersects(s.button->getWorldBoundingBox());
    });
    if (slot == slots_.end()) {
        return;  // cards dropped elsewhere stay where they were let go
    }
    setTextures(card, bySize("select_false_", text));
    const bool right = !slot->filled && slot->text.find(text) != std::string::npos &&
                       slot->text.size() == text.size();
    if (right) {
        slot->filled = true;
        card->setEnabled(false);
        drag_.forget(card);
        setTextures(card, bySize("select_true_", text));
    }
    card->setPosition(positionOver(*slot->button, *card));
    const CardHandler& handler = right ? onRightCard_ : onWrongCard_;
    if (handler) {
        handler(card);
    }
}

void SpellingBoard::returnResting(std::uint32_t nowMs) {
    drag_.returnResting(nowMs, kReturnAfterMs, [](const SSelectKaButtonData& entry) {
        setTextures(entry.button, bySize("select_", entry.text));
        entry.button->setEnabled(true);
        entry.button->setPosition(entry.homePosition);
    });
}

bool SpellingBoard::isSolved() const {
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
