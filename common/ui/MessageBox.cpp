/*
 * Builds the overlay parts of a scene and switches them on and off. Each part follows the same
 * path: a Load or Create call adds it hidden to the host and keeps a plain pointer, a Show call
 * fills in the text and makes it visible, and a Close call or a timer tick hides it. Show calls
 * made before the part exists do nothing. The plain, confirm and resume boxes lie in one shared
 * root, which is hidden only when no listed part is still visible. The result panel has a root of
 * its own.
 */
#include "common/ui/MessageBox.h"

#include <memory>
#include <utility>

#include "common/TextUtil.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/gfx/Animate.h"
#include "engine/gfx/Animation.h"
#include "engine/gfx/Label.h"
#include "engine/gfx/LayerColor.h"
#include "engine/gfx/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace {

constexpr char kFont[] = "MSYH.ttf";

// Above every scene's own widgets; the prompt's text sits just above its picture.
constexpr int kBoxZOrder = 200;
constexpr int kPromptTextZOrder = 201;
// Below the boxes, so a message can open over the result panel.
constexpr int kResultZOrder = 50;
constexpr int kExitZOrder = 11;
// Over the learning scene's counter and buttons (z 5 to 7), under the boxes.
constexpr int kTeachZOrder = 8;

constexpr float kFrameDelay = 0.1f;
constexpr int kExitTicks = 2;

// "您未登录帐号无法获得奖励积分！"
constexpr char kNotLoggedInGbk[] =
    "\xC4\xFA\xCE\xB4\xB5\xC7\xC2\xBC\xD5\xCA\xBA\xC5\xCE\xDE\xB7\xA8\xBB\xF1\xB5\xC3\xBD\xB1\xC0"
    "\xF8\xBB\xFD\xB7\xD6\xA3\xA1";

// Dark text on the light notice picture and on the light scene backgrounds.
constexpr engine::Color4B kNoticeTextColour{142, 55, 22, 255};
// Alpha 150 of 255 lets about two fifths of the scene shine through.
constexpr engine::Color4B kLoadingVeilColour{0, 0, 0, 150};
constexpr engine::Color4B kTeachVeilColour{0, 0, 0, 140};

// The origin is added because the visible area need not begin at 0,0: with origin (0, 60) and size
// 1280 x 600 the centre is (640, 360).
engine::Vec2 visibleCentre() {
    const engine::Director& director = engine::Director::instance();
    const engine::Size size = director.getVisibleSize();
    const engine::Vec2 origin = director.getVisibleOrigin();
    return {origin.x + size.width * 0.5f, origin.y + size.height * 0.5f};
}

// A sprite that plays the twelve frames of a numbered series for ever.
std::shared_ptr<engine::Sprite> makeAnimatedSprite(const char* pattern) {
    auto sprite = engine::Sprite::create(engine::Animation::numberedName(pattern, 1));
    // Twelve frames of 0.1 seconds give a loop of 1.2 seconds.
    auto animation = engine::Animation::createNumbered(pattern, 1, 12, kFrameDelay);
    sprite->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
    return sprite;
}

}  // namespace

const ScreenTable& MessageBox::messageBoxTable() {
    using engine::Text;
    // Built once, at the first call. The order of the two screens matters, since the loaders ask
    // for them by index: 0 is the shared root, 1 the result panel. The widget names must match the
    // strings the loaders search for, odd spellings included, and the entries marked as Text are
    // those later fetched as engine::Text.
    static const ScreenTable table(
        "MessageBox",
        {{"MessageBox.json",
          kBoxZOrder,
          {"messagebox_view", "messagebox_ok_button", requiredAs<Text>("messagebox_label"),
           "messagebox_view_ok", "messgaboxok_ok_button", "messgaboxok_calloff_button",
           requiredAs<Text>("messgaboxok_label"), "messagebox_view_RetXue", "ret_xue_button",
           "continue_xue_button"}},
         {"XueResults.json",
          kResultZOrder,
          {"messagebox_view_xuescene", "messagebox_res_error_unit_button",
           "messagebox_res_unit_button", "messagebox_test_unit_button",
           "messagebox_next_unit_button", "messagebox_xuescene_off_button", "hearing_button",
           "dqq_button", "dds_button", "Text_Scroe_Name", requiredAs<Text>("Text_Scroe"),
           requiredAs<Text>("Text_No_Login")}}});
    return table;
}

