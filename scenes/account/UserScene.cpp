/*
 * Runs the account page: points and the daily sign-in, changing the password, binding or changing
 * the phone number, and logging out. init() loads the layout, attaches the button handlers,
 * replaces the layout's text fields with edit boxes and builds the service requests. A press then
 * checks the typed values locally, fills a RequestValues, sends it and shows the loading cover;
 * the answer comes back to an onHttpRequest handler, which updates the shared account record and
 * the widgets. Values that an answer does not carry, such as the new password or number, wait in
 * members between the two. Both phone windows share one SMS state and one countdown, driven by a
 * once-a-second timer.
 */
#include "scenes/account/UserScene.h"

#include <rapidjson/document.h>

#include <cstdio>
#include <ctime>
#include <map>

#include "common/DisplayClass.h"
#include "common/TextUtil.h"
#include "data/CredentialStore.h"
#include "data/SQLData.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Events.h"
#include "engine/core/Scene.h"
#include "engine/io/Settings.h"
#include "engine/json/JsonReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "net/RequestValues.h"
#include "net/ServiceMessages.h"
#include "net/ServiceRequest.h"
#include "scenes/ClickOnRelease.h"
#include "scenes/SceneHolding.h"
#include "scenes/TouchTargets.h"
#include "scenes/home/LoginScene.h"
#include "scenes/learn/CheckPointScene.h"
#include "scenes/test/TestHomeScene.h"

namespace msg = service_messages;

namespace {

constexpr const char* kFont = "MSYH.ttf";
constexpr engine::Color4B kBlack{0, 0, 0, 255};
constexpr engine::Color4B kWhite{255, 255, 255, 255};
constexpr engine::Color4B kRed{204, 0, 0, 255};
// Names the delayed resend in the scheduler, so that HttpGetSignTime can cancel a pending one by
// the same key.
constexpr const char* kSignInResendKey = "UserScene.signInResend";

// The messages of this scene (the request outcomes bring their own).
constexpr const char* kSigningIn = "签到中,请稍等......";
constexpr const char* kSignInFailed = "签到失败，请重新签到！";
constexpr const char* kAlreadySignedIn = "您今天已经签到了！";
constexpr const char* kWrongPassword = "您输入密码有误！";
constexpr const char* kPasswordTooShort = "密码最小长度为6位";
constexpr const char* kPasswordsDiffer = "两次密码输入不一致！";
constexpr const char* kChangingPassword = "正在更改密码中,请稍等......";
constexpr const char* kEnterNumber = "请输入手机号码";
constexpr const char* kWrongNumber = "手机号码不正确";
constexpr const char* kSendingSMS = "发送短信验证中,请稍等......";
constexpr const char* kBinding = "正在绑定手机号中,请稍等......";
constexpr const char* kBound = "恭喜您，绑定手机号成功！";
constexpr const char* kBindRefused = "绑定手机号失败，该手机号已经有绑定帐号！";
constexpr const char* kWrongOldNumber = "您输入旧手机号不正确！";
constexpr const char* kWrongNewNumber = "您输入新手机号不正确";
constexpr const char* kChangingNumber = "正在修改手机号中,请稍等......";
constexpr const char* kNumberChanged = "恭喜您，修改手机号成功！";
constexpr const char* kChangeRefused = "修改手机号失败！该手机号已经有绑定帐号！";
constexpr const char* kEnterNewNumberCode = "验证码已发送到新手机号，请输入";
constexpr const char* kConfirmLogout = "确认注销帐号吗？";
constexpr const char* kNewCode = "重获验证码";

// One edit box to build: the layout text field it replaces, the window it is hung on, its
// placeholder, width and length limit, and whether it hides its text or asks for the phone
// keyboard.
struct EditBoxEntry {
    const char* field;
    const char* window;
    const char* placeholder;
    float width;
    int maxLength;
    bool password;
    bool phone;
};

// Read twice: screenTable() adds the field names to the required widgets, and init() builds a box
// from each row. The names also serve as keys for Widgets::text() and clear(), so their spelling
// has to match the layout and the handlers exactly, "passwrod" included. A phone number is limited
// to 11 characters and a code to 6.
constexpr EditBoxEntry kEditBoxes[] = {
    {"textfield_passwrod_old", "modify_password_view", "旧密码", 519, 15, true, false},
    {"textfield_passwrod_new", "modify_password_view", "新密码", 519, 15, true, false},
    {"textfield_passwrod_oknew", "modify_password_view", "确认密码", 519, 15, true, false},
    {"textfield_binding_phone", "binding_phone_view", "手机号码", 519, 11, false, true},
    {"textfield_code_binding_phone", "binding_phone_view", "验证码", 220, 6, false, false},
    {"textfield_modify_phone_old", "modify_phone_view", "旧手机号", 519, 11, false, true},
    {"textfield_modify_phone_new", "modify_phone_view", "新手机号", 519, 11, false, true},
    {"textfield_code_modify_phone", "modify_phone_view", "验证码", 220, 6, false, false},
};

// Puts the account name into the settings key, so accounts sharing a device keep separate sign-in
// dates: name "u1" and part "year" give "u1_Sign_year".
std::string signKey(const std::string& name, const char* part) {
    return name + "_Sign_" + part;
}

// The one way home, shared by the home button, the back key and the logout.
std::shared_ptr<engine::Scene> homeScene() {
    return LoginScene::createScene();
}

// How the body of a sign-in answer reads beyond what the request catalogue tells apart: an
// empty body and JSON without a "code" are let pass silently, text that is no JSON at all is
// a failed sign-in.
enum class SignInBody { Empty, NotJson, NoCode, Other };

// The tests go from the coarsest to the finest. An empty body is sorted out before parsing, since
// it would otherwise count as broken text, and IsObject() has to come before HasMember(), which
// rapidjson allows on objects only. So "oops" is NotJson, [1] is NoCode and {"code":7} is Other.
SignInBody readSignInBody(const std::string& body) {
    if (body.empty()) {
        return SignInBody::Empty;
    }
    rapidjson::Document document;
    if (!engine::JsonReader::parse(document, body)) {
        return SignInBody::NotJson;
    }
    if (!document.IsObject() || !document.HasMember("code")) {
        return SignInBody::NoCode;
    }
    return SignInBody::Other;
}

}  // namespace

