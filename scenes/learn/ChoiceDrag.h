#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Types.h"
#include "engine/ui/Widget.h"
#include "scenes/learn/FingerDrag.h"
#include "scenes/learn/SSelectKaButtonData.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

// A choice among option buttons that the child drags onto a drop box. It knows the
// buttons of one screen, their labels and the box; the scene that owns it says what
// happens after a right or a wrong drop (sounds, the wrong-word list, the next screen),
// so the learning scene and the word test share it.
//
// A right option lies on the box, disabled, with "select_true.png"; a wrong one turns
// "select_false.png", stays disabled and goes home after resting a second; an option let
// go beside the box only goes home.
//
// Attached with attachTapped(), the same options are chosen by a tap instead (the word
// test): the released option is judged where it stands.
class ChoiceDrag {
  public:
    using DropHandler = std::function<void(engine::Button* option)>;

    // The pictures of an option: blank, right and wrong.
    struct Pictures {
        std::string blank = "select_background.png";
        std::string right = "select_true.png";
        std::string wrong = "select_false.png";
    };

    // The option buttons in layout order (their present positions are their homes), the
    // label written on each (null where there is none) and the drop box. The buttons are
    // lifted to the top of `layer`, so a dragged option passes over everything else; the
    // owner routes their touches to OptionEvent.
    void attach(engine::Widget& layer, std::vector<engine::Button*> buttons,
                std::vector<engine::Text*> labels, engine::Widget* dropBox);
    // Options that are tapped, not dragged: they stay where the layout put them.
    void attachTapped(std::vector<engine::Button*> buttons, std::vector<engine::Text*> labels);
    void setPictures(Pictures pictures) { pictures_ = std::move(pictures); }
    void setOnRight(DropHandler handler) { onRight_ = std::move(handler); }
    void setOnWrong(DropHandler handler) { onWrong_ = std::move(handler); }

    // A new question: every option home, visible, enabled and white, with `texts` as the
    // option texts (one per button, in order) and `expected` the right one.
    void begin(const std::vector<std::string>& texts, const std::string& expected);
    // Follows the finger; on release over the box, judges the drop.
    void OptionEvent(engine::Widget* sender, engine::TouchEventType type);
    // Options resting off home for more than a second go back (their picture and
    // enabled state stay, so a wrong option keeps its red and stays out of play).
    void returnResting(std::uint32_t nowMs);
    // Hides every option except `kept`.
    void showOnly(engine::Button* kept);
    // No option takes a touch any more (the question is answered).
    void disableAll();

    const std::vector<SSelectKaButtonData>& options() const { return options_; }
    const std::vector<SSelectKaButtonData>& dragged() const { return drag_.dragged(); }
    const std::vector<engine::Button*>& buttons() const { return buttons_; }
    engine::Widget* dropBox() const { return dropBox_; }

  private:
    void rememberLabelSizes();
    void drop(engine::Button* button);
    // Right when the option's text is the expected one; shows the verdict and tells the owner.
    void judge(engine::Button* button, bool right);

    std::vector<engine::Button*> buttons_;
    std::vector<engine::Text*> labels_;
    // Each label's size as laid out, which a long text is shrunk from.
    std::vector<float> labelSizes_;
    std::vector<engine::Vec2> homes_;
    engine::Widget* dropBox_ = nullptr;
    std::vector<SSelectKaButtonData> options_;
    std::string expected_;
    FingerDrag drag_;
    DropHandler onRight_;
    DropHandler onWrong_;
    Pictures pictures_;
    bool tapped_ = false;
};