// Accepts null, so Close calls work for parts that were never created.
void MessageBox::showNode(engine::Node* node, bool visible) {
    if (node) {
        node->setVisible(visible);
    }
}

// When the widget is not found, the handler is simply dropped.
void MessageBox::attach(engine::Widget* root, const char* name, TouchHandler handler) {
    if (auto* button = engine::Widget::findWidget(root, name)) {
        button->addTouchEventListener(std::move(handler));
    }
}

// --- the shared root -------------------------------------------------------------------

void MessageBox::LoadMessageBoxResouce(engine::Node* host) {
    // Every box loader comes through here; the first successful call creates the root and later
    // ones keep it. After a failed load root_ stays null, so the next loader tries again, but
    // incomplete_ remains set.
    if (root_ || !host) {
        return;
    }
    std::shared_ptr<engine::Widget> root = ScreenTable::loadChecked(messageBoxTable().screen(0));
    if (!root) {
        incomplete_ = true;  // logged with the file and what it lacks
        return;
    }
    root->setVisible(false);
    // The plain pointer has to be taken before the move, which leaves `root` empty. From then on
    // the host owns the widget.
    root_ = root.get();
    host->addChild(std::move(root), messageBoxTable().screen(0).zOrder);
}

void MessageBox::CloseMessageBoxResouce() {
    if (!root_) {
        return;
    }
    // The notice and the teaching animation are added to the host and not to the root, yet they
    // count as users: while one of them shows, a root that is already up stays up. The busy
    // indicator and the result panel do not count.
    const engine::Node* users[] = {plainView_, confirmView_, promptImage_, resumeView_,
                                   teachSprite_};
    for (const engine::Node* user : users) {
        if (user && user->isVisible()) {
            return;
        }
    }
    root_->setVisible(false);
}

// --- plain box -------------------------------------------------------------------------

void MessageBox::LoadMessageBox(engine::Node* host, TouchHandler ok) {
    // A second call changes nothing, so the handler of the first call stays in force. The confirm
    // and resume loaders have no such check and attach their handlers on each call.
    if (plainView_) {
        return;
    }
    LoadMessageBoxResouce(host);
    if (!root_) {
        return;
    }
    plainView_ = engine::Widget::findWidget(root_, "messagebox_view");
    attach(root_, "messagebox_ok_button", std::move(ok));
    plainLabel_ = engine::Widget::findWidgetAs<engine::Text>(root_, "messagebox_label");
}

void MessageBox::ShowMessageBox(const std::string& text, engine::Color4B colour) {
    if (!plainView_) {
        return;
    }
    // Both are needed: the root is hidden whenever no box is up, and a view inside a hidden root
    // does not show.
    root_->setVisible(true);
    plainView_->setVisible(true);
    if (plainLabel_) {
        plainLabel_->setString(gbk2utf8(text));
        plainLabel_->setTextColor(colour);
    }
}

void MessageBox::CloseMessageBox() {
    // The view must be hidden before the root is checked, or the box would count as its own user
    // and keep the root up. The other Close calls keep the same order.
    showNode(plainView_, false);
    CloseMessageBoxResouce();
}

// Closes the plain box alone; a confirm or resume box that is up stays.
void MessageBox::AllCloseMessageBox() {
    CloseMessageBox();
}

// --- confirm box -----------------------------------------------------------------------

void MessageBox::LoadMessageBoxOK(engine::Node* host, TouchHandler ok, TouchHandler cancel) {
    LoadMessageBoxResouce(host);
    if (!root_) {
        return;
    }
    confirmView_ = engine::Widget::findWidget(root_, "messagebox_view_ok");
    attach(root_, "messgaboxok_ok_button", std::move(ok));
    attach(root_, "messgaboxok_calloff_button", std::move(cancel));
    confirmLabel_ = engine::Widget::findWidgetAs<engine::Text>(root_, "messgaboxok_label");
}

void MessageBox::ShowMessageBoxOK(const std::string& text, engine::Color4B colour) {
    if (!confirmView_) {
        return;
    }
    // The plain box is not closed here, so both can be up at once. CloseTopmostBox then takes two
    // calls to clear them, the confirm box first.
    root_->setVisible(true);
    confirmView_->setVisible(true);
    if (confirmLabel_) {
        confirmLabel_->setString(gbk2utf8(text));
        confirmLabel_->setTextColor(colour);
    }
}