// Pointers into the loaded layout, looked up once in init() and not owned here. They start as
// null, and the code that shows, hides or fills a widget tests its pointer first.
struct UserScene::Widgets {
    engine::Widget* root = nullptr;
    engine::Widget* userView = nullptr;
    engine::Widget* backgroundView = nullptr;
    engine::Widget* bindingPhoneButton = nullptr;
    engine::Widget* modifyPhoneButton = nullptr;
    engine::Widget* userButton = nullptr;
    engine::Widget* getScoreButton = nullptr;
    engine::Button* signInButton = nullptr;
    engine::Text* userNameText = nullptr;
    engine::Text* userScoreText = nullptr;
    engine::Text* signInTimeText = nullptr;
    engine::ListView* scoreList = nullptr;
    engine::Button* listSignInButton = nullptr;

    engine::Widget* passwordView = nullptr;
    engine::Text* passwordError = nullptr;
    engine::Widget* bindingView = nullptr;
    engine::Widget* bindingCodeButton = nullptr;
    engine::Text* bindingCodeTime = nullptr;
    engine::Text* bindingError = nullptr;
    engine::Widget* modifyPhoneView = nullptr;
    engine::Widget* modifyCodeButton = nullptr;
    engine::Text* modifyCodeTime = nullptr;
    engine::Text* modifyError = nullptr;

    // Keyed by the name of the replaced layout field, not by the box's own name, which carries the
    // suffix "_edit".
    std::map<std::string, engine::EditBox*> editBoxes;

    engine::EditBox* box(const std::string& field) const {
        auto it = editBoxes.find(field);
        return it == editBoxes.end() ? nullptr : it->second;
    }
    // A missing box reads as an empty string, so the handlers' checks for empty or short input
    // cover that case as well.
    std::string text(const std::string& field) const {
        engine::EditBox* b = box(field);
        return b ? b->getText() : std::string();
    }
    void clear(const std::string& field) const {
        if (engine::EditBox* b = box(field)) {
            b->setText("");
        }
    }
};

// One request object for each operation, because a request is tied to one kind and one handler.
// Binding and changing a number use the same kind, ModifyUserMobile, but need separate objects
// since their answers are treated differently.
struct UserScene::Requests {
    std::unique_ptr<ServiceRequest> signIn;
    std::unique_ptr<ServiceRequest> modifyPassword;
    // After a password change that was never answered: a login with the new password.
    std::unique_ptr<ServiceRequest> passwordProbe;
    std::unique_ptr<ServiceRequest> bindingPhone;
    std::unique_ptr<ServiceRequest> modifyPhone;
    std::unique_ptr<ServiceRequest> smsCode;
    std::unique_ptr<ServiceRequest> logout;
};

UserScene::UserScene() = default;
// Defaulted below the definitions of Widgets and Requests, because destroying the objects held by
// widgets_ and requests_ needs their complete types.
UserScene::~UserScene() = default;

std::shared_ptr<engine::Scene> UserScene::createScene() {
    return sceneHolding(create());
}

// The table is a function-local static, so it is built on the first call and the same object is
// returned afterwards. Entries made with requiredAs also name the widget type that init() later
// asks for; a widget newly used there should be added here too.
const ScreenTable& UserScene::screenTable() {
    static const ScreenTable table = [] {
        using engine::Text;
        std::vector<RequiredWidget> required = {
            "user_view",
            "background_view",
            "return_home_button",
            "modify_password_button",
            "nullify_user_button",
            "binding_phone_button",
            "modify_phone_button",
            "user_button",
            "get_score_button",
            requiredAs<engine::Button>("user_signin_button"),
            requiredAs<Text>("user_name_text"),
            requiredAs<Text>("user_score_text"),
            requiredAs<Text>("signin_time_text"),
            requiredAs<engine::ListView>("get_score_ListView"),
            "modify_password_view",
            "off_modify_password_button",
            "calloff_modify_password_button",
            "ok_modify_password_button",
            requiredAs<Text>("text_modify_password_error"),
            "binding_phone_view",
            "off_bingding_phone_button",
            "calloff_bingding_phone_button",
            "ok_bingding_phone_button",
            "find_code_binding_phone_button",
            requiredAs<Text>("text_binding_smscode_time"),
            requiredAs<Text>("text_binding_phone_error"),
            "modify_phone_view",
            "off_modify_phone_button",
            "calloff_modify_phone_button",
            "ok_modify_phone_button",
            "find_code_modify_phone_button",
            requiredAs<Text>("text_modify_phone_smscode_time"),
            requiredAs<Text>("text_modify_phone_error"),
        };
        // Taken from kEditBoxes rather than written out again, so a box added there is required of
        // the layout without a second edit.
        for (const EditBoxEntry& entry : kEditBoxes) {
            required.emplace_back(entry.field);
        }
        return ScreenTable("UserScene", {{"UserScene.json", 1, std::move(required)}});
    }();
    return table;
}

std::shared_ptr<UserScene> UserScene::create() {
    return engine::makeNode<UserScene>();
}

