/*
 * Builds the gate's window in code and carries a press through to the guarded action. guard()
 * hangs a new gate on the host, init() draws a question and build() lays out the nodes. The pad's
 * listeners call typeDigit(), erase() and confirm(), which work on typed_, and showTyped() copies
 * that text into the label. Each way out, right answer or not, ends in finish(), which runs the
 * action at most once; finished_ then makes later calls do nothing.
 */
#include "scenes/ParentalGate.h"

#include "data/ChildSafeMode.h"
#include "engine/core/Director.h"
#include "engine/gfx/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "scenes/ClickOnRelease.h"
#include "scenes/TouchTargets.h"

namespace {

constexpr const char* kFont = "MSYH.ttf";
constexpr engine::Color4B kBrown{142, 55, 22, 255};
// The same brown without alpha, since key titles take a three-part colour and labels a four-part
// one.
constexpr engine::Color3B kKeyBrown{142, 55, 22};
constexpr const char* kHint = "请家长回答下面的问题";
// The size of the window picture on the tablet; everything in it scales with it.
constexpr float kTabletWindowWidth = 1640;
// The question asked last, process-wide: the next gate never asks it again straight away.
GateQuestion& lastQuestion() {
    // Starts as 0 and 0, a pair that is never drawn, so the first gate has nothing to avoid.
    static GateQuestion question;
    return question;
}

}  // namespace

ParentalGate* ParentalGate::guard(engine::Node& host, Action action) {
    // The caller gets the gate already up, which still holds its own earlier action; the one
    // passed now is never run.
    if (ParentalGate* up = showingOn(host)) {
        return up;
    }
    auto gate = engine::makeNode<ParentalGate>(std::move(action));
    if (!gate) {
        return nullptr;
    }
    // The host owns the gate from here on, so the returned pointer is good only until the gate
    // closes.
    ParentalGate* raw = gate.get();
    host.addChild(gate, kZOrder, kName);
    return raw;
}

void ParentalGate::guardWhenChildSafe(engine::Node& host, Action action) {
    if (ChildSafeMode::isOn()) {
        guard(host, std::move(action));
    } else if (action) {
        action();
    }
}

ParentalGate* ParentalGate::showingOn(const engine::Node& host) {
    for (const auto& child : host.getChildren()) {
        // A finished gate no longer counts, so a new one can go up even while the old object is
        // still alive.
        if (auto* gate = dynamic_cast<ParentalGate*>(child.get()); gate && !gate->finished_) {
            return gate;
        }
    }
    return nullptr;
}

bool ParentalGate::closeOn(engine::Node& host) {
    ParentalGate* gate = showingOn(host);
    if (!gate) {
        return false;
    }
    gate->close();
    return true;
}

bool ParentalGate::init(Action action) {
    action_ = std::move(action);
    question_ = GateQuestion::next(lastQuestion());
    // Stored as soon as it is drawn, so a gate closed unanswered also uses up its question.
    lastQuestion() = question_;
    setName(kName);
    build();
    return true;
}

