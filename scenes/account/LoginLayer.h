#pragma once

#include <memory>
#include <string>

#include "common/ui/MessageBox.h"
#include "common/ui/ScreenTable.h"
#include "data/SMSVerification.h"
#include "engine/gfx/LayerColor.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/EditBoxDelegate.h"
#include "net/ServiceAnswer.h"

class ServiceRequest;
class SQLData;

namespace engine {
class CheckBox;
class EditBox;
class Text;
class Widget;
}  // namespace engine

// The account panel that every scene which may ask for a login carries: login, registration,
// finding a forgotten password by SMS, and QQ / WeChat login with binding to an account. It
// is hidden until a deriving scene opens it (ShowLogin); scenes learn of a login through the
// account record's logged-in flag.
//
// A deriving scene is created with std::make_shared (the requests keep it alive while an
// answer is on its way) and, in its own init(), initialises its colour layer and calls
// LoginLayer::init(), which builds the panel; the message-box parts may be created before
// or after it.
class LoginLayer : public engine::LayerColor, public MessageBox, public engine::EditBoxDelegate {
  public:
    // The account panel's layout and the widgets the panel works with.
    static const ScreenTable& loginPanelTable();

    LoginLayer();
    ~LoginLayer() override;

    // Builds the panel from "Login.json" (hidden), its edit boxes, the requests and the
    // once-a-second timer. False when the layout cannot be loaded.
    bool init() override;

    // --- views --------------------------------------------------------------------------
    // Each shows the panel with exactly that one view.
    void ShowLogin();
    void ShowRegistered();
    void ShowFindPassword();
    void ShowQQBinding();
    void ShowWXBinding();
    // Each hides one view, and the panel with it when no view is left.
    void OffLogin();
    void OffRegistered();
    void OffFindPassword();
    void OffQQBinding();
    void OffWXBinding();
    bool OffAllView() const;
    // What the back key does first: closes the topmost box, or else the open view of the
    // panel, and answers true; false when nothing was open, so the scene goes on to its own
    // meaning of back.
    bool CloseTopmostPanel();

    // --- account operations ---------------------------------------------------------------
    // The login request; nothing when either text is empty.
    void Login(const std::string& name, const std::string& password);
    // Logs in without the network when name and password are those of the last login the
    // service accepted on this device; false otherwise.
    bool LoginAgain(const std::string& name, const std::string& password);
    void BindingQQ(const std::string& name, const std::string& password, const std::string& openId);
    void BindingWX(const std::string& name, const std::string& password, const std::string& openId);
    void GetUserInfo();
    void GetLocalUserInfo(const std::string& key);

    // --- button handlers (act on Ended) -----------------------------------------------------
    void OffLoginViewEvent(engine::Widget* sender, engine::TouchEventType type);
    void LoginEvent(engine::Widget* sender, engine::TouchEventType type);
    void LoginRegistrationEvent(engine::Widget* sender, engine::TouchEventType type);
    void FindPasswordEvent(engine::Widget* sender, engine::TouchEventType type);
    void MemoryPasswordEvent(engine::CheckBox* sender, engine::CheckBoxEventType type);
    void QQLoginEvent(engine::Widget* sender, engine::TouchEventType type);
    void WXLoginEvent(engine::Widget* sender, engine::TouchEventType type);
    void OffRegisteredViewEvent(engine::Widget* sender, engine::TouchEventType type);
    void SubmitEvent(engine::Widget* sender, engine::TouchEventType type);
    void OffFindPasswordViewEvent(engine::Widget* sender, engine::TouchEventType type);
    void GetFindSMSCodeEvent(engine::Widget* sender, engine::TouchEventType type);
    void OKModifyEvent(engine::Widget* sender, engine::TouchEventType type);
    void OffModifyEvent(engine::Widget* sender, engine::TouchEventType type);
    void OffQQBindingViewEvent(engine::Widget* sender, engine::TouchEventType type);
    void QQBindingButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void QQBindingRegisteredEvent(engine::Widget* sender, engine::TouchEventType type);
    void OffWXBindingViewEvent(engine::Widget* sender, engine::TouchEventType type);
    void WXBindingButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void WXBindingRegisteredEvent(engine::Widget* sender, engine::TouchEventType type);

    // --- timers -----------------------------------------------------------------------------
    void UpdateTimingTime(float dt);
    void UpdateQQLoginUser(float dt);
    void UpdataWCLoginUser(float dt);

    // --- answers ------------------------------------------------------------------------------
    void onHttpRequestLogin(const ServiceAnswer& answer);
    void onHttpRequestRegistered(const ServiceAnswer& answer);
    void onHttpRequestFindPassword(const ServiceAnswer& answer);
    void onHttpRequestSMSCode(const ServiceAnswer& answer);
    void onHttpRequestCheckBindingPhone(const ServiceAnswer& answer);
    void onHttpRequestGetUserInfo(const ServiceAnswer& answer);
    void onHttpRequestCheckQQLoginBinding(const ServiceAnswer& answer);
    void onHttpRequestCheckWXLoginBinding(const ServiceAnswer& answer);
    void onHttpRequestBindingQQ(const ServiceAnswer& answer);
    void onHttpRequestBindingWX(const ServiceAnswer& answer);

    // --- edit boxes: nothing to do ---------------------------------------------------------
    void editBoxEditingDidBegin(engine::EditBox* box) override;
    void editBoxEditingDidEnd(engine::EditBox* box) override;
    void editBoxTextChanged(engine::EditBox* box, const std::string& text) override;
    void editBoxReturn(engine::EditBox* box) override;

    // --- for the deriving scenes and their tests ------------------------------------------
    engine::Widget* getLoginPanel() const { return panel_; }
    // The edit box that replaced the named text field of "Login.json"; null when absent.
    engine::EditBox* getEditBox(const std::string& textFieldName) const;
    const std::string& getPendingQQOpenId() const { return pendingQQOpenId_; }
    const std::string& getPendingWXOpenId() const { return pendingWXOpenId_; }
    const std::string& getBoundMobile() const { return boundMobile_; }
    int getSMSCountdown() const { return sms_.secondsLeft(); }

  protected:
    SQLData* sqlData_ = nullptr;

  private:
    struct Views;
    struct Requests;

    bool busy() const;
    void setErrorText(engine::Text* text, const std::string& utf8);
    void loggedIn(const std::string& name, const std::string& password);
    void afterServiceLogin(const std::string& name, const std::string& password);
    void silentLogin(const std::string& name, const std::string& password);
    void socialLoginPolled(bool qq);
    void bindingAnswer(const ServiceAnswer& answer, bool qq);
    void bindingCheckAnswer(const ServiceAnswer& answer, bool qq);
    void bindingButton(bool qq);
    void bindingRegistered(bool qq);
    void showMessage(const std::string& utf8);

    Screens panelScreens_;
    engine::Widget* panel_ = nullptr;
    std::unique_ptr<Views> views_;
    std::unique_ptr<Requests> requests_;

    std::string userName_;
    std::string password_;
    std::string pendingQQOpenId_;
    std::string pendingWXOpenId_;
    std::string checkedName_;
    std::string boundMobile_;
    // The password recovery's code.
    SMSVerification sms_;
    // The account of an offline re-login whose session token is still being fetched.
    std::string silentLoginName_;
};