// The order matters. The account record, widgets_ and requests_ come first because later steps
// write through them, and both message boxes are created before messageBoxesComplete() is asked.
// Widget pointers are then collected, edit boxes and requests built, and the timer and key
// listener started last, when what they touch exists. It returns false when the colour layer, a
// message box or the layout fails.
bool UserScene::init() {
    auto& director = engine::Director::instance();
    const engine::Size visible = director.getVisibleSize();
    if (!engine::LayerColor::init(kWhite, visible.width, visible.height)) {
        return false;
    }
    account_ = GetSQLData();
    widgets_ = std::make_unique<Widgets>();
    requests_ = std::make_unique<Requests>();

    CreateLoading(this);
    LoadMessageBox(
        this, [this](engine::Widget* s, engine::TouchEventType t) { OffMessageBoxEvent(s, t); });
    LoadMessageBoxOK(
        this, [this](engine::Widget* s, engine::TouchEventType t) { OKMessageBoxEvent(s, t); },
        [this](engine::Widget* s, engine::TouchEventType t) { OffMessageBoxEvent(s, t); });

    if (!messageBoxesComplete() || !screens_.load(screenTable(), *this)) {
        return false;
    }
    Widgets& w = *widgets_;
    w.root = screens_.root(0);

    using Handler = void (UserScene::*)(engine::Widget*, engine::TouchEventType);
    // Binds a named widget's touch event to a member function and returns the widget for storing.
    // The widget is used without a test, so a name passed here has to be one that screenTable()
    // lists.
    auto attach = [this](const char* name, Handler handler) {
        engine::Widget* widget = screens_.get(0, name);
        widget->addTouchEventListener(
            [this, handler](engine::Widget* sender, engine::TouchEventType type) {
                (this->*handler)(sender, type);
            });
        return widget;
    };
    auto text = [this](const char* name) { return screens_.get<engine::Text>(0, name); };
    auto find = [this](const char* name) { return screens_.get(0, name); };

    w.userView = find("user_view");
    w.backgroundView = find("background_view");
    attach("return_home_button", &UserScene::ReturnHomeButtonEvent);
    attach("modify_password_button", &UserScene::ModifyPasswordButtonEvent);
    attach("nullify_user_button", &UserScene::NullifyUserButtonEvent);
    w.bindingPhoneButton = attach("binding_phone_button", &UserScene::BindingPhoneButtonEvent);
    w.modifyPhoneButton = attach("modify_phone_button", &UserScene::ModifyPhoneButtonEvent);
    w.userButton = attach("user_button", &UserScene::UserInfoButtonEvent);
    w.getScoreButton = attach("get_score_button", &UserScene::GetScoreButtonEvent);
    // attach() returns a plain Widget, while UpdateUserInfo needs the Button interface to change
    // the pictures; the table asks for this widget as a Button.
    w.signInButton =
        dynamic_cast<engine::Button*>(attach("user_signin_button", &UserScene::SinTimeButtonEvent));
    w.userNameText = text("user_name_text");
    w.userScoreText = text("user_score_text");
    w.signInTimeText = text("signin_time_text");
    w.scoreList = screens_.get<engine::ListView>(0, "get_score_ListView");

    w.passwordView = find("modify_password_view");
    attach("off_modify_password_button", &UserScene::OffModifyPasswordPhoneButtonEvent);
    attach("calloff_modify_password_button", &UserScene::OffModifyPasswordPhoneButtonEvent);
    attach("ok_modify_password_button", &UserScene::OKModifyPasswordButtonEvent);
    w.passwordError = text("text_modify_password_error");

    w.bindingView = find("binding_phone_view");
    attach("off_bingding_phone_button", &UserScene::OffModifyPasswordPhoneButtonEvent);
    attach("calloff_bingding_phone_button", &UserScene::OffModifyPasswordPhoneButtonEvent);
    attach("ok_bingding_phone_button", &UserScene::OKBindingPhoneButtonEvent);
    w.bindingCodeButton =
        attach("find_code_binding_phone_button", &UserScene::BindingSMSCodeButtonEvent);
    w.bindingCodeTime = text("text_binding_smscode_time");
    w.bindingError = text("text_binding_phone_error");

    w.modifyPhoneView = find("modify_phone_view");
    attach("off_modify_phone_button", &UserScene::OffModifyPasswordPhoneButtonEvent);
    attach("calloff_modify_phone_button", &UserScene::OffModifyPasswordPhoneButtonEvent);
    attach("ok_modify_phone_button", &UserScene::OKModifyPhoneButtonEvent);
    w.modifyCodeButton =
        attach("find_code_modify_phone_button", &UserScene::ModifyPhoneSMSCodeButtonEvent);
    w.modifyCodeTime = text("text_modify_phone_smscode_time");
    w.modifyError = text("text_modify_phone_error");

    if (w.userView) {
        w.userView->setVisible(true);
    }
    if (w.userNameText) {
        w.userNameText->setString(account_->userName);
    }
    // Without an account name the name plaque would stand empty; the layout may offer a
    // greeting for it, which is decoration only.
    if (engine::Widget* guest = engine::Widget::findWidget(w.root, "user_guest_text")) {
        // Looked up with findWidget instead of through screens_, because this text is not among
        // the required widgets and may be absent.
        guest->setVisible(account_->userName.empty());
    }
    // Has to run before UpdateUserInfo() below, which shows or hides the list's sign-in button
    // that is created here.
    CreateGetScoreListView();
    for (engine::Widget* window :
         {w.passwordView, w.bindingView, w.modifyPhoneView, w.backgroundView}) {
        if (window) {
            window->setVisible(false);
        }
    }

    // Each layout text field acts as a template: the edit box takes over its anchor, place and
    // depth, and the field itself is hidden.
    for (const EditBoxEntry& entry : kEditBoxes) {
        engine::Widget* field = find(entry.field);
        engine::Widget* window = engine::Widget::findWidget(w.root, entry.window);
        if (!field || !window) {
            continue;
        }
        auto box = engine::EditBox::create(engine::Size(entry.width, 64));
        box->setName(std::string(entry.field) + "_edit");
        box->setAnchorPoint(field->getAnchorPoint());
        engine::Node* fieldParent = field->getParent();
        // A field may sit deeper than directly in its window, and then its position is relative to
        // another parent. It is converted to world space and from there into the window's space,
        // because the box becomes a child of the window.
        box->setPosition(fieldParent == window
                             ? field->getPosition()
                             : window->convertToNodeSpace(
                                   fieldParent->convertToWorldSpace(field->getPosition())));
        box->setFont(kFont, 42);
        box->setPlaceholderFont(kFont, 42);
        box->setPlaceholderFontColor(engine::Color4B{190, 228, 235, 255});
        box->setFontColor(kWhite);
        box->setPlaceHolder(entry.placeholder);
        box->setMaxLength(entry.maxLength);
        box->setInputFlag(entry.password ? engine::EditBox::InputFlag::Password
                                         : engine::EditBox::InputFlag::Plain);
        box->setInputMode(entry.phone ? engine::EditBox::InputMode::PhoneNumber
                                      : engine::EditBox::InputMode::SingleLine);
        box->setDelegate(this);
        field->setVisible(false);
        // The map keeps a bare pointer; the box lives on as a child of the window, to which it is
        // added next. Being its child, the box also appears and disappears with the window.
        w.editBoxes[entry.field] = box.get();
        window->addChild(box, field->getLocalZOrder() + 1);
    }

    // shared_from_this() works only once a shared_ptr owns the scene, so the requests are built
    // here and not in the constructor.
    const auto self = shared_from_this();
    // Builds a request whose answer goes to the given member function. The lambda copies the
    // handler, since the parameter is gone by the time an answer arrives.
    auto request = [this, &self](RequestKind kind,
                                 void (UserScene::*handler)(const ServiceAnswer&)) {
        return std::make_unique<ServiceRequest>(
            kind, [this, handler](const ServiceAnswer& answer) { (this->*handler)(answer); }, self,
            account_);
    };
    requests_->signIn = request(RequestKind::OperBeiScore, &UserScene::onHttpRequestSignTime);
    requests_->modifyPassword =
        request(RequestKind::ChangePassword, &UserScene::onHttpRequestModifyPassword);
    requests_->passwordProbe = request(RequestKind::Login, &UserScene::onHttpRequestPasswordProbe);
    requests_->bindingPhone =
        request(RequestKind::ModifyUserMobile, &UserScene::onHttpRequestBindingPhone);
    requests_->modifyPhone =
        request(RequestKind::ModifyUserMobile, &UserScene::onHttpRequestModifyPhone);
    requests_->smsCode = request(RequestKind::UpdateMobileCode, &UserScene::onHttpRequestSMSCode);
    // The logout's answer is not read: the token is forgotten here whatever the service says.
    requests_->logout =
        std::make_unique<ServiceRequest>(RequestKind::Logout, nullptr, self, account_);

    // No code has been asked for yet, so the page starts without a countdown.
    sms_.stopWait();
    if (w.userButton) {
        w.userButton->setVisible(false);
    }
    if (w.getScoreButton) {
        w.getScoreButton->setVisible(true);
    }
    if (w.bindingCodeButton) {
        // The binding code button starts hidden; UpdateTimingTime shows it once the number box
        // holds 11 characters.
        w.bindingCodeButton->setVisible(false);
    }
    UpdateUserInfo();
    GrowTouchTargets(this);

    schedule([this](float dt) { UpdateTimingTime(dt); }, 1.0f, "UpdateTimingTime");
    engine::KeyboardListener keys;
    keys.onKeyReleased = [this](int key) { LoadKeyReturnEvent(key); };
    director.getEventDispatcher().addKeyboardListener(this, keys);
    setColor(engine::Color3B{255, 255, 255});
    setOpacity(255);
    return true;
}

