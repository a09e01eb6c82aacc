/*
 * Runs the account panel: logging in, registering, resetting a password by SMS code, and binding a
 * QQ or WeChat login to an account. Button handlers check the edit boxes and send a request; its
 * answer arrives in an onHttpRequest method, which updates the shared account record and switches
 * or closes views. Between the two, userName_, password_, checkedName_ and the pending open ids
 * hold what was asked for. A visible loading picture marks a request under way, and busy() reads
 * it to ignore further presses. init() has to succeed before the other methods are used, since it
 * fills the views and requests they work on.
 */
#include "scenes/account/LoginLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "common/TextUtil.h"
#include "data/CredentialStore.h"
#include "data/SQLData.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/gfx/Sprite.h"
#include "engine/io/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Text.h"
#include "net/AccountInfo.h"
#include "net/RequestCatalogue.h"
#include "net/RequestValues.h"
#include "net/ServiceRequest.h"
#include "scenes/ClickOnRelease.h"
#include "scenes/ParentalGate.h"
#include "scenes/TouchTargets.h"
#include "share/ShareSdk.h"

namespace {

constexpr int kPanelZOrder = 80;
constexpr const char* kFont = "MSYH.ttf";
// The upper limit for the edit boxes. init() takes 0.48 of the field's height, rounded: a field 60
// high gets 29, while one 100 high would get 48 and is held to 42.
constexpr float kEditFontSize = 42;
// Placeholders are a light teal-grey on the dark fields, far enough from white to read as
// a hint and bright enough to read.
constexpr engine::Color4B kPlaceholderColour{190, 228, 235, 255};

// The fixed texts of the panel.
constexpr const char* kNameRule = "用户名需要(由3到15个字符组成)";
constexpr const char* kPasswordRule = "密码最小长度为6位";
constexpr const char* kPasswordsDiffer = "两次密码输入不一致！";
constexpr const char* kEnterCode = "请输入手机验证码";
constexpr const char* kWrongCode = "手机验证码不正确";
constexpr const char* kLoggedIn = "登录成功！";
constexpr const char* kSocialLoginFailed = "登陆失败！";

engine::Settings& settings() {
    return engine::Settings::instance();
}

// ShowPrompt(), ShowLoading() and ShowMessageBox() are given GBK text in this class, while the
// panel's own Text widgets get UTF-8. A literal therefore goes through here for the first three
// and straight to setErrorText() otherwise.
std::string gbk(const char* utf8) {
    return utf82gbk(utf8);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

struct LoginLayer::Views {
    // The five views, of which the Show methods leave exactly one visible. All pointers in this
    // struct are plain, non-owning ones into the widget tree, and stay null until init() fills
    // them.
    engine::Widget* login = nullptr;
    engine::Widget* registered = nullptr;
    engine::Widget* findPassword = nullptr;
    engine::Widget* qqBinding = nullptr;
    engine::Widget* wxBinding = nullptr;

    engine::Text* loginError = nullptr;
    engine::Text* registeredError = nullptr;
    engine::Text* findPasswordError = nullptr;
    engine::Text* qqError = nullptr;
    engine::Text* wxError = nullptr;

    engine::CheckBox* memoryPassword = nullptr;
    // Hidden while the wait for another SMS code counts down, and brought back by
    // UpdateTimingTime().
    engine::Widget* getCodeButton = nullptr;
    engine::Text* smsTimeText = nullptr;
    engine::Text* registeredSmsTimeText = nullptr;

    // Keyed by the name of the text field that the box replaces, such as "account_textfield", not
    // by the box's own name, which has "_editbox" added.
    std::map<std::string, engine::EditBox*> boxes;

    engine::EditBox* box(const std::string& name) const {
        auto it = boxes.find(name);
        return it == boxes.end() ? nullptr : it->second;
    }
    // A box that was not made reads as empty text, so the length checks in the button handlers
    // refuse it like an empty entry.
    std::string text(const std::string& name) const {
        engine::EditBox* b = box(name);
        return b ? b->getText() : std::string();
    }
    void setText(const std::string& name, const std::string& value) const {
        if (engine::EditBox* b = box(name)) {
            b->setText(value);
        }
    }
};

// One request object for each operation, made at the end of init() and used again for every send.
// The silent pair serves the offline login and shows no loading picture.
struct LoginLayer::Requests {
    std::unique_ptr<ServiceRequest> login;
    std::unique_ptr<ServiceRequest> registration;
    std::unique_ptr<ServiceRequest> findPassword;
    std::unique_ptr<ServiceRequest> smsCode;
    std::unique_ptr<ServiceRequest> checkBindingPhone;
    std::unique_ptr<ServiceRequest> userInfo;
    std::unique_ptr<ServiceRequest> checkQQ;
    std::unique_ptr<ServiceRequest> bindingQQ;
    std::unique_ptr<ServiceRequest> checkWX;
    std::unique_ptr<ServiceRequest> bindingWX;
    std::unique_ptr<ServiceRequest> silentLogin;
    std::unique_ptr<ServiceRequest> silentUserInfo;
};

LoginLayer::LoginLayer()
    : views_(std::make_unique<Views>()), requests_(std::make_unique<Requests>()) {}

// Stands below Views and Requests because destroying them through their smart pointers needs the
// complete types.
LoginLayer::~LoginLayer() {
    // The edit boxes live in the tree, which outlives this part of the object.
    for (auto& [name, box] : views_->boxes) {
        // init() made this layer the delegate of each box, as a plain pointer that would dangle
        // once the layer is gone.
        box->setDelegate(nullptr);
    }
}

// Names the widgets the panel expects in Login.json, some of them with the type they must have. A
// widget renamed in the layout has to be renamed here and in init() as well. memory_password_text
// is looked up in init() without being listed, so the panel also works without it.
const ScreenTable& LoginLayer::loginPanelTable() {
    using engine::Text;
    // Built on the first call and shared by all later layers.
    static const ScreenTable table("LoginLayer",
                                   {{"Login.json",
                                     kPanelZOrder,
                                     {"LoginView",
                                      "RegisteredView",
                                      "FindPasswordView",
                                      "QQBindingImage",
                                      "WXBindingImage",
                                      requiredAs<Text>("login_error_text"),
                                      requiredAs<Text>("registered_error_text"),
                                      requiredAs<Text>("registered_name_rule"),
                                      requiredAs<Text>("findpassword_error_text"),
                                      requiredAs<Text>("qqlogin_error_text"),
                                      requiredAs<Text>("wxlogin_error_text"),
                                      requiredAs<Text>("find_smscode_time_text"),
                                      requiredAs<Text>("registered_time_sms_text"),
                                      "qtdl_image",
                                      "off_button",
                                      "login_button",
                                      "login_registered_button",
                                      "find_password_button",
                                      "qq_login_button",
                                      "wx_login_button",
                                      "off_Registeredview_button",
                                      "submit_button",
                                      "off_findpassword_button",
                                      "findpassword_get_msmcode_button",
                                      "ok_modify_button",
                                      "off_modify_button",
                                      "off_QQBinding_button",
                                      "QQBinding_button",
                                      "QQBinding_Registered_button",
                                      "off_WXBinding_button",
                                      "WXBinding_button",
                                      "WXBinding_Registered_button",
                                      requiredAs<engine::CheckBox>("memory_password_checkbox"),
                                      "account_textfield",
                                      "password_textfield",
                                      "registered_account_textfield",
                                      "registered_password_textfield",
                                      "registered_passwordok_textfield",
                                      "registered_phone_textfield",
                                      "registered_smscode_textfield",
                                      "find_password_textfield",
                                      "find_passwordok_textfield",
                                      "find_msmcode_textfield",
                                      "account_textfield_qq",
                                      "password_textfield_qq",
                                      "account_textfield_wx",
                                      "password_textfield_wx",
                                      "get_phonecode_button",
                                      "registered_sms_image"}}});
    return table;
}

// Sets the panel up in an order the steps depend on: the screen first, then the pointers into it,
// the listeners, the edit boxes, and last the requests. When the screen can't be loaded it returns
// false at once, with the views and requests still null.
bool LoginLayer::init() {
    sqlData_ = GetSQLData();
    if (!panelScreens_.load(loginPanelTable(), *this)) {
        return false;
    }
    // The table has a single screen, hence index 0 here and in the lookups below.
    panel_ = panelScreens_.root(0);
    // The panel stays out of sight until one of the Show methods is called.
    panel_->setVisible(false);

    auto find = [this](const char* name) { return panelScreens_.get(0, name); };
    auto text = [this](const char* name) { return panelScreens_.get<engine::Text>(0, name); };
    Views& v = *views_;
    v.login = find("LoginView");
    v.registered = find("RegisteredView");
    v.findPassword = find("FindPasswordView");
    v.qqBinding = find("QQBindingImage");
    v.wxBinding = find("WXBindingImage");
    v.loginError = text("login_error_text");
    v.registeredError = text("registered_error_text");
    v.findPasswordError = text("findpassword_error_text");
    v.qqError = text("qqlogin_error_text");
    v.wxError = text("wxlogin_error_text");
    v.smsTimeText = text("find_smscode_time_text");
    v.registeredSmsTimeText = text("registered_time_sms_text");

    using Handler = void (LoginLayer::*)(engine::Widget*, engine::TouchEventType);
    // Pairs each button with its handler. The listener below passes on every type of touch event,
    // so each handler begins with clickOnRelease() and returns unless that accepts the event. A
    // new handler needs the same test, or it would act several times for one tap.
    const std::pair<const char*, Handler> buttons[] = {
        {"off_button", &LoginLayer::OffLoginViewEvent},
        {"login_button", &LoginLayer::LoginEvent},
        {"login_registered_button", &LoginLayer::LoginRegistrationEvent},
        {"find_password_button", &LoginLayer::FindPasswordEvent},
        {"qq_login_button", &LoginLayer::QQLoginEvent},
        {"wx_login_button", &LoginLayer::WXLoginEvent},
        {"off_Registeredview_button", &LoginLayer::OffRegisteredViewEvent},
        {"submit_button", &LoginLayer::SubmitEvent},
        {"off_findpassword_button", &LoginLayer::OffFindPasswordViewEvent},
        {"findpassword_get_msmcode_button", &LoginLayer::GetFindSMSCodeEvent},
        {"ok_modify_button", &LoginLayer::OKModifyEvent},
        {"off_modify_button", &LoginLayer::OffModifyEvent},
        {"off_QQBinding_button", &LoginLayer::OffQQBindingViewEvent},
        {"QQBinding_button", &LoginLayer::QQBindingButtonEvent},
        {"QQBinding_Registered_button", &LoginLayer::QQBindingRegisteredEvent},
        {"off_WXBinding_button", &LoginLayer::OffWXBindingViewEvent},
        {"WXBinding_button", &LoginLayer::WXBindingButtonEvent},
        {"WXBinding_Registered_button", &LoginLayer::WXBindingRegisteredEvent},
    };
    for (const auto& [name, handler] : buttons) {
        if (engine::Widget* button = find(name)) {
            // The handler is captured by copy because the button table is a local array that is
            // gone when init() returns, while the listener lives on.
            button->addTouchEventListener(
                [this, handler](engine::Widget* sender, engine::TouchEventType type) {
                    (this->*handler)(sender, type);
                });
        }
    }
    v.getCodeButton = find("findpassword_get_msmcode_button");
    v.memoryPassword = panelScreens_.get<engine::CheckBox>(0, "memory_password_checkbox");
    if (v.memoryPassword) {
        v.memoryPassword->addEventListener(
            [this](engine::CheckBox* sender, engine::CheckBoxEventType type) {
                MemoryPasswordEvent(sender, type);
            });
        // Its words are part of it: a tap on "记住密码" ticks the box as well.
        if (engine::Widget* words = find("memory_password_text")) {
            // The words are a text that takes no part in the check box's own touches, so they get
            // a listener of their own.
            words->setTouchEnabled(true);
            words->addTouchEventListener([this](engine::Widget*, engine::TouchEventType type) {
                engine::CheckBox* box = views_->memoryPassword;
                if (type != engine::TouchEventType::Ended || !box || !box->isTouchable()) {
                    return;
                }
                // The box is flipped first and the handler then called directly with the new
                // state, so that a tap on the words stores the setting just as a tap on the box
                // does.
                box->setSelected(!box->isSelected());
                MemoryPasswordEvent(box, box->isSelected() ? engine::CheckBoxEventType::Selected
                                                           : engine::CheckBoxEventType::Unselected);
            });
        }
    }

    // Every text field becomes an engine edit box of the same place and size.
    struct EditField {
        // Doubles as the key in Views::boxes, by which the handlers read and fill the box.
        const char* name;
        const char* placeholder;
        // The account and password boxes stop at 15 characters, the upper bound that the name rule
        // gives. That is why the handlers test only for input that is too short.
        int maxLength;
        engine::EditBox::InputFlag flag;
        engine::EditBox::InputMode mode;
        // The box is made and can be cleared with the others, but is not shown. This holds for the
        // registration's phone number and SMS code, which registering does not ask for:
        // SubmitEvent() sends an empty mobile number.
        bool hidden;
    };
    using Flag = engine::EditBox::InputFlag;
    using Mode = engine::EditBox::InputMode;
    // A new entry needs its field in Login.json, and its name in loginPanelTable() if the layout
    // must have it.
    const EditField fields[] = {
        {"account_textfield", "用户名", 15, Flag::Plain, Mode::SingleLine, false},
        {"password_textfield", "请输入密码", 15, Flag::Password, Mode::SingleLine, false},
        {"registered_account_textfield", "用户名", 15, Flag::Plain, Mode::SingleLine, false},
        {"registered_password_textfield", "请输入密码", 15, Flag::Password, Mode::SingleLine,
         false},
        {"registered_passwordok_textfield", "请再次输入密码", 15, Flag::Password, Mode::SingleLine,
         false},
        {"registered_phone_textfield", "请输入手机号(选填)", 11, Flag::Plain, Mode::PhoneNumber,
         true},
        {"registered_smscode_textfield", "验证码", 11, Flag::Plain, Mode::SingleLine, true},
        {"find_password_textfield", "新密码", 15, Flag::Password, Mode::SingleLine, false},
        {"find_passwordok_textfield", "确认密码", 15, Flag::Password, Mode::SingleLine, false},
        {"find_msmcode_textfield", "验证码", 15, Flag::Plain, Mode::SingleLine, false},
        {"account_textfield_qq", "绑定帐号", 15, Flag::Plain, Mode::SingleLine, false},
        {"password_textfield_qq", "请输入密码", 15, Flag::Password, Mode::SingleLine, false},
        {"account_textfield_wx", "绑定帐号", 15, Flag::Plain, Mode::SingleLine, false},
        {"password_textfield_wx", "请输入密码", 15, Flag::Password, Mode::SingleLine, false},
    };
    for (const EditField& entry : fields) {
        engine::Widget* field = find(entry.name);
        // The box goes into the field's parent, so a field without one can't be replaced. It is
        // passed over, and its text then reads as empty.
        if (!field || !field->getParent()) {
            continue;
        }
        auto box = engine::EditBox::create(field->getContentSize());
        box->setName(std::string(entry.name) + "_editbox");
        box->setAnchorPoint(field->getAnchorPoint());
        box->setPosition(field->getPosition());
        // The kind of position and the percentages are copied along with the plain position, so
        // that a parent which places its children by percentage has the same values for the box as
        // for the field.
        box->setPositionType(field->getPositionType());
        box->setPositionPercent(field->getPositionPercent());
        // The text fills about half the field's height, however large the field is drawn.
        const float fontSize =
            std::min(kEditFontSize, std::round(field->getContentSize().height * 0.48f));
        box->setFont(kFont, fontSize);
        box->setPlaceholderFont(kFont, fontSize);
        box->setPlaceholderFontColor(kPlaceholderColour);
        box->setFontColor(engine::Color4B{255, 255, 255, 255});
        box->setPlaceHolder(entry.placeholder);
        box->setMaxLength(entry.maxLength);
        box->setInputFlag(entry.flag);
        box->setInputMode(entry.mode);
        box->setDelegate(this);
        box->setVisible(!entry.hidden);
        // The same parent and the same order put the box exactly where the field was, so it
        // appears and disappears with the view that contains it.
        field->getParent()->addChild(box, field->getLocalZOrder());
        // The original field stays in the tree but out of sight; otherwise its own text would show
        // together with that of the box.
        field->setVisible(false);
        // Only a plain pointer is kept. The parent holds the box from addChild() on, after the
        // local shared pointer has gone.
        v.boxes[entry.name] = box.get();
    }
    // These belong to the registration's phone and code boxes, which are hidden above.
    for (const char* hidden : {"get_phonecode_button", "registered_sms_image"}) {
        if (engine::Widget* widget = find(hidden)) {
            widget->setVisible(false);
        }
    }

    // Has to follow the creation of the edit boxes: the walk sees only what is in the tree at that
    // moment. Hidden views are walked as well, so a view shown later needs no second call.
    GrowTouchTargets(panel_);

    userName_.clear();
    password_.clear();
    boundMobile_.clear();
    sms_.forget();
    pendingQQOpenId_.clear();
    pendingWXOpenId_.clear();

    // Fills in the last name used and the remembered password. This works only after the loop
    // above, since setText() does nothing for a box that is not there yet.
    v.setText("account_textfield", settings().getString(AccountData::kUserNameKey, ""));
    v.setText("password_textfield", CredentialStore::readRememberedPassword());

    // Runs once a second for the whole life of the panel, not just after a code was asked for, so
    // nothing needs to start it when a countdown begins.
    schedule([this](float dt) { UpdateTimingTime(dt); }, 1.0f, "LoginLayer.UpdateTimingTime");

    // This needs the layer to be held by a shared pointer already, so init() can't be called from
    // the constructor.
    auto self = shared_from_this();
    AccountData* account = sqlData_;
    // Makes a request whose answer goes to a member function. Each one made here gets the account
    // record too, unlike the silent login further down.
    auto make = [&](RequestKind kind, void (LoginLayer::*handler)(const ServiceAnswer&)) {
        return std::make_unique<ServiceRequest>(
            kind, [this, handler](const ServiceAnswer& answer) { (this->*handler)(answer); }, self,
            account);
    };
    Requests& r = *requests_;
    r.login = make(RequestKind::Login, &LoginLayer::onHttpRequestLogin);
    r.registration = make(RequestKind::Register, &LoginLayer::onHttpRequestRegistered);
    r.findPassword = make(RequestKind::ResetPassword, &LoginLayer::onHttpRequestFindPassword);
    r.smsCode = make(RequestKind::UpdateMobileCode, &LoginLayer::onHttpRequestSMSCode);
    r.checkBindingPhone =
        make(RequestKind::FindPasswordCheck, &LoginLayer::onHttpRequestCheckBindingPhone);
    r.userInfo = make(RequestKind::GetUserInfo, &LoginLayer::onHttpRequestGetUserInfo);
    // Checking a QQ and a WeChat open id is the same kind of request, and so is binding them. Only
    // the handler tells them apart, so each needs an object of its own.
    r.checkQQ = make(RequestKind::IsBindQQ, &LoginLayer::onHttpRequestCheckQQLoginBinding);
    r.bindingQQ = make(RequestKind::BindingLogin, &LoginLayer::onHttpRequestBindingQQ);
    r.checkWX = make(RequestKind::IsBindQQ, &LoginLayer::onHttpRequestCheckWXLoginBinding);
    r.bindingWX = make(RequestKind::BindingLogin, &LoginLayer::onHttpRequestBindingWX);
    // Offline re-login: the login nobody sees, for the service's session token. The record
    // is not handed over, so an answer for an account that has gone meanwhile changes nothing.
    r.silentLogin = std::make_unique<ServiceRequest>(
        RequestKind::Login,
        [this](const ServiceAnswer& answer) {
            // Moving leaves the member in an unspecified state, so it is cleared explicitly. The
            // name is taken out before the tests, which means it is used up even when the answer
            // is a failure.
            const std::string name = std::move(silentLoginName_);
            silentLoginName_.clear();
            if (answer.outcome == ServiceOutcome::Success && !answer.token.empty() &&
                sqlData_->isLoggedIn && sqlData_->userName == name) {
                sqlData_->token = answer.token;
                requests_->silentUserInfo->send({.userName = name});
            }
        },
        self, nullptr);
    // The account details again once that token is there (the first ask had none).
    r.silentUserInfo =
        std::make_unique<ServiceRequest>(RequestKind::GetUserInfo, nullptr, self, account);
    sms_.stopWait();
    return true;
}

// --- views ---------------------------------------------------------------------------------

void LoginLayer::ShowLogin() {
    // Sets all five views and not just its own, so it doesn't matter which one was open before.
    // The other Show methods do the same; a sixth view would have to be added to each of them and
    // to OffAllView().
    panel_->setVisible(true);
    views_->login->setVisible(true);
    views_->registered->setVisible(false);
    views_->findPassword->setVisible(false);
    views_->qqBinding->setVisible(false);
    views_->wxBinding->setVisible(false);
    setErrorText(views_->loginError, "");
}

void LoginLayer::ShowRegistered() {
    panel_->setVisible(true);
    views_->login->setVisible(false);
    views_->registered->setVisible(true);
    views_->findPassword->setVisible(false);
    views_->qqBinding->setVisible(false);
    views_->wxBinding->setVisible(false);
    setErrorText(views_->registeredError, "");
}

void LoginLayer::ShowFindPassword() {
    panel_->setVisible(true);
    views_->login->setVisible(false);
    views_->registered->setVisible(false);
    views_->findPassword->setVisible(true);
    views_->qqBinding->setVisible(false);
    views_->wxBinding->setVisible(false);
    setErrorText(views_->findPasswordError, "");
}

void LoginLayer::ShowQQBinding() {
    panel_->setVisible(true);
    views_->login->setVisible(false);
    views_->registered->setVisible(false);
    views_->findPassword->setVisible(false);
    views_->qqBinding->setVisible(true);
    views_->wxBinding->setVisible(false);
}

void LoginLayer::ShowWXBinding() {
    panel_->setVisible(true);
    views_->login->setVisible(false);
    views_->registered->setVisible(false);
    views_->findPassword->setVisible(false);
    views_->qqBinding->setVisible(false);
    views_->wxBinding->setVisible(true);
}

void LoginLayer::OffLogin() {
    // Hides the panel only if no other view is left. The Off methods can therefore be called for a
    // view that is not open, or several in a row, without taking away one that is still in use.
    views_->login->setVisible(false);
    if (OffAllView()) {
        panel_->setVisible(false);
    }
}

void LoginLayer::OffRegistered() {
    views_->registered->setVisible(false);
    if (OffAllView()) {
        panel_->setVisible(false);
    }
}

void LoginLayer::OffFindPassword() {
    views_->findPassword->setVisible(false);
    if (OffAllView()) {
        panel_->setVisible(false);
    }
}

void LoginLayer::OffQQBinding() {
    views_->qqBinding->setVisible(false);
    if (OffAllView()) {
        panel_->setVisible(false);
    }
}

void LoginLayer::OffWXBinding() {
    views_->wxBinding->setVisible(false);
    if (OffAllView()) {
        panel_->setVisible(false);
    }
}

bool LoginLayer::OffAllView() const {
    // Closes nothing, in spite of the name: it reports whether all five views are hidden, which is
    // when the Off methods take the panel away too.
    const Views& v = *views_;
    return !v.login->isVisible() && !v.registered->isVisible() && !v.findPassword->isVisible() &&
           !v.qqBinding->isVisible() && !v.wxBinding->isVisible();
}

bool LoginLayer::CloseTopmostPanel() {
    // One call closes one thing. The parental gate comes first and a message box second, and
    // because the test stops at the first that succeeds, the view beneath stays for the next call.
    if (ParentalGate::closeOn(*this) || CloseTopmostBox()) {
        return true;
    }
    // The result tells the caller whether back was used up. Without a visible panel it is false,
    // so the caller may act on it; with a request under way it is true, although nothing closes.
    if (!panel_ || !panel_->isVisible() || busy()) {
        // A request on its way keeps its panel until the answer; back then does nothing.
        return panel_ && panel_->isVisible();
    }
    const Views& v = *views_;
    // The views exclude one another, so the order of these tests hardly matters. The last branch
    // also covers a panel with no view visible: OffLogin() then finds all of them hidden and takes
    // the panel away.
    if (v.wxBinding->isVisible()) {
        OffWXBinding();
    } else if (v.qqBinding->isVisible()) {
        OffQQBinding();
    } else if (v.findPassword->isVisible()) {
        OffFindPassword();
    } else if (v.registered->isVisible()) {
        OffRegistered();
    } else {
        OffLogin();
    }
    return true;
}

engine::EditBox* LoginLayer::getEditBox(const std::string& textFieldName) const {
    // Expects the field's name from Login.json, such as "password_textfield", and gives null for a
    // name without a box.
    return views_->box(textFieldName);
}

// --- helpers -------------------------------------------------------------------------------

bool LoginLayer::busy() const {
    // The loading picture itself is the record of a request under way. A method that sends without
    // ShowLoading(), as silentLogin() does, leaves the buttons working; one that shows it must
    // have an answer handler that closes it, or the panel stays blocked.
    engine::Sprite* loading = getLoadingSprite();
    return loading && loading->isVisible();
}

void LoginLayer::setErrorText(engine::Text* text, const std::string& utf8) {
    if (text) {
        text->setString(utf8);
    }
}

void LoginLayer::showMessage(const std::string& utf8) {
    // An empty message shows nothing, so the answer handlers can pass on the service's message
    // without looking at it first.
    if (!utf8.empty()) {
        ShowMessageBox(utf82gbk(utf8), engine::Color4B{0, 0, 0, 255});
    }
}

// The account record takes a login only once it has been made.
void LoginLayer::loggedIn(const std::string& name, const std::string& password) {
    // Leaves the token alone. LoginAgain() clears it itself, because a login made offline has none
    // yet.
    sqlData_->userName = name;
    sqlData_->password = password;
    sqlData_->isLoggedIn = true;
}

// Called after an offline login too. The name is stored each time, the password only when the
// "remember" setting is on; a setting never made counts as off.
void LoginLayer::afterServiceLogin(const std::string& name, const std::string& password) {
    settings().setString(AccountData::kUserNameKey, name);
    if (settings().getBool(AccountData::kPasswordCheckBoxKey, false)) {
        CredentialStore::rememberPassword(password);
    }
}

// --- account operations ------------------------------------------------------------------------

void LoginLayer::Login(const std::string& name, const std::string& password) {
    // Returns without a word to the user. LoginEvent() has already refused short entries with a
    // message, so this matters only to other callers.
    if (name.empty() || password.empty()) {
        return;
    }
    // Kept for onHttpRequestLogin(), which logs in with what was sent and not with what the boxes
    // hold by the time the answer arrives.
    userName_ = name;
    password_ = password;
    requests_->login->send({.userName = name, .password = password});
    ShowLoading(gbk("登录中,请稍等......"));
}

bool LoginLayer::LoginAgain(const std::string& name, const std::string& password) {
    // The pair has to match a login stored earlier on this device. If it doesn't, nothing has been
    // changed yet, and LoginEvent() goes on to ask the service.
    if (!CredentialStore::checkOfflineLogin(name, password)) {
        return false;
    }
    loggedIn(name, password);
    // A token left from an earlier login does not belong to this one. The record stays without any
    // until the answer to the silent login brings a new one.
    sqlData_->token.clear();
    OffLogin();
    GetUserInfo();
    ShowPrompt(gbk(kLoggedIn), 3);
    afterServiceLogin(name, password);
    // The user is logged in by now whatever comes of this. It only fetches the token, so there is
    // no loading picture and no message if it fails.
    silentLogin(name, password);
    return true;
}

void LoginLayer::silentLogin(const std::string& name, const std::string& password) {
    // The answer handler compares this name with the account logged in at that time. A further
    // offline login replaces it.
    silentLoginName_ = name;
    requests_->silentLogin->send({.userName = name, .password = password});
}

void LoginLayer::BindingQQ(const std::string& name, const std::string& password,
                           const std::string& openId) {
    // As in Login(), the pair is kept for the answer: bindingAnswer() logs in with it when the
    // service has accepted the binding.
    userName_ = name;
    password_ = password;
    requests_->bindingQQ->send({.userName = name, .password = password, .openId = openId});
    ShowLoading(gbk("正在绑定您的QQ帐号,请稍等......"));
}

void LoginLayer::BindingWX(const std::string& name, const std::string& password,
                           const std::string& openId) {
    userName_ = name;
    password_ = password;
    requests_->bindingWX->send({.userName = name, .password = password, .openId = openId});
    ShowLoading(gbk("正在绑定您的微信帐号,请稍等......"));
}

void LoginLayer::GetUserInfo() {
    // Asks for the name in the account record, so loggedIn() has to run before this. Every caller
    // here keeps to that order.
    requests_->userInfo->send({.userName = sqlData_->userName});
    ShowLoading(gbk("加载数据,请稍等......"));
}

void LoginLayer::GetLocalUserInfo(const std::string& key) {
    // Text that doesn't parse, or an object that is not accepted, leaves the account record as it
    // was.
    auto document = ParseJsonObject(settings().getString(key, ""));
    if (document && IsAcceptedObject(*document)) {
        ApplyAccountInfo(*sqlData_, *document);
    }
}

// --- button handlers ---------------------------------------------------------------------------

void LoginLayer::OffLoginViewEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    OffLogin();
}

void LoginLayer::LoginEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    if (busy()) {
        return;
    }
    setErrorText(views_->loginError, "");
    const std::string name = views_->text("account_textfield");
    const std::string password = views_->text("password_textfield");
    // The length tests come first because neither the stored login nor the service needs to be
    // asked about an entry that can't be right.
    if (name.size() < 3) {
        setErrorText(views_->loginError, kNameRule);
        return;
    }
    if (password.size() < 6) {
        setErrorText(views_->loginError, kPasswordRule);
        return;
    }
    // The login stored on the device is tried first, so a returning user gets in without waiting
    // for the network. A new name, or a password that doesn't match the stored one, goes to the
    // service.
    if (!LoginAgain(name, password)) {
        Login(name, password);
    }
}