void MessageBox::CloseMessageBoxOK() {
    showNode(confirmView_, false);
    CloseMessageBoxResouce();
}

// Closes at most one box per call. The resume box is not considered, so with only that one showing
// the answer is false.
bool MessageBox::CloseTopmostBox() {
    // The confirm box is opened over the plain one's place, so it is the one on top.
    if (confirmView_ && confirmView_->isVisible()) {
        CloseMessageBoxOK();
        return true;
    }
    if (plainView_ && plainView_->isVisible()) {
        CloseMessageBox();
        return true;
    }
    return false;
}

// --- resume box ------------------------------------------------------------------------

void MessageBox::LoadMessageBoxRetXue(engine::Node* host, TouchHandler restart,
                                      TouchHandler resume) {
    LoadMessageBoxResouce(host);
    if (!root_) {
        return;
    }
    resumeView_ = engine::Widget::findWidget(root_, "messagebox_view_RetXue");
    attach(root_, "ret_xue_button", std::move(restart));
    attach(root_, "continue_xue_button", std::move(resume));
}

void MessageBox::ShowMessageBoxRetXue() {
    if (!resumeView_) {
        return;
    }
    resumeView_->setVisible(true);
    root_->setVisible(true);
}

void MessageBox::CloseMessageBoxRetXue() {
    showNode(resumeView_, false);
    CloseMessageBoxResouce();
}

// --- busy indicator --------------------------------------------------------------------

void MessageBox::CreateLoading(engine::Node* host) {
    // The sprite stands for all three parts: they are made together, so once it exists the veil
    // and the text do too. ShowLoading relies on this when it uses them unchecked.
    if (loadingSprite_ || !host) {
        return;
    }
    const engine::Vec2 centre = visibleCentre();
    // A veil over everything below, fields included, so the busy text never sits on a field
    // unreadably. It takes no touches: the way back stays open while a request is out.
    auto& director = engine::Director::instance();
    auto veil = engine::LayerColor::create(kLoadingVeilColour, director.getVisibleSize().width,
                                           director.getVisibleSize().height);
    veil->setPosition(director.getVisibleOrigin());
    veil->setVisible(false);
    loadingVeil_ = veil.get();
    // The veil, the animation and the text share one z-order, so they are added from back to
    // front.
    host->addChild(std::move(veil), kBoxZOrder);

    auto sprite = makeAnimatedSprite("loading_%d.png");
    sprite->setPosition(centre);
    sprite->setVisible(false);
    loadingSprite_ = sprite.get();
    host->addChild(std::move(sprite), kBoxZOrder);

    auto text = engine::Label::createWithTTF("", kFont, 36);
    text->setTextColor(engine::Color4B{255, 255, 255, 255});
    text->enableOutline(kNoticeTextColour, 3);
    // Dividing by 1.1 puts the text a little under the middle: for a centre at y = 330 it lands at
    // 300.
    text->setPosition(centre.x, centre.y / 1.1f);
    text->setVisible(false);
    loadingText_ = text.get();
    host->addChild(std::move(text), kBoxZOrder);
}

void MessageBox::ShowLoading(const std::string& text) {
    if (!loadingSprite_) {
        return;
    }
    loadingVeil_->setVisible(true);
    loadingSprite_->setVisible(true);
    loadingText_->setString(gbk2utf8(text));
    loadingText_->setVisible(true);
}

// Shows are not counted: one call ends the indicator however many ShowLoading calls came before
// it.
void MessageBox::CloseLoading() {
    showNode(loadingVeil_, false);
    showNode(loadingSprite_, false);
    showNode(loadingText_, false);
}

// --- timed notice ----------------------------------------------------------------------

void MessageBox::CreatePrompt(engine::Node* host) {
    if (promptImage_ || !host) {
        return;
    }
    const engine::Vec2 centre = visibleCentre();
    auto image = engine::Sprite::create("Prompt.png");
    image->setPosition(centre);
    image->setVisible(false);
    promptImage_ = image.get();
    host->addChild(std::move(image), kBoxZOrder);

    // The text is centred inside a fixed area of 450 x 100 units, which sits on the middle of the
    // picture.
    auto label = engine::Label::createWithTTF("", kFont, 38, engine::Size(450, 100),
                                              engine::TextHAlignment::Center,
                                              engine::TextVAlignment::Center);
    label->setTextColor(kNoticeTextColour);
    label->setPosition(centre);
    label->setVisible(false);
    promptLabel_ = label.get();
    host->addChild(std::move(label), kPromptTextZOrder);
}