// ------------------------------------------------------------------ the points list

void UserScene::CreateGetScoreListView() {
    engine::ListView* list = widgets_->scoreList;
    if (!list) {
        return;
    }
    const float width = list->getContentSize().width;
    // The horizontal measure of a row: half the list's width plus the visible origin. With a width
    // of 1000 and an origin of 0, c is 500, so the title starts at 25, the points at 500, the
    // button at 830 and the "done" text at 850.
    const float c = width * 0.5f + engine::Director::instance().getVisibleOrigin().x;
    const engine::Vec2 lowerLeft(0, 0);

    using Handler = void (UserScene::*)(engine::Widget*, engine::TouchEventType);
    const struct {
        const char* title;
        const char* points;
        const char* button;
        const char* name;
        Handler handler;
    } rows[] = {
        {"每日签到", "10分", "go_Signin_button.png", "list_signin_button",
         &UserScene::SinTimeButtonEvent},
        {"学习一个新单元", "50分", "go_xue_button.png", "list_xue_button",
         &UserScene::GoXueButtonEvent},
        {"测试获得100分", "50分", "go_test_button.png", "list_test_button",
         &UserScene::GoTestButtonEvent},
    };

    // The rows leave room round their 100-unit pictures for buttons of a finger's size:
    // on the tablet, rows a little taller. On the phone a finger is larger than a row: the
    // rows stand a finger apart, so a touch between two rows presses neither's neighbour,
    // and the list grows up into the free band under the cards to hold all three.
    const bool phone = GetSQLData()->deviceClass == E_Display_Phone;
    const float rowHeight = phone ? 100.0f : 112.0f;
    // Centres the 100-unit picture in a taller row. On the tablet this is (112 - 100) / 2 = 6,
    // which puts the picture at 6, the labels at 31 and the button at 8; on the phone it is 0.
    const float lift = (rowHeight - 100.0f) / 2;
    if (phone) {
        const float margin = MinimumTouchTarget() - rowHeight;
        list->setItemsMargin(margin);
        const float count = static_cast<float>(std::size(rows));
        // Row heights plus the gaps between them, one gap fewer than rows. With a touch target of
        // 150, for example, the margin is 50 and three rows need 3 * 100 + 2 * 50 = 400. A list
        // that is already that high keeps its size.
        const float needed = count * rowHeight + (count - 1) * margin;
        if (list->getContentSize().height < needed) {
            list->setSizeType(engine::Widget::SizeType::Absolute);
            list->setContentSize(engine::Size(width, needed));
        }
    }
    // Captures by reference, which is fine because it is called only inside this method.
    auto label = [&](const char* s, float x, engine::Color4B colour) {
        auto t = engine::Text::create(s, kFont, 38);
        t->setAnchorPoint(lowerLeft);
        t->setPosition(x, 25 + lift);
        t->setTextColor(colour);
        return t;
    };

    for (const auto& row : rows) {
        auto item = engine::Layout::create();
        item->setContentSize(engine::Size(width, rowHeight));
        auto background = engine::ImageView::create("getScore_ListViewImage.png");
        background->setAnchorPoint(lowerLeft);
        background->setPosition(0, lift);
        item->addChild(background, 0);
        item->addChild(label(row.title, 0.05f * c, kBlack), 1);
        item->addChild(label(row.points, c, kRed), 1);
        // The handler identifies the sign-in row. Its "done" text lies at depth 1, beneath the
        // button at depth 2 and nearly at the same place, so it comes into view when
        // UpdateUserInfo hides the button.
        if (row.handler == &UserScene::SinTimeButtonEvent) {
            auto done = label("已完成", 1.7f * c, kBlack);
            done->setName("list_signin_done_text");
            item->addChild(done, 1);
        }
        auto button = engine::Button::create(row.button);
        button->setName(row.name);
        button->setAnchorPoint(lowerLeft);
        // A little left of the classic 1.68 c, so the larger button ends inside its row.
        button->setPosition(1.66f * c, 2 + lift);
        // Copied out of the row, because the rows array is local and gone long before the button
        // is pressed.
        Handler handler = row.handler;
        button->addTouchEventListener(
            [this, handler](engine::Widget* sender, engine::TouchEventType type) {
                (this->*handler)(sender, type);
            });
        if (row.handler == &UserScene::SinTimeButtonEvent) {
            // Only the sign-in button is remembered, as it is the one whose visibility changes
            // later.
            widgets_->listSignInButton = button.get();
        }
        item->addChild(button, 2);
        list->pushBackCustomItem(item);
    }
}