void LoginLayer::LoginRegistrationEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    ShowRegistered();
}

void LoginLayer::FindPasswordEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    if (busy()) {
        return;
    }
    // The name comes from the login view, because the view for a new password has no field for it.
    const std::string name = views_->text("account_textfield");
    if (name.empty()) {
        ShowMessageBox(gbk(kNameRule), engine::Color4B{0, 0, 0, 255});
        return;
    }
    // Kept apart from userName_, so that the SMS request and the change of password refer to the
    // account that was checked, even if the login field is edited meanwhile. The phone and code of
    // an earlier check are dropped, as they may belong to another account.
    checkedName_ = name;
    boundMobile_.clear();
    sms_.forget();
    requests_->checkBindingPhone->send({.userName = name});
    ShowLoading(gbk("用户名验证中,请稍等......"));
}

// Stores only the choice. afterServiceLogin() reads it at the next login to decide whether to
// remember the password.
void LoginLayer::MemoryPasswordEvent(engine::CheckBox* /*sender*/, engine::CheckBoxEventType type) {
    sqlData_->PlayButtonDownSound1();
    const bool selected = type == engine::CheckBoxEventType::Selected;
    settings().setBool(AccountData::kPasswordCheckBoxKey, selected);
}

void LoginLayer::QQLoginEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    // A social login hands the child over to another application.
    ParentalGate::guard(*this, [this] {
        GetShare()->AuthorizeQQ();
        // The result of the authorization is polled once a second from the share SDK.
        // socialLoginPolled() stops the timer by this very name, so the two must stay the same.
        schedule([this](float dt) { UpdateQQLoginUser(dt); }, 1.0f, "LoginLayer.UpdateQQLoginUser");
    });
}