// A call while a notice is up replaces its text and restarts the count. `seconds` must be
// positive, because OffPromptTime skips a count of 0 or less and the notice would then stay. The
// shared root is not raised, so the notice by itself blocks no touches through it.
void MessageBox::ShowPrompt(const std::string& text, int seconds) {
    if (!promptImage_) {
        return;
    }
    promptTime_ = seconds;
    promptImage_->setVisible(true);
    promptLabel_->setVisible(true);
    promptLabel_->setString(gbk2utf8(text));
}

void MessageBox::OffPromptTime(float /*elapsed*/) {
    if (promptTime_ <= 0) {
        return;
    }
    // Counts timer ticks, not elapsed time. The first tick can come right after the show, so a
    // notice of 3 seconds lasts between two and three.
    if (--promptTime_ == 0) {
        showNode(promptImage_, false);
        showNode(promptLabel_, false);
        // A box closed while the notice was up left the root to the notice; without this
        // the empty root would go on taking every touch after the notice is gone.
        CloseMessageBoxResouce();
    }
}

// --- exit notice -----------------------------------------------------------------------

void MessageBox::CreatePromptExit(engine::Node* host, E_Display_Pad_Phone displayClass) {
    if (exitImage_ || !host) {
        return;
    }
    const engine::Vec2 centre = visibleCentre();
    // With the centre at y = 400 and a picture 60 high, a pad gets 20 + 30 = 50 and the other
    // class 28 + 30 = 58, which leaves gaps of 20 and 28 below the picture.
    const float factor = displayClass == E_Display_Pad ? 0.05f : 0.07f;
    auto image = engine::Sprite::create("exit.png");
    // The factor is the gap under the notice: centred on it, half the notice was cut off
    // by the screen's bottom edge.
    image->setPosition(centre.x, centre.y * factor + image->getContentSize().height * 0.5f);
    image->setVisible(false);
    exitImage_ = image.get();
    host->addChild(std::move(image), kExitZOrder);
    exitPromptShown_ = false;
    exitTime_ = 0;
}

// Asks and acts in one: the first back press raises the notice and answers false, and a second one
// before it runs out answers true. Call it only for a real back press, since asking already arms
// the exit. The flag decides the answer, so this works even when no picture was created.
bool MessageBox::isExitPrompt() {
    if (exitPromptShown_) {
        return true;
    }
    exitPromptShown_ = true;
    showNode(exitImage_, true);
    exitTime_ = kExitTicks;
    return false;
}

void MessageBox::ExitPromptTime() {
    if (exitTime_ <= 0) {
        return;
    }
    // The flag and the picture end together: after two ticks (2, 1, 0) the next back press counts
    // as a first one again.
    if (--exitTime_ == 0) {
        exitPromptShown_ = false;
        showNode(exitImage_, false);
    }
}

// --- teaching overlay ------------------------------------------------------------------

void MessageBox::CreateTeach(engine::Node* host, TouchHandler handler) {
    // The sprite is the last part created and stands for the whole overlay, so a second call keeps
    // the first handler.
    if (teachSprite_ || !host) {
        return;
    }
    const engine::Vec2 centre = visibleCentre();
    // The scene behind is dimmed, so the demo reads as a demo and not as buttons to press.
    auto& director = engine::Director::instance();
    auto veil = engine::LayerColor::create(kTeachVeilColour, director.getVisibleSize().width,
                                           director.getVisibleSize().height);
    veil->setPosition(director.getVisibleOrigin());
    veil->setVisible(false);
    teachVeil_ = veil.get();
    host->addChild(std::move(veil), kTeachZOrder);

    auto button = engine::Button::create("transparent.png");
    button->setPosition(centre);
    // Enlarged a hundredfold so that the unseen picture catches touches all over the screen; one
    // 20 units wide would reach across 2000.
    button->setScale(100);
    button->addTouchEventListener(std::move(handler));
    button->setVisible(false);
    teachButton_ = button.get();
    host->addChild(std::move(button), kTeachZOrder);

    auto sprite = makeAnimatedSprite("teach_%d.png");
    sprite->setPosition(centre);
    sprite->setVisible(false);
    teachSprite_ = sprite.get();
    host->addChild(std::move(sprite), kTeachZOrder);
}