// ------------------------------------------------------------------ account values

void UserScene::getTime_ymd(int& year, int& month, int& day) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    year = local.tm_year + 1900;
    month = local.tm_mon + 1;
    day = local.tm_mday;
}

// Compares the date stored for this account with today's. Missing entries read as 0, and since a
// month or day is never 0, an account without a stored date counts as not signed in. Nothing is
// asked of the service here, and a date from yesterday simply stops matching.
bool UserScene::signedInToday() const {
    const std::string& name = account_->userName;
    auto& settings = engine::Settings::instance();
    int year = 0;
    int month = 0;
    int day = 0;
    getTime_ymd(year, month, day);
    return settings.getInt(signKey(name, "year"), 0) == year &&
           settings.getInt(signKey(name, "month"), 0) == month &&
           settings.getInt(signKey(name, "day"), 0) == day;
}

// Writes the three entries that signedInToday() reads. It has to run before UpdateUserInfo(),
// otherwise the sign-in button would stay active after a successful sign-in.
void UserScene::storeSignInDate(const std::string& name) {
    int year = 0;
    int month = 0;
    int day = 0;
    getTime_ymd(year, month, day);
    auto& settings = engine::Settings::instance();
    settings.setInt(signKey(name, "year"), year);
    settings.setInt(signKey(name, "month"), month);
    settings.setInt(signKey(name, "day"), day);
}

// Brings the main view in line with the account record and the stored sign-in date. It is a pure
// redraw that may be repeated, and whoever changes points, the sign-in count or the date calls it
// afterwards.
void UserScene::UpdateUserInfo() {
    Widgets& w = *widgets_;
    if (w.signInTimeText) {
        w.signInTimeText->setString(std::to_string(account_->signInCount));
    }
    if (w.userScoreText) {
        w.userScoreText->setString(std::to_string(account_->points));
    }
    // Exactly one of the two phone buttons is offered: binding while the account has no number,
    // changing once it has one.
    const bool hasMobile = !account_->mobile.empty();
    if (w.bindingPhoneButton) {
        w.bindingPhoneButton->setVisible(!hasMobile);
    }
    if (w.modifyPhoneButton) {
        w.modifyPhoneButton->setVisible(hasMobile);
    }
    const bool done = signedInToday();
    if (w.signInButton) {
        const char* picture = done ? "Signin_button_Enabled.png" : "Signin_button.png";
        // The same picture serves for the normal and the pressed state, so the button's look tells
        // only whether today's sign-in is done.
        w.signInButton->loadTextures(picture, picture, "");
        w.signInButton->setEnabled(!done);
    }
    if (w.listSignInButton) {
        w.listSignInButton->setVisible(!done);
    }
}

// ------------------------------------------------------------------ main view buttons

void UserScene::ReturnHomeButtonEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    engine::Director::instance().replaceScene(homeScene());
}

// One press undoes one level: an open message box first, then an open window, and only with
// neither open does the scene change to home. The sound is played before this choice, so it is
// heard in each case.
void UserScene::LoadKeyReturnEvent(int keyCode) {
    if (keyCode != engine::KeyCode::Back) {
        return;
    }
    account_->PlayButtonDownSound1();
    if (CloseTopmostBox()) {
        return;
    }
    const Widgets& w = *widgets_;
    for (engine::Widget* window : {w.passwordView, w.bindingView, w.modifyPhoneView}) {
        if (window && window->isVisible()) {
            OffModifyPasswordPhoneWindow();
            return;
        }
    }
    engine::Director::instance().replaceScene(homeScene());
}

// The counterpart of GetScoreButtonEvent: the two buttons take turns, the pressed one disappearing
// and the other appearing. The account values are refreshed on this side as well.
void UserScene::UserInfoButtonEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    if (widgets_->userButton) {
        widgets_->userButton->setVisible(false);
    }
    if (widgets_->getScoreButton) {
        widgets_->getScoreButton->setVisible(true);
    }
    UpdateUserInfo();
}

void UserScene::GetScoreButtonEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    if (widgets_->getScoreButton) {
        widgets_->getScoreButton->setVisible(false);
    }
    if (widgets_->userButton) {
        widgets_->userButton->setVisible(true);
    }
}

void UserScene::GoXueButtonEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    engine::Director::instance().replaceScene(CheckPointScene::createScene());
}

void UserScene::GoTestButtonEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    engine::Director::instance().replaceScene(TestHomeScene::createScene());
}

// ------------------------------------------------------------------ daily sign-in

void UserScene::SinTimeButtonEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    HttpGetSignTime();
}

// Starts a new series for a press. Clearing the count gives it the full number of resends, and
// cancelling the scheduled resend keeps an earlier series from sending alongside it. The timer
// calls sendSignIn directly and so leaves the count alone.
void UserScene::HttpGetSignTime() {
    signInResends_ = 0;
    unschedule(kSignInResendKey);
    sendSignIn();
}

void UserScene::sendSignIn() {
    RequestValues values;
    values.userName = account_->userName;
    values.scoreRule = "sign";
    requests_->signIn->send(values);
    ShowLoading(utf82gbk(kSigningIn));
}

