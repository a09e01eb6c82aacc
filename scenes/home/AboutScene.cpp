/*
 * Shows the about page and, on the same screen, a form for sending an opinion; the two views take
 * turns being visible. Typed text lives in an edit box laid over a hidden text widget: the start
 * of an edit moves the text into the box, and its end copies it back to the widget, which is what
 * gets sent. Sending puts up the loading box; the answer takes it down and, on success, closes and
 * clears the form. The back key and the return button lead to the login scene.
 */
#include "scenes/home/AboutScene.h"

#include "common/TextUtil.h"
#include "data/SQLData.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Events.h"
#include "engine/core/Scene.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Text.h"
#include "net/RequestValues.h"
#include "net/ServiceMessages.h"
#include "net/ServiceRequest.h"
#include "scenes/ClickOnRelease.h"
#include "scenes/SceneHolding.h"
#include "scenes/TouchTargets.h"
#include "scenes/home/LoginScene.h"

namespace msg = service_messages;

namespace {

constexpr const char* kFont = "MSYH.ttf";
constexpr engine::Color4B kBlack{0, 0, 0, 255};
constexpr const char* kEnterOpinion = "请输入意见内容后，点击提交！";
constexpr const char* kSubmitting = "提交意见中...";

std::shared_ptr<engine::Scene> homeScene() {
    return LoginScene::createScene();
}

}  // namespace

AboutScene::AboutScene() = default;
AboutScene::~AboutScene() = default;

std::shared_ptr<engine::Scene> AboutScene::createScene() {
    return sceneHolding(create());
}

const ScreenTable& AboutScene::screenTable() {
    // Built once, at the first call, and shared by all later ones. Text_Opinion is asked for as an
    // engine::Text because init fetches it as that type.
    static const ScreenTable table(
        "AboutScene", {{"AboutScene.json",
                        1,
                        {"about_view", "opinion_view", requiredAs<engine::Text>("Text_Opinion"),
                         "return_home_button", "opinion_button", "evaluation_button",
                         "submit_button", "off_opinion_button"}}});
    return table;
}

std::shared_ptr<AboutScene> AboutScene::create() {
    return engine::makeNode<AboutScene>();
}

bool AboutScene::init() {
    auto& director = engine::Director::instance();
    const engine::Size visible = director.getVisibleSize();
    if (!engine::LayerColor::init(engine::Color4B{255, 255, 255, 255}, visible.width,
                                  visible.height)) {
        return false;
    }
    // The loading and message boxes come first: the test below stops init before the layout is
    // loaded if the message boxes are incomplete.
    CreateLoading(this);
    LoadMessageBox(this,
                   [this](engine::Widget* s, engine::TouchEventType t) { OffMessageBox(s, t); });

    if (!messageBoxesComplete() || !screens_.load(screenTable(), *this)) {
        return false;
    }
    using Handler = void (AboutScene::*)(engine::Widget*, engine::TouchEventType);
    auto attach = [this](const char* name, Handler handler) {
        screens_.get(0, name)->addTouchEventListener(
            [this, handler](engine::Widget* sender, engine::TouchEventType type) {
                (this->*handler)(sender, type);
            });
    };
    aboutView_ = screens_.get(0, "about_view");
    opinionView_ = screens_.get(0, "opinion_view");
    opinionText_ = screens_.get<engine::Text>(0, "Text_Opinion");
    attach("return_home_button", &AboutScene::ReturnHomeButtonEvent);
    attach("opinion_button", &AboutScene::OpinionButtonEvent);
    attach("evaluation_button", &AboutScene::EvaluationButtonEvent);
    attach("submit_button", &AboutScene::SubmitButtonEvent);
    attach("off_opinion_button", &AboutScene::OffSubmitbButtonEvent);

    if (opinionView_ && opinionText_) {
        auto box = engine::EditBox::create(engine::Size(905, 300));
        box->setName("opinion_input");
        box->setAnchorPoint(opinionText_->getAnchorPoint());
        engine::Node* parent = opinionText_->getParent();
        // The box becomes a child of opinionView_, so a text sitting under another parent needs
        // its position taken to world space and back into the view's; with the same parent the
        // position fits as it is.
        box->setPosition(parent == opinionView_
                             ? opinionText_->getPosition()
                             : opinionView_->convertToNodeSpace(
                                   parent->convertToWorldSpace(opinionText_->getPosition())));
        box->setFont(kFont, 32);
        box->setPlaceholderFont(kFont, 32);
        box->setFontColor(kBlack);
        box->setText("");
        box->setMaxLength(0);
        box->setInputMode(engine::EditBox::InputMode::Any);
        box->setDelegate(this);
        inputBox_ = box.get();
        opinionView_->addChild(box, opinionText_->getLocalZOrder() + 1);
        // The box draws the text, typed or taken over: one drawing of it, in lines that
        // wrap and scroll, so it never moves when an edit ends or a message comes and goes.
        opinionText_->setVisible(false);
    }

    GrowTouchTargets(this);

    // shared_from_this needs a shared_ptr that already owns the scene, so this cannot move to the
    // constructor.
    opinion_ = std::make_unique<ServiceRequest>(
        RequestKind::Feedback,
        [this](const ServiceAnswer& answer) { onHttpRequestOpinion(answer); }, shared_from_this());

    engine::KeyboardListener keys;
    keys.onKeyReleased = [this](int key) { LoadKeyReturnEvent(key); };
    director.getEventDispatcher().addKeyboardListener(this, keys);
    return true;
}