void LoginLayer::WXLoginEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    ParentalGate::guard(*this, [this] {
        GetShare()->AuthorizeWC();
        // As for QQ, but under a timer name of its own, so that stopping one poll leaves the other
        // running.
        schedule([this](float dt) { UpdataWCLoginUser(dt); }, 1.0f, "LoginLayer.UpdataWCLoginUser");
    });
}

void LoginLayer::OffRegisteredViewEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    OffRegistered();
}

void LoginLayer::SubmitEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    if (busy()) {
        return;
    }
    setErrorText(views_->registeredError, "");
    const std::string name = views_->text("registered_account_textfield");
    const std::string password = views_->text("registered_password_textfield");
    const std::string confirmation = views_->text("registered_passwordok_textfield");
    if (name.size() < 3) {
        setErrorText(views_->registeredError, kNameRule);
        return;
    }
    if (password.size() < 6) {
        setErrorText(views_->registeredError, kPasswordRule);
        return;
    }
    // Compared only once the password itself is long enough, so the user is told of one thing at a
    // time.
    if (confirmation != password) {
        setErrorText(views_->registeredError, kPasswordsDiffer);
        return;
    }
    userName_ = name;
    password_ = password;
    // Someone who came here from a binding view gets the new account bound along with the
    // registration. The QQ id is taken first if both are set; if neither is, the id is sent empty
    // and the account is an ordinary one.
    const std::string openId = !pendingQQOpenId_.empty() ? pendingQQOpenId_ : pendingWXOpenId_;
    requests_->registration->send(
        {.userName = name, .password = password, .openId = openId, .mobile = ""});
    ShowLoading(gbk("注册中,请稍等......"));
}