// Shows the loading cover again, because the answer handler has just closed it and the pause
// belongs to the same wait for the user. The count rises before the resend is scheduled, so it
// covers resends already arranged.
void UserScene::resendSignInLater() {
    ++signInResends_;
    ShowLoading(utf82gbk(kSigningIn));
    scheduleOnce([this](float) { sendSignIn(); }, kSignInResendPause, kSignInResendKey);
}

// Each outcome handled by its own branch returns, so the body is examined only for what is left
// over. Points and count change on Success alone.
void UserScene::onHttpRequestSignTime(const ServiceAnswer& answer) {
    CloseLoading();
    if (answer.outcome == ServiceOutcome::TransferFailed) {
        showMessage(msg::kConnectionFailed);
        return;
    }
    if (answer.outcome == ServiceOutcome::Transient) {
        // Formed anew each time (fresh signature), a little later, and not for ever.
        if (signInResends_ < kSignInResendLimit) {
            resendSignInLater();
        } else {
            showMessage(msg::kServiceBusy);
        }
        return;
    }
    if (answer.outcome == ServiceOutcome::Success) {
        // The record is advanced locally by the score in the answer, without fetching the account
        // again: 120 points and a score of 10 give 130.
        account_->points += answer.score;
        account_->signInCount += 1;
        showMessage("签到成功,恭喜您获得" + std::to_string(answer.score) + "积分！");
        storeSignInDate(account_->userName);
        UpdateUserInfo();
        return;
    }
    if (answer.outcome == ServiceOutcome::GivenBefore) {
        showMessage(kAlreadySignedIn);
        // The service knows of a sign-in today that this device may not have recorded. Storing the
        // date disables the button here too, while points and count stay as they are.
        storeSignInDate(account_->userName);
        UpdateUserInfo();
        return;
    }
    switch (readSignInBody(answer.body)) {
        case SignInBody::Empty:
        case SignInBody::NoCode:
            return;
        case SignInBody::NotJson:
        case SignInBody::Other:
            showMessage(kSignInFailed);
            return;
    }
}

// ------------------------------------------------------------------ windows

void UserScene::openWindow(engine::Widget* window) {
    Widgets& w = *widgets_;
    if (w.userView) {
        w.userView->setVisible(false);
    }
    if (window) {
        window->setVisible(true);
    }
    if (w.backgroundView) {
        w.backgroundView->setVisible(true);
    }
}

// Closes whichever window is open without having to know which, and brings the main view back.
// Typed text and the SMS state are left alone; a handler that wants them cleared does so itself.
void UserScene::OffModifyPasswordPhoneWindow() {
    Widgets& w = *widgets_;
    if (w.userView) {
        w.userView->setVisible(true);
    }
    for (engine::Widget* window :
         {w.backgroundView, w.passwordView, w.bindingView, w.modifyPhoneView}) {
        if (window) {
            window->setVisible(false);
        }
    }
}

void UserScene::OffModifyPasswordPhoneButtonEvent(engine::Widget* /*sender*/,
                                                  engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    OffModifyPasswordPhoneWindow();
}

// Passes UTF-8 straight to the text widget, unlike showMessage, which converts for the message
// box. An empty string clears the line, and the countdown texts are written through here too.
void UserScene::setErrorText(engine::Text* text, const std::string& utf8) {
    if (text) {
        text->setString(utf8);
    }
}

// Takes UTF-8, as the constants and service messages are, and hands the box GBK. Converting here
// once means that callers must not convert beforehand.
void UserScene::showMessage(const std::string& utf8) {
    ShowMessageBox(utf82gbk(utf8), kBlack);
}

void UserScene::showPasswordWindow() {
    openWindow(widgets_->passwordView);
}

void UserScene::showBindingWindow() {
    openWindow(widgets_->bindingView);
    // The two phone windows share sms_, so a code obtained in the other one is dropped on opening.
    // The countdown is not stopped here, so reopening a window is no way round the wait.
    sms_.forget();
}

void UserScene::showModifyPhoneWindow() {
    openWindow(widgets_->modifyPhoneView);
    sms_.forget();
}

// ------------------------------------------------------------------ password

void UserScene::ModifyPasswordButtonEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    showPasswordWindow();
}

// The checks run from the old password to the new one, and the first that fails writes its reason
// into the window and ends the press with nothing sent. Lengths are tested before equality, so two
// different short entries are reported as too short. "abc12" is refused, "abc123" goes on.
void UserScene::OKModifyPasswordButtonEvent(engine::Widget* /*sender*/,
                                            engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    Widgets& w = *widgets_;
    setErrorText(w.passwordError, "");
    const std::string oldPassword = w.text("textfield_passwrod_old");
    const std::string newPassword = w.text("textfield_passwrod_new");
    const std::string confirmation = w.text("textfield_passwrod_oknew");
    if (oldPassword != account_->password) {
        setErrorText(w.passwordError, kWrongPassword);
        return;
    }
    if (newPassword.size() < 6 || confirmation.size() < 6) {
        setErrorText(w.passwordError, kPasswordTooShort);
        return;
    }
    if (confirmation != newPassword) {
        setErrorText(w.passwordError, kPasswordsDiffer);
        return;
    }
    // Kept for the answer handlers: the probe logs in with it, and passwordChanged stores it.
    newPassword_ = newPassword;
    RequestValues values;
    values.userName = account_->userName;
    values.password = newPassword;
    values.oldPassword = oldPassword;
    requests_->modifyPassword->send(values);
    ShowLoading(utf82gbk(kChangingPassword));
}

// An unanswered request is not the same as a refusal, so that case goes on to a login probe
// instead of reporting failure. In the other cases the answer is final, and a message from the
// service is preferred to the general one.
void UserScene::onHttpRequestModifyPassword(const ServiceAnswer& answer) {
    if (answer.outcome == ServiceOutcome::TransferFailed) {
        // Sent but not answered: the service may have made the change all the same. A login
        // with the new password finds out before the child is told anything.
        unansweredChange_ = answer.message.empty() ? msg::kPasswordNotChanged : answer.message;
        // The loading cover stays up during the probe; onHttpRequestPasswordProbe closes it when
        // the question is settled.
        requests_->passwordProbe->send({.userName = account_->userName, .password = newPassword_});
        return;
    }
    CloseLoading();
    if (answer.outcome != ServiceOutcome::Success) {
        showMessage(answer.message.empty() ? msg::kPasswordNotChanged : answer.message);
        return;
    }
    passwordChanged(answer.message);
}