void AboutScene::showMessage(const std::string& utf8) {
    ShowMessageBox(utf82gbk(utf8), kBlack);
}

// ------------------------------------------------------------------ buttons

void AboutScene::ReturnHomeButtonEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    engine::Director::instance().replaceScene(homeScene());
}

void AboutScene::showOpinionForm() {
    if (aboutView_) {
        aboutView_->setVisible(false);
    }
    if (opinionView_) {
        opinionView_->setVisible(true);
    }
}

void AboutScene::closeOpinionForm() {
    // The text is left alone here, so a form closed without sending still has its draft when
    // opened again.
    if (aboutView_) {
        aboutView_->setVisible(true);
    }
    if (opinionView_) {
        opinionView_->setVisible(false);
    }
}

void AboutScene::OpinionButtonEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    showOpinionForm();
}

void AboutScene::EvaluationButtonEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    clickOnRelease(type);
}

void AboutScene::OffSubmitbButtonEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    closeOpinionForm();
}

void AboutScene::OffMessageBox(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    AllCloseMessageBox();
}

void AboutScene::LoadKeyReturnEvent(int keyCode) {
    if (keyCode != engine::KeyCode::Back) {
        return;
    }
    GetSQLData()->PlayButtonDownSound1();
    // One press undoes one layer: an open box first, then the opinion form, and with neither open
    // the scene is left.
    if (CloseTopmostBox()) {
        return;
    }
    if (opinionView_ && opinionView_->isVisible()) {
        closeOpinionForm();
        return;
    }
    engine::Director::instance().replaceScene(homeScene());
}

// ------------------------------------------------------------------ sending

void AboutScene::SubmitButtonEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    // A tap on the button ends an edit in progress; what was typed counts.
    takeOverTyping();
    const std::string content = opinionText_ ? opinionText_->getString() : std::string();
    // Stops before the loading box goes up, since no request would follow whose answer takes it
    // down.
    if (content.empty()) {
        showMessage(kEnterOpinion);
        return;
    }
    ShowLoading(utf82gbk(kSubmitting));
    RequestValues values;
    values.mobile = GetSQLData()->mobile;
    values.content = content;
    opinion_->send(values);
}

void AboutScene::onHttpRequestOpinion(const ServiceAnswer& answer) {
    // Before the switch, so that every outcome, an ignored one too, takes the loading box down.
    CloseLoading();
    switch (answer.outcome) {
        case ServiceOutcome::Success:
            showMessage(answer.message);
            closeOpinionForm();
            // Both copies are emptied: the widget is what gets sent, the box is what is seen.
            // Clearing the widget alone would leave the old text in view on the next opening.
            if (opinionText_) {
                opinionText_->setString("");
            }
            if (inputBox_) {
                inputBox_->setText("");
            }
            return;
        case ServiceOutcome::Ignored:
            return;
        default:
            // Form and text stay as they are, so the user can press send again; the built-in
            // message fills in when the answer brings none.
            showMessage(answer.message.empty() ? msg::kFeedbackFailed : answer.message);
            return;
    }
}

// ------------------------------------------------------------------ typing

void AboutScene::editBoxEditingDidBegin(engine::EditBox* box) {
    if (box != inputBox_ || !opinionText_) {
        return;
    }
    // The text is moved: with "abc" saved, the box gets "abc" and the widget turns empty until the
    // edit ends. That is why SubmitButtonEvent takes over the typing before it reads the widget.
    inputBox_->setText(opinionText_->getString());
    opinionText_->setString("");
    editing_ = true;
}

// However the edit ends (Enter, or a tap elsewhere), the typed text goes to "Text_Opinion"
// once; otherwise a tap on the send button would lose it.
void AboutScene::editBoxEditingDidEnd(engine::EditBox* box) {
    if (box == inputBox_) {
        takeOverTyping();
    }
}

void AboutScene::editBoxTextChanged(engine::EditBox* /*box*/, const std::string& /*text*/) {}

void AboutScene::editBoxReturn(engine::EditBox* box) {
    if (box == inputBox_) {
        takeOverTyping();
    }
}

void AboutScene::takeOverTyping() {
    // The flag lets the first call of an edit do the copying: a return, an end of editing and a
    // tap on send can all lead here, and later calls find editing_ false and leave the widget
    // alone. The box keeps its text, which is what stays on screen.
    if (!editing_ || !inputBox_ || !opinionText_) {
        return;
    }
    editing_ = false;
    opinionText_->setString(inputBox_->getText());
}