void LoginLayer::OffFindPasswordViewEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    OffFindPassword();
}

void LoginLayer::GetFindSMSCodeEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    if (busy()) {
        return;
    }
    // The code helper is told the phone number before the request goes out, and gets the answer's
    // ticket and code through received().
    sms_.requested(boundMobile_);
    requests_->smsCode->send(
        {.userName = checkedName_, .mobile = boundMobile_, .smsPurpose = "findpwd"});
    ShowLoading(gbk("发送短信验证中,请稍等......"));
}

void LoginLayer::OKModifyEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    if (busy()) {
        return;
    }
    setErrorText(views_->findPasswordError, "");
    const std::string password = views_->text("find_password_textfield");
    const std::string confirmation = views_->text("find_passwordok_textfield");
    const std::string code = views_->text("find_msmcode_textfield");
    if (password.size() < 6) {
        setErrorText(views_->findPasswordError, kPasswordRule);
        return;
    }
    if (confirmation != password) {
        setErrorText(views_->findPasswordError, kPasswordsDiffer);
        return;
    }
    // Comes after the password tests, and an empty or wrong code stops here without a request. The
    // service can still refuse a code that passes; onHttpRequestFindPassword() handles that.
    switch (sms_.check(code)) {
        case SMSVerification::Check::Empty:
            setErrorText(views_->findPasswordError, kEnterCode);
            return;
        case SMSVerification::Check::Wrong:
            setErrorText(views_->findPasswordError, kWrongCode);
            return;
        case SMSVerification::Check::Ok:
            break;
    }
    RequestValues values{.userName = checkedName_, .password = password};
    if (!sms_.ticket().empty()) {
        values.smsTicket = sms_.ticket();
        values.smsCode = code;
    }
    requests_->findPassword->send(values);
    ShowLoading(gbk("正在更改密码中,请稍等......"));
}