// Settles an unanswered change by whether the service accepts the new password. Accepted means
// changed and follows the normal success path, Rejected means the old password stands, and any
// other outcome leaves the matter open.
void UserScene::onHttpRequestPasswordProbe(const ServiceAnswer& answer) {
    CloseLoading();
    switch (answer.outcome) {
        case ServiceOutcome::Success:
            // The change was made; the login has also given this device the new session.
            passwordChanged(msg::kPasswordChanged);
            return;
        case ServiceOutcome::Rejected:
            // Not made: the old password and its offline verifier still hold.
            showMessage(unansweredChange_);
            return;
        default:
            // Still unknown: neither password can be vouched for without the service.
            CredentialStore::forgetOfflineLogin(account_->userName);
            showMessage(unansweredChange_);
            return;
    }
}

// The common end of a confirmed change, reached from the direct answer or from the probe.
// newPassword_ feeds both stores and the account record, so it may be cleared only after them. The
// record has to be updated because the next change compares the typed old password with it.
void UserScene::passwordChanged(const std::string& message) {
    showMessage(message);
    // Remembered whatever the check box says, so the next automatic login still works.
    CredentialStore::rememberPassword(newPassword_);
    CredentialStore::storeOfflineLogin(account_->userName, newPassword_);
    account_->password = newPassword_;
    newPassword_.clear();
    Widgets& w = *widgets_;
    w.clear("textfield_passwrod_old");
    w.clear("textfield_passwrod_new");
    w.clear("textfield_passwrod_oknew");
    OffModifyPasswordPhoneWindow();
}

// ------------------------------------------------------------------ SMS codes

void UserScene::SendHttpSMSCode(const std::string& number, const std::string& purpose) {
    RequestValues values;
    values.mobile = number;
    values.userName = account_->userName;
    values.smsPurpose = purpose;
    sms_.requested(number);
    requests_->smsCode->send(values);
    ShowLoading(utf82gbk(kSendingSMS));
}

// A message is shown for success and failure alike, but the ticket and code are taken over only on
// Success.
void UserScene::onHttpRequestSMSCode(const ServiceAnswer& answer) {
    CloseLoading();
    if (!answer.message.empty()) {
        showMessage(answer.message);
    }
    if (answer.outcome != ServiceOutcome::Success) {
        return;
    }
    sms_.received(answer.smsTicket, answer.smsCode);
}

// Answers true only when the typed code passes; otherwise it writes the reason into the error line
// of the window that asked. Callers therefore just return on false.
bool UserScene::checkSMSCode(const std::string& typed, engine::Text* errorText) {
    switch (sms_.check(typed)) {
        case SMSVerification::Check::Empty:
            setErrorText(errorText, msg::kEnterSmsCode);
            return false;
        case SMSVerification::Check::Wrong:
            setErrorText(errorText, msg::kWrongSmsCode);
            return false;
        case SMSVerification::Check::Ok:
            break;
    }
    return true;
}

// ------------------------------------------------------------------ binding a number

void UserScene::BindingPhoneButtonEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    showBindingWindow();
}

void UserScene::BindingSMSCodeButtonEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    Widgets& w = *widgets_;
    setErrorText(w.bindingError, "");
    const std::string number = w.text("textfield_binding_phone");
    if (number.empty()) {
        setErrorText(w.bindingError, kEnterNumber);
        return;
    }
    // Tested again although the button shows only for 11 characters: its visibility is refreshed
    // once a second, so the text may have changed since.
    if (number.size() != 11) {
        setErrorText(w.bindingError, kWrongNumber);
        return;
    }
    SendHttpSMSCode(number, "bind");
}

void UserScene::OKBindingPhoneButtonEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    Widgets& w = *widgets_;
    setErrorText(w.bindingError, "");
    const std::string code = w.text("textfield_code_binding_phone");
    if (!checkSMSCode(code, w.bindingError)) {
        return;
    }
    // The number the code went to, whatever the box holds now.
    bindingNumber_ = sms_.number();
    RequestValues values;
    values.userName = account_->userName;
    values.mobile = bindingNumber_;
    // The ticket from the SMS answer goes along with the typed code, so the service receives both
    // parts of the verification.
    values.smsTicket = sms_.ticket();
    values.smsCode = code;
    requests_->bindingPhone->send(values);
    ShowLoading(utf82gbk(kBinding));
}

// Only Success changes the account and closes the window. After a wrong code or a refusal the
// window stays open with its text, so the user can correct it and press again.
void UserScene::onHttpRequestBindingPhone(const ServiceAnswer& answer) {
    CloseLoading();
    Widgets& w = *widgets_;
    switch (answer.outcome) {
        case ServiceOutcome::Success:
            showMessage(kBound);
            // Taken from the member saved at the press, since this branch does not get the number
            // from the answer.
            account_->mobile = bindingNumber_;
            w.clear("textfield_binding_phone");
            w.clear("textfield_code_binding_phone");
            if (w.bindingPhoneButton) {
                w.bindingPhoneButton->setVisible(false);
            }
            if (w.modifyPhoneButton) {
                w.modifyPhoneButton->setVisible(true);
            }
            OffModifyPasswordPhoneWindow();
            sms_.forget();
            // Also ends the countdown, so the window for changing the number is not held up by the
            // code just used.
            sms_.stopWait();
            return;
        case ServiceOutcome::WrongCode:
            setErrorText(w.bindingError, msg::kWrongSmsCode);
            return;
        case ServiceOutcome::Rejected:
            showMessage(kBindRefused);
            return;
        default:
            showMessage(answer.message);
            return;
    }
}

// ------------------------------------------------------------------ changing the number

void UserScene::ModifyPhoneButtonEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    showModifyPhoneWindow();
}

void UserScene::ModifyPhoneSMSCodeButtonEvent(engine::Widget* /*sender*/,
                                              engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    Widgets& w = *widgets_;
    setErrorText(w.modifyError, "");
    // The first code goes to the old number. Here only its form is checked; that it is the
    // account's number is checked when the change is submitted.
    const std::string number = w.text("textfield_modify_phone_old");
    if (number.empty()) {
        setErrorText(w.modifyError, kEnterNumber);
        return;
    }
    if (number.size() != 11) {
        setErrorText(w.modifyError, kWrongNumber);
        return;
    }
    SendHttpSMSCode(number, "change");
}