// Raises only the overlay's own parts. The shared root is left as it is, since the button already
// catches the touches.
void MessageBox::ShowTeach() {
    showNode(teachVeil_, true);
    showNode(teachSprite_, true);
    showNode(teachButton_, true);
}

void MessageBox::CloseTeach() {
    showNode(teachVeil_, false);
    showNode(teachSprite_, false);
    showNode(teachButton_, false);
    // As with the timed notice: the overlay may have been all that kept the root up.
    CloseMessageBoxResouce();
}

// --- unit result panel -----------------------------------------------------------------

void MessageBox::LoadMessageBoxXueScene(engine::Node* host, TouchHandler close,
                                        TouchHandler reviewWrong, TouchHandler relearnUnit,
                                        TouchHandler unitTest, TouchHandler nextUnit,
                                        TouchHandler balloonGame, TouchHandler moleGame,
                                        TouchHandler listeningTest) {
    // The panel has its own root, so none of its calls touch the shared one, and it can be loaded
    // with or without the boxes.
    if (resultRoot_ || !host) {
        return;
    }
    std::shared_ptr<engine::Widget> root = ScreenTable::loadChecked(messageBoxTable().screen(1));
    if (!root) {
        incomplete_ = true;
        return;
    }
    resultRoot_ = root.get();
    host->addChild(std::move(root), messageBoxTable().screen(1).zOrder);
    resultView_ = engine::Widget::findWidget(resultRoot_, "messagebox_view_xuescene");
    // The handlers are attached in another order than the parameters come in: `close` is first in
    // the list but goes to the fifth button here. All eight have the same type, so the compiler
    // would not notice two that were swapped.
    attach(resultRoot_, "messagebox_res_error_unit_button", std::move(reviewWrong));
    attach(resultRoot_, "messagebox_res_unit_button", std::move(relearnUnit));
    attach(resultRoot_, "messagebox_test_unit_button", std::move(unitTest));
    attach(resultRoot_, "messagebox_next_unit_button", std::move(nextUnit));
    attach(resultRoot_, "messagebox_xuescene_off_button", std::move(close));
    attach(resultRoot_, "hearing_button", std::move(listeningTest));
    attach(resultRoot_, "dqq_button", std::move(balloonGame));
    attach(resultRoot_, "dds_button", std::move(moleGame));
    scoreCaption_ = engine::Widget::findWidget(resultRoot_, "Text_Scroe_Name");
    scoreText_ = engine::Widget::findWidgetAs<engine::Text>(resultRoot_, "Text_Scroe");
    noticeText_ = engine::Widget::findWidgetAs<engine::Text>(resultRoot_, "Text_No_Login");
    // The panel was added without being hidden first, so it is put away here until it is asked
    // for.
    CloseMessageBoxXueScene();
}

void MessageBox::ShowMessageBoxXueScene(bool loggedIn, int score, bool hasMessage,
                                        const std::string& message) {
    if (!resultRoot_) {
        return;
    }
    // A message outranks the login state: with loggedIn true, score 80 and hasMessage true, the
    // message appears and the 80 is not set. Each branch sets both the notice and the caption,
    // because the panel is reused and would otherwise keep what the last result showed.
    if (hasMessage) {
        showNode(noticeText_, true);
        if (noticeText_) {
            noticeText_->setString(gbk2utf8(message));
        }
        showNode(scoreCaption_, false);
    } else if (loggedIn) {
        showNode(noticeText_, false);
        showNode(scoreCaption_, true);
        if (scoreText_) {
            // Digits are plain ASCII, so unlike the other texts this one needs no conversion from
            // GBK.
            scoreText_->setString(std::to_string(score));
        }
    } else {
        showNode(noticeText_, true);
        if (noticeText_) {
            noticeText_->setString(gbk2utf8(kNotLoggedInGbk));
        }
        showNode(scoreCaption_, false);
    }
    // Closing hides the root and the view, so both have to be shown again.
    resultRoot_->setVisible(true);
    showNode(resultView_, true);
}

void MessageBox::CloseMessageBoxXueScene() {
    showNode(resultRoot_, false);
    showNode(resultView_, false);
}