void LoginLayer::OffModifyEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    OffFindPassword();
}

void LoginLayer::OffQQBindingViewEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    OffQQBinding();
}

void LoginLayer::QQBindingButtonEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    bindingButton(true);
}

void LoginLayer::QQBindingRegisteredEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    bindingRegistered(true);
}

void LoginLayer::OffWXBindingViewEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    OffWXBinding();
}

void LoginLayer::WXBindingButtonEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    bindingButton(false);
}

void LoginLayer::WXBindingRegisteredEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    bindingRegistered(false);
}

void LoginLayer::bindingButton(bool qq) {
    if (busy()) {
        return;
    }
    // QQ and WeChat share this method. The flag picks the error text, the boxes and the request,
    // and these must all belong to the same view, or one view would read the other's entries.
    engine::Text* error = qq ? views_->qqError : views_->wxError;
    setErrorText(error, "");
    const std::string name = views_->text(qq ? "account_textfield_qq" : "account_textfield_wx");
    const std::string password =
        views_->text(qq ? "password_textfield_qq" : "password_textfield_wx");
    if (name.size() < 3) {
        setErrorText(error, kNameRule);
        return;
    }
    if (password.size() < 6) {
        setErrorText(error, kPasswordRule);
        return;
    }
    if (qq) {
        // The open id was put aside by socialLoginPolled() when the authorization succeeded; the
        // name and password are those of an existing account.
        BindingQQ(name, password, pendingQQOpenId_);
    } else {
        BindingWX(name, password, pendingWXOpenId_);
    }
}