void ParentalGate::build() {
    auto& director = engine::Director::instance();
    const engine::Size visible = director.getVisibleSize();
    const engine::Vec2 origin = director.getVisibleOrigin();
    const engine::Vec2 centre(origin.x + visible.width / 2, origin.y + visible.height / 2);

    // A tap beside the window is a way out, as a wrong answer is.
    auto veil = engine::Layout::create();
    veil->setName("gate_veil");
    veil->setContentSize(visible);
    veil->setPosition(origin);
    veil->setBackgroundColor(engine::Color3B{29, 43, 58}, 170);
    veil->setTouchEnabled(true);
    veil->addTouchEventListener([this](engine::Widget*, engine::TouchEventType type) {
        if (clickOnRelease(type)) {
            close();
        }
    });
    addChild(veil, 0);

    auto window = engine::ImageView::create("gate_window.png");
    window->setName("gate_window");
    window->setPosition(centre);
    // The window keeps its own touches from the veil.
    window->setTouchEnabled(true);
    const engine::Size size = window->getContentSize();
    const engine::Vec2 corner(centre.x - size.width / 2, centre.y - size.height / 2);
    addChild(window, 1);
    // Fonts scale with the picture: a window 820 wide gives 0.5, so the hint is set at 23 instead
    // of 46. A picture without width falls back to 1 and avoids a zero font size.
    const float k = size.width > 0 ? size.width / kTabletWindowWidth : 1;
    // Places a node by fractions of the window, counted from its lower left corner, so the layout
    // holds for any picture size.
    auto at = [&](float fx, float fy) {
        return engine::Vec2(corner.x + size.width * fx, corner.y + size.height * fy);
    };

    auto hint = engine::Label::createWithTTF(kHint, kFont, 46 * k);
    hint->setName("gate_hint");
    hint->setTextColor(kBrown);
    hint->setPosition(at(0.28f, 0.72f));
    addChild(hint, 2);

    auto question = engine::Label::createWithTTF(question_.text(), kFont, 64 * k,
                                                 engine::Size(size.width * 0.48f, 0),
                                                 engine::TextHAlignment::Center);
    question->setName("gate_question");
    question->setTextColor(engine::Color4B{26, 104, 173, 255});
    question->setPosition(at(0.28f, 0.53f));
    addChild(question, 2);

    auto answer = engine::ImageView::create("gate_answer.png");
    answer->setName("gate_answer");
    answer->setPosition(at(0.28f, 0.3f));
    addChild(answer, 2);
    auto typed = engine::Label::createWithTTF("", kFont, 84 * k);
    typed->setName("gate_typed");
    typed->setTextColor(kBrown);
    typed->setPosition(at(0.28f, 0.3f));
    // A plain pointer for showTyped(); the label itself belongs to the gate as its child.
    typedLabel_ = typed.get();
    addChild(typed, 3);

    // 1 2 3 / 4 5 6 / 7 8 9 / erase 0 OK, like a telephone's pad.
    const engine::Size key = engine::ImageView::create("gate_key.png")->getContentSize();
    // Keys stand a tenth of their width apart. With keys 100 wide the step is 110, so row 0 lies
    // 165 above the pad's centre and row 3 lies 165 below it.
    const float step = key.width * 1.1f;
    const engine::Vec2 padCentre = at(0.745f, 0.43f);
    auto place = [&](const std::string& name, const std::string& picture, int column, int row,
                     std::function<void()> press) {
        // The pressed picture's name is derived by cutting the four characters of ".png":
        // gate_key.png gives gate_key_down.png. A key picture therefore needs a partner named this
        // way.
        auto button =
            engine::Button::create(picture, picture.substr(0, picture.size() - 4) + "_down.png");
        button->setName(name);
        button->setPosition(padCentre.x + static_cast<float>(column - 1) * step,
                            padCentre.y + (1.5f - static_cast<float>(row)) * step);
        button->addTouchEventListener(
            [this, press = std::move(press)](engine::Widget*, engine::TouchEventType type) {
                // finished_ is tested first, so a release that arrives after the gate has closed
                // makes no click sound either.
                if (!finished_ && clickOnRelease(type)) {
                    press();
                }
            });
        engine::Button* raw = button.get();
        addChild(button, 2);
        return raw;
    };
    for (int digit = 0; digit <= 9; ++digit) {
        // Digit 5 gives column 1, row 1, the middle of the pad; 0 does not fit the formula and
        // goes to column 1 of the last row.
        const int column = digit == 0 ? 1 : (digit - 1) % 3;
        const int row = digit == 0 ? 3 : (digit - 1) / 3;
        engine::Button* button = place("gate_key_" + std::to_string(digit), "gate_key.png", column,
                                       row, [this, digit] { typeDigit(digit); });
        button->setTitleFontName(kFont);
        button->setTitleFontSize(96 * k);
        button->setTitleColor(kKeyBrown);
        button->setTitleText(std::to_string(digit));
    }
    place("gate_key_erase", "gate_key_erase.png", 0, 3, [this] { erase(); });
    place("gate_key_ok", "gate_key_ok.png", 2, 3, [this] { confirm(); });

    auto closeButton = engine::Button::create("close_button.png", "close_button_down.png");
    closeButton->setName("gate_close");
    closeButton->setPosition(at(0.955f, 0.87f));
    growToTouchSize(*closeButton);
    closeButton->addTouchEventListener([this](engine::Widget*, engine::TouchEventType type) {
        if (!finished_ && clickOnRelease(type)) {
            close();
        }
    });
    addChild(closeButton, 3);
}

void ParentalGate::typeDigit(int digit) {
    // Three digits are enough, as no sum exceeds 89 + 89 = 178; further digits are ignored until
    // one is erased.
    if (finished_ || digit < 0 || digit > 9 || typed_.size() >= kMaxDigits) {
        return;
    }
    typed_ += static_cast<char>('0' + digit);
    showTyped();
}

void ParentalGate::erase() {
    if (finished_ || typed_.empty()) {
        return;
    }
    typed_.pop_back();
    showTyped();
}

void ParentalGate::confirm() {
    // OK on an empty field does nothing, so a stray press does not cost the question.
    if (finished_ || typed_.empty()) {
        return;
    }
    // Compared as text, so a leading zero counts as wrong: 085 does not match 85.
    finish(typed_ == std::to_string(question_.answer()));
}

void ParentalGate::close() {
    finish(false);
}

void ParentalGate::showTyped() {
    if (typedLabel_) {
        typedLabel_->setString(typed_);
    }
}

void ParentalGate::finish(bool answered) {
    if (finished_) {
        return;
    }
    // Set before the gate is removed and the action runs, so a call that comes back here from
    // either of them returns at once.
    finished_ = true;
    // The gate goes before the action runs, so an action that opens another gate or leaves the
    // scene finds none up; it stays alive until this call returns.
    auto self = shared_from_this();
    // The action runs from this local. After a wrong answer or a close it is dropped unrun when
    // the call returns, along with whatever it captured.
    Action action = std::move(action_);
    removeFromParent();
    if (answered && action) {
        action();
    }
}
