/*
 * Runs one multiple-choice question at a time over buttons that are either dragged onto a box or
 * tapped. An attach call comes first and fixes the mode, the homes and the label sizes; begin()
 * then deals out the texts for each question. Touches enter through OptionEvent(), which judges a
 * tap directly or lets FingerDrag move the piece and judges it on release over the box. The owner
 * must keep calling returnResting(), or pieces let go never travel home. Buttons, labels and box
 * are held as plain pointers and must outlive their use here.
 */
#include "scenes/learn/ChoiceDrag.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/gfx/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace {

constexpr std::uint32_t kReturnAfterMs = 1000;
// A meaning too long for one line is set smaller rather than broken over two lines, which a
// phone's card has no room for; below this share of the layout's size it wraps instead.
constexpr float kSmallestShare = 0.72f;

// The text at the layout's size, or smaller where its longest line would not fit the card.
void fitOnOneLine(engine::Text& label, float layoutSize, const std::string& text) {
    label.setFontSize(layoutSize);
    label.setString(text);
    const float room = label.getTextAreaSize().width;
    // Without a text area width there is nothing to fit into, so the layout's size stays.
    if (room <= 0 || layoutSize <= 0) {
        return;
    }
    float widest = 0;
    std::size_t start = 0;
    // Measures line by line. For "ab\ncd" the parts are 0 to 2 and 3 to 5, then start becomes 6
    // and passes the size of 5; an empty text is measured once as an empty line.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        widest = std::max(
            widest, label.getVirtualRenderer()->measureLine(text.substr(start, end - start)).width);
        start = end + 1;
    }
    if (widest > room) {
        label.setFontSize(
            std::floor(std::max(layoutSize * kSmallestShare, layoutSize * room / widest)));
    }
}

}  // namespace

void ChoiceDrag::attach(engine::Widget& layer, std::vector<engine::Button*> buttons,
                        std::vector<engine::Text*> labels, engine::Widget* dropBox) {
    buttons_ = std::move(buttons);
    labels_ = std::move(labels);
    // Labels are looked up by button index, so missing ones are filled with null.
    labels_.resize(buttons_.size(), nullptr);
    rememberLabelSizes();
    dropBox_ = dropBox;
    tapped_ = false;
    homes_.clear();
    for (engine::Button* button : buttons_) {
        // Holds the button alive between leaving its old parent and joining the layer. Its world
        // position is also read first, while the old parent can still convert it.
        std::shared_ptr<engine::Node> keep = button->shared_from_this();
        const engine::Vec2 world = button->getParent()->convertToWorldSpace(button->getPosition());
        button->removeFromParent();
        button->setPositionType(engine::Widget::PositionType::Absolute);
        layer.addChild(keep, 1);
        button->setPosition(layer.convertToNodeSpace(world));
        homes_.push_back(button->getPosition());
        button->setCancelOnReleaseOutside(false);
    }
}

void ChoiceDrag::attachTapped(std::vector<engine::Button*> buttons,
                              std::vector<engine::Text*> labels) {
    buttons_ = std::move(buttons);
    labels_ = std::move(labels);
    labels_.resize(buttons_.size(), nullptr);
    rememberLabelSizes();
    dropBox_ = nullptr;
    tapped_ = true;
    // Tapped options do not move, but begin() still reads a home for each button.
    homes_.clear();
    for (engine::Button* button : buttons_) {
        homes_.push_back(button->getPosition());
    }
}

// Taken once when attaching, since fitting a long text changes the label's own size and the next
// question must start from the full one.
void ChoiceDrag::rememberLabelSizes() {
    labelSizes_.clear();
    for (const engine::Text* label : labels_) {
        labelSizes_.push_back(label ? label->getFontSize() : 0.0f);
    }
}

void ChoiceDrag::begin(const std::vector<std::string>& texts, const std::string& expected) {
    expected_ = expected;
    options_.clear();
    drag_.reset();
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        engine::Button* button = buttons_[i];
        button->setPosition(homes_[i]);
        button->setVisible(true);
        button->setEnabled(true);
        button->setBright(true);
        button->loadTextures(pictures_.blank, pictures_.blank, "");
        // A button without a text of its own gets an empty one; surplus texts are ignored.
        const std::string text = i < texts.size() ? texts[i] : std::string();
        SSelectKaButtonData record;
        record.text = text;
        record.displayIndex = static_cast<int>(i);
        record.button = button;
        record.homePosition = homes_[i];
        options_.push_back(record);
        if (labels_[i]) {
            fitOnOneLine(*labels_[i], labelSizes_[i], text);
        }
    }
}

void ChoiceDrag::OptionEvent(engine::Widget* sender, engine::TouchEventType type) {
    auto* button = dynamic_cast<engine::Button*>(sender);
    if (tapped_) {
        if (!button || type != engine::TouchEventType::Ended) {
            return;
        }
        auto record =
            std::find_if(options_.begin(), options_.end(),
                         [button](const SSelectKaButtonData& o) { return o.button == button; });
        if (record != options_.end()) {
            judge(button, record->text.size() == expected_.size() && record->text == expected_);
        }
        return;
    }
    if (button && drag_.follow(sender, type, options_)) {
        drop(button);
    }
}

void ChoiceDrag::drop(engine::Button* button) {
    if (!dropBox_ || !button->getWorldBoundingBox().intersects(dropBox_->getWorldBoundingBox())) {
        return;  // it goes back home after its rest
    }
    button->setEnabled(false);
    const engine::Vec2 boxWorld =
        dropBox_->getParent()->convertToWorldSpace(dropBox_->getPosition());
    button->setPosition(button->getParent()->convertToNodeSpace(boxWorld));

    // The text comes from the record made at the piece's first move; a piece without one counts as
    // wrong.
    auto entry =
        std::find_if(drag_.dragged().begin(), drag_.dragged().end(),
                     [button](const SSelectKaButtonData& e) { return e.button == button; });
    const bool right = entry != drag_.dragged().end() && entry->text.size() == expected_.size() &&
                       entry->text == expected_;
    // Off the returning list, a right option stays on the box. A wrong one is left on it, so
    // returnResting() takes it home later.
    if (right) {
        drag_.forget(button);
    }
    judge(button, right);
}

void ChoiceDrag::judge(engine::Button* button, bool right) {
    button->setEnabled(false);
    const std::string& picture = right ? pictures_.right : pictures_.wrong;
    // One picture serves all three button states, so the verdict also shows on the button just
    // disabled.
    button->loadTextures(picture, picture, picture);
    const DropHandler& handler = right ? onRight_ : onWrong_;
    if (handler) {
        handler(button);
    }
}

// The time must come from the same clock as FingerDrag::NowMs(), which stamps the moves.
void ChoiceDrag::returnResting(std::uint32_t nowMs) {
    drag_.returnResting(nowMs, kReturnAfterMs, [](const SSelectKaButtonData& entry) {
        entry.button->setPosition(entry.homePosition);
    });
}

void ChoiceDrag::disableAll() {
    for (engine::Button* option : buttons_) {
        option->setEnabled(false);
    }
}

void ChoiceDrag::showOnly(engine::Button* kept) {
    for (engine::Button* option : buttons_) {
        option->setVisible(option == kept);
    }
}