void LoginLayer::bindingRegistered(bool qq) {
    // These calls may hide the whole panel, and ShowRegistered() at the end turns it back on. The
    // pending open id is left set on purpose of the next step: SubmitEvent() sends it with the
    // registration.
    OffLogin();
    OffFindPassword();
    OffQQBinding();
    if (!qq) {
        OffWXBinding();
    }
    ShowRegistered();
}

// --- timers ----------------------------------------------------------------------------------

void LoginLayer::UpdateTimingTime(float /*dt*/) {
    Views& v = *views_;
    // Tested before the tick below, so a wait that ends in this call brings the button back in the
    // next one, a second later. The countdown text is cleared at the same moment.
    if (!sms_.waiting() && v.getCodeButton && !v.getCodeButton->isVisible()) {
        setErrorText(v.smsTimeText, "");
        v.getCodeButton->setVisible(true);
    }
    if (sms_.tick()) {
        // Room enough: two brackets, at most 11 characters for the number, 15 bytes for the five
        // UTF-8 characters and the closing zero make 29 bytes.
        char text[64];
        std::snprintf(text, sizeof text, "(%d)%s", sms_.secondsLeft(), "重获验证码");
        // Both views show the same countdown, since they share one code helper. With 42 seconds
        // left the text is "(42)重获验证码".
        setErrorText(v.smsTimeText, text);
        setErrorText(v.registeredSmsTimeText, text);
        if (v.getCodeButton && v.getCodeButton->isVisible()) {
            v.getCodeButton->setVisible(false);
        }
    }
}