// May run twice for one change. The first press sends the new number with the code from the old
// phone; if the service then asks to confirm the new number, a second press takes the same path
// with the new ticket and code.
void UserScene::OKModifyPhoneButtonEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    Widgets& w = *widgets_;
    setErrorText(w.modifyError, "");
    if (w.text("textfield_modify_phone_old") != account_->mobile) {
        setErrorText(w.modifyError, kWrongOldNumber);
        return;
    }
    const std::string newNumber = w.text("textfield_modify_phone_new");
    if (newNumber.size() != 11) {
        setErrorText(w.modifyError, kWrongNewNumber);
        return;
    }
    const std::string code = w.text("textfield_code_modify_phone");
    if (!checkSMSCode(code, w.modifyError)) {
        return;
    }
    // Kept for the answer, which either makes it the account's number or treats it as the number
    // now awaiting a code.
    modifyNumber_ = newNumber;
    RequestValues values;
    values.userName = account_->userName;
    values.mobile = newNumber;
    values.smsTicket = sms_.ticket();
    values.smsCode = code;
    requests_->modifyPhone->send(values);
    ShowLoading(utf82gbk(kChangingNumber));
}

void UserScene::onHttpRequestModifyPhone(const ServiceAnswer& answer) {
    CloseLoading();
    Widgets& w = *widgets_;
    switch (answer.outcome) {
        case ServiceOutcome::Success:
            showMessage(kNumberChanged);
            account_->mobile = modifyNumber_;
            w.clear("textfield_modify_phone_old");
            w.clear("textfield_modify_phone_new");
            w.clear("textfield_code_modify_phone");
            OffModifyPasswordPhoneWindow();
            sms_.forget();
            sms_.stopWait();
            return;
        case ServiceOutcome::WrongCode:
            setErrorText(w.modifyError, msg::kWrongSmsCode);
            return;
        case ServiceOutcome::ConfirmNewNumber:
            // The new number is bound once the code sent to it comes back with the same press.
            sms_.requested(modifyNumber_);
            sms_.received(answer.smsTicket, "");
            // The code typed for the old number is used up, so its box is emptied. The two number
            // boxes keep their text, because the next press checks and sends them again.
            w.clear("textfield_code_modify_phone");
            setErrorText(w.modifyError, kEnterNewNumberCode);
            return;
        case ServiceOutcome::Rejected:
            showMessage(kChangeRefused);
            return;
        default:
            showMessage(answer.message);
            return;
    }
}

// ------------------------------------------------------------------ logging out

void UserScene::NullifyUserButtonEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    // Only asks; the logout itself happens in OKMessageBoxEvent once the user agrees.
    ShowMessageBoxOK(utf82gbk(kConfirmLogout), kBlack);
}

// Clears the remembered password and its check box before leaving, so the home scene does not find
// them. The logout request is sent while the account record still holds the name and token, so
// RetAccountData has to come after it.
void UserScene::OKMessageBoxEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    CredentialStore::forgetRememberedPassword();
    engine::Settings::instance().setBool(AccountData::kPasswordCheckBoxKey, false);
    // Revoke the session on the service too; without a token there is nothing to revoke.
    if (!account_->token.empty()) {
        RequestValues values;
        values.userName = account_->userName;
        requests_->logout->send(values);
    }
    account_->RetAccountData();
    engine::Director::instance().replaceScene(homeScene());
    CloseMessageBoxOK();
}

// Serves both the plain message box and the cancel button of the confirmation, so it closes either
// kind without asking which was open.
void UserScene::OffMessageBoxEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    CloseMessageBoxOK();
    AllCloseMessageBox();
}

// ------------------------------------------------------------------ once a second

void UserScene::UpdateTimingTime(float dt) {
    OffPromptTime(dt);
    Widgets& w = *widgets_;
    if (!sms_.waiting()) {
        if (w.bindingCodeButton) {
            // The binding button follows the length of the typed number, so it goes away again
            // when a character is deleted. The time text is cleared only when the button is about
            // to show.
            const bool full = w.text("textfield_binding_phone").size() == 11;
            if (full) {
                setErrorText(w.bindingCodeTime, "");
            }
            w.bindingCodeButton->setVisible(full);
        }
        // The visibility test makes this happen once after a wait instead of each second. Unlike
        // the binding button, this one does not depend on what is typed.
        if (w.modifyCodeButton && !w.modifyCodeButton->isVisible()) {
            setErrorText(w.modifyCodeTime, "");
            w.modifyCodeButton->setVisible(true);
        }
        return;
    }
    sms_.tick();
    char line[64];
    // With 59 seconds left this gives "(59)" followed by the label. The label takes 15 bytes in
    // UTF-8, so even the longest int fits into the 64 bytes.
    std::snprintf(line, sizeof line, "(%d)%s", sms_.secondsLeft(), kNewCode);
    setErrorText(w.bindingCodeTime, line);
    setErrorText(w.modifyCodeTime, line);
    for (engine::Widget* button : {w.bindingCodeButton, w.modifyCodeButton}) {
        if (button && button->isVisible()) {
            button->setVisible(false);
        }
    }
}

// ------------------------------------------------------------------ edit boxes

void UserScene::editBoxEditingDidBegin(engine::EditBox* /*box*/) {}
// The edit box events need no work, because the text is read from the boxes when a button is
// pressed, and by the timer for the binding number.
void UserScene::editBoxEditingDidEnd(engine::EditBox* /*box*/) {}
void UserScene::editBoxTextChanged(engine::EditBox* /*box*/, const std::string& /*text*/) {}
void UserScene::editBoxReturn(engine::EditBox* /*box*/) {}

// Expects the layout field's name, such as "textfield_binding_phone". Null for an unknown name,
// and also before init() has created widgets_.
engine::EditBox* UserScene::getEditBox(const std::string& textFieldName) const {
    return widgets_ ? widgets_->box(textFieldName) : nullptr;
}