void LoginLayer::UpdateQQLoginUser(float /*dt*/) {
    socialLoginPolled(true);
}

void LoginLayer::UpdataWCLoginUser(float /*dt*/) {
    socialLoginPolled(false);
}

void LoginLayer::socialLoginPolled(bool qq) {
    ShareSdk* share = GetShare();
    const int state = share->getLoginState();
    // 1 is taken as success and 2 as failure. With any other state the login is still open, and
    // the timer asks again in a second.
    if (state != 1 && state != 2) {
        return;
    }
    // Reset so that the next attempt doesn't find this result and take it for its own. The timer
    // is stopped for failures as well, before any of the returns below.
    share->setLoginState(0);
    unschedule(qq ? "LoginLayer.UpdateQQLoginUser" : "LoginLayer.UpdataWCLoginUser");
    if (state == 2) {
        ShowPrompt(gbk(kSocialLoginFailed), 2);
        return;
    }
    const std::string openId = qq ? share->getQQOpenId() : share->getWeChatOpenId();
    // An open id of exactly ten characters is no more plausible than a shorter one.
    if (openId.size() <= 10) {
        ShowPrompt(gbk(kSocialLoginFailed), 2);
        return;
    }
    // The login view goes away while the service looks up the open id. The answer then either
    // completes the login or brings up the binding view.
    OffLogin();
    if (qq) {
        // Kept beyond this request: if the service knows no account for it, BindingQQ() or
        // SubmitEvent() sends it again.
        pendingQQOpenId_ = openId;
        requests_->checkQQ->send({.openId = openId});
        ShowLoading(gbk("验证QQ绑定帐号,请稍等..."));
    } else {
        pendingWXOpenId_ = openId;
        requests_->checkWX->send({.openId = openId});
        ShowLoading(gbk("验证微信绑定帐号,请稍等..."));
    }
}

// --- answers ---------------------------------------------------------------------------------

void LoginLayer::onHttpRequestLogin(const ServiceAnswer& answer) {
    if (answer.outcome == ServiceOutcome::Success) {
        // Closed before GetUserInfo(), which puts up a loading picture of its own that has to stay
        // until the account details arrive.
        CloseLoading();
        loggedIn(userName_, password_);
        OffLogin();
        GetUserInfo();
        ShowPrompt(gbk(kLoggedIn), 3);
        afterServiceLogin(userName_, password_);
        // This is what lets LoginAgain() accept the same name and password later without the
        // service. It is done only here, once the service has confirmed the pair.
        CredentialStore::storeOfflineLogin(userName_, password_);
        return;
    }
    CloseLoading();
    showMessage(answer.message);
    setErrorText(views_->loginError, answer.errorText);
}

void LoginLayer::onHttpRequestRegistered(const ServiceAnswer& answer) {
    if (answer.outcome != ServiceOutcome::Success) {
        CloseLoading();
        showMessage(answer.message);
        // Without an error text the line in the view is left as it is; the message box above may
        // have said enough.
        if (!answer.errorText.empty()) {
            setErrorText(views_->registeredError, answer.errorText);
        }
        return;
    }
    OffRegistered();
    views_->setText("account_textfield", userName_);
    // Tests the ids in the same order as SubmitEvent(), so the text names the login whose id was
    // sent.
    const char* text = !pendingQQOpenId_.empty() ? "恭喜您，注册成功，并且绑定QQ号"
                       : !pendingWXOpenId_.empty() ? "恭喜您，注册成功，并且绑定微信号"
                                                   : "恭喜您，注册成功！";
    ShowMessageBox(gbk(text), engine::Color4B{0, 0, 0, 255});
    settings().setString(AccountData::kUserNameKey, userName_);
    // The remembered password was that of an earlier account and would not fit the name just
    // stored. The setting is switched off with it, so the new password is kept only if the user
    // asks for that.
    CredentialStore::forgetRememberedPassword();
    settings().setBool(AccountData::kPasswordCheckBoxKey, false);
    // A successful registration counts as a login, with the name and password put aside by
    // SubmitEvent(). No separate login request follows.
    loggedIn(userName_, password_);
    GetUserInfo();
    // The hidden phone and code boxes are emptied too, so nothing of this registration is left
    // when the view is opened again.
    for (const char* name : {"registered_account_textfield", "registered_password_textfield",
                             "registered_passwordok_textfield", "registered_phone_textfield",
                             "registered_smscode_textfield"}) {
        views_->setText(name, "");
    }
    CloseLoading();
}

void LoginLayer::onHttpRequestFindPassword(const ServiceAnswer& answer) {
    CloseLoading();
    if (answer.outcome == ServiceOutcome::Success) {
        showMessage(answer.message);
        // The stored offline login still has the old password, and LoginAgain() would go on
        // accepting it. Without it the next login has to go to the service.
        CredentialStore::forgetOfflineLogin(checkedName_);
        OffFindPassword();
        for (const char* name :
             {"find_password_textfield", "find_passwordok_textfield", "find_msmcode_textfield"}) {
            views_->setText(name, "");
        }
        // The code has been used up.
        sms_.forget();
        return;
    }
    // The view and its entries stay, so the user can correct the code alone and send again.
    if (answer.outcome == ServiceOutcome::WrongCode) {
        setErrorText(views_->findPasswordError, kWrongCode);
        return;
    }
    showMessage(answer.message);
}

void LoginLayer::onHttpRequestSMSCode(const ServiceAnswer& answer) {
    CloseLoading();
    showMessage(answer.message);
    if (answer.outcome != ServiceOutcome::Success) {
        return;
    }
    // Reached only on success. After a failure the helper gets no ticket or code from this answer.
    sms_.received(answer.smsTicket, answer.smsCode);
}

void LoginLayer::onHttpRequestCheckBindingPhone(const ServiceAnswer& answer) {
    CloseLoading();
    if (answer.outcome == ServiceOutcome::Success) {
        // Needed by GetFindSMSCodeEvent(), which sends the code to this number; the user never
        // types it.
        boundMobile_ = answer.boundMobile;
        // Message boxes left from earlier attempts would otherwise lie over the view about to
        // open.
        AllCloseMessageBox();
        ShowFindPassword();
        return;
    }
    showMessage(answer.message);
}

void LoginLayer::onHttpRequestGetUserInfo(const ServiceAnswer& /*answer*/) {
    // The request has applied the answer (or the stored copy) to the account record.
    CloseLoading();
}

void LoginLayer::onHttpRequestCheckQQLoginBinding(const ServiceAnswer& answer) {
    bindingCheckAnswer(answer, true);
}

void LoginLayer::onHttpRequestCheckWXLoginBinding(const ServiceAnswer& answer) {
    bindingCheckAnswer(answer, false);
}

void LoginLayer::bindingCheckAnswer(const ServiceAnswer& answer, bool qq) {
    CloseLoading();
    if (answer.outcome == ServiceOutcome::Success) {
        // The open id already belongs to an account, so the name comes from the service and not
        // from a box. No password was typed, hence the empty one in the record, and neither the
        // remembered password nor the offline login is touched.
        userName_ = answer.userName;
        views_->setText("account_textfield", userName_);
        loggedIn(userName_, "");
        OffLogin();
        GetUserInfo();
        ShowPrompt(gbk(kLoggedIn), 3);
        return;
    }
    // Not an error: the authorization worked but no account goes with it. The binding view lets
    // the user name an existing account or go on to register a new one.
    if (answer.outcome == ServiceOutcome::NotBound) {
        if (qq) {
            ShowQQBinding();
        } else {
            ShowWXBinding();
        }
        return;
    }
    showMessage(answer.message);
}

void LoginLayer::onHttpRequestBindingQQ(const ServiceAnswer& answer) {
    bindingAnswer(answer, true);
}

void LoginLayer::onHttpRequestBindingWX(const ServiceAnswer& answer) {
    bindingAnswer(answer, false);
}

void LoginLayer::bindingAnswer(const ServiceAnswer& answer, bool qq) {
    if (answer.outcome == ServiceOutcome::Success) {
        loggedIn(userName_, password_);
        // All views this login could have come through are closed, whichever of the two services
        // it was; closing a hidden one changes nothing.
        OffLogin();
        OffQQBinding();
        OffWXBinding();
        GetUserInfo();
        ShowPrompt(gbk(qq ? "QQ绑定帐号成功！" : "微信绑定帐号成功！"), 3);
        CloseLoading();
        return;
    }
    CloseLoading();
    showMessage(answer.message);
    // The binding view is still open after a failure, so the error appears beside the entries, and
    // the pending open id remains for another try.
    setErrorText(qq ? views_->qqError : views_->wxError, answer.errorText);
}

// --- edit boxes ------------------------------------------------------------------------------

void LoginLayer::editBoxEditingDidBegin(engine::EditBox* /*box*/) {}
// The boxes need a delegate with these methods, but nothing happens while typing: the handlers
// read the boxes when a button is pressed.
void LoginLayer::editBoxEditingDidEnd(engine::EditBox* /*box*/) {}
void LoginLayer::editBoxTextChanged(engine::EditBox* /*box*/, const std::string& /*text*/) {}
void LoginLayer::editBoxReturn(engine::EditBox* /*box*/) {}
