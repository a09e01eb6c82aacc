#pragma once

#include <memory>
#include <string>

#include "common/ui/MessageBox.h"
#include "common/ui/ScreenTable.h"
#include "data/SMSVerification.h"
#include "engine/gfx/LayerColor.h"
#include "engine/ui/EditBoxDelegate.h"
#include "net/ServiceAnswer.h"

class ServiceRequest;
class SQLData;

namespace engine {
class Button;
class EditBox;
class ListView;
class Scene;
class Text;
class Widget;
}  // namespace engine

// The user centre of the logged-in account: name, points and sign-ins, the daily sign-in,
// how points are earned, the password change, binding or changing the mobile number (each
// confirmed by an SMS code) and logging out. Every value comes from and goes to the account
// record of the word data.
class UserScene : public engine::LayerColor, public MessageBox, public engine::EditBoxDelegate {
  public:
    static const ScreenTable& screenTable();
    // A transient answer to the sign-in is sent again (formed anew) this often at most, this
    // many seconds apart, before the user is told the service is busy.
    static constexpr int kSignInResendLimit = 3;
    static constexpr float kSignInResendPause = 2.0f;
    // Seconds before a new SMS code may be asked for, shared by both phone windows.
    static constexpr int kSMSCountdown = SMSVerification::kWaitSeconds;

    UserScene();
    ~UserScene() override;

    static std::shared_ptr<engine::Scene> createScene();
    static std::shared_ptr<UserScene> create();
    bool init() override;

    // --- button handlers (act on Ended) ---------------------------------------------------
    void ReturnHomeButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void ModifyPasswordButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void NullifyUserButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void BindingPhoneButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void ModifyPhoneButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void UserInfoButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void GetScoreButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void SinTimeButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void GoXueButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void GoTestButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void OffModifyPasswordPhoneButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void OKModifyPasswordButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void OKBindingPhoneButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void BindingSMSCodeButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void OKModifyPhoneButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void ModifyPhoneSMSCodeButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void OKMessageBoxEvent(engine::Widget* sender, engine::TouchEventType type);
    void OffMessageBoxEvent(engine::Widget* sender, engine::TouchEventType type);
    void LoadKeyReturnEvent(int keyCode);

    // --- work ---------------------------------------------------------------------------------
    void UpdateTimingTime(float dt);
    void UpdateUserInfo();
    void HttpGetSignTime();
    // purpose: "bind" or "change", for a service that ties the code to what it confirms.
    void SendHttpSMSCode(const std::string& number, const std::string& purpose);
    void OffModifyPasswordPhoneWindow();
    void CreateGetScoreListView();
    // Today's local date: year, month 1 to 12, day of the month.
    static void getTime_ymd(int& year, int& month, int& day);

    // --- answers --------------------------------------------------------------------------------
    void onHttpRequestSignTime(const ServiceAnswer& answer);
    void onHttpRequestModifyPassword(const ServiceAnswer& answer);
    void onHttpRequestPasswordProbe(const ServiceAnswer& answer);
    void onHttpRequestBindingPhone(const ServiceAnswer& answer);
    void onHttpRequestModifyPhone(const ServiceAnswer& answer);
    void onHttpRequestSMSCode(const ServiceAnswer& answer);

    // --- edit boxes: nothing to do ----------------------------------------------------------
    void editBoxEditingDidBegin(engine::EditBox* box) override;
    void editBoxEditingDidEnd(engine::EditBox* box) override;
    void editBoxTextChanged(engine::EditBox* box, const std::string& text) override;
    void editBoxReturn(engine::EditBox* box) override;

    // --- for the tour of scenes and the tests -------------------------------------------------
    // The edit box that replaced the named text field of "UserScene.json"; null when absent.
    engine::EditBox* getEditBox(const std::string& textFieldName) const;
    int getSMSCountdown() const { return sms_.secondsLeft(); }
    int getSignInResends() const { return signInResends_; }
    // Opens a window as its button would, without the click.
    void showPasswordWindow();
    void showBindingWindow();
    void showModifyPhoneWindow();

  private:
    // A password change the service made: stored, told, the window closed.
    void passwordChanged(const std::string& message);
    struct Widgets;
    struct Requests;

    void openWindow(engine::Widget* window);
    void setErrorText(engine::Text* text, const std::string& utf8);
    void showMessage(const std::string& utf8);
    void storeSignInDate(const std::string& name);
    bool signedInToday() const;
    void sendSignIn();
    void resendSignInLater();
    // The typed code against what the SMS answer left: true when it may be sent; false
    // after writing the error text. With a ticket the service checks the code itself.
    bool checkSMSCode(const std::string& typed, engine::Text* errorText);

    SQLData* account_ = nullptr;
    Screens screens_;
    std::unique_ptr<Widgets> widgets_;
    std::unique_ptr<Requests> requests_;

    // The code of both phone windows, whose wait holds back the get-code buttons of both.
    SMSVerification sms_;
    int signInResends_ = 0;
    // The numbers of the phone requests in flight, applied when they succeed.
    std::string bindingNumber_;
    std::string modifyNumber_;
    std::string newPassword_;
    // The failure notice of a password change whose answer never came, shown once the
    // change is known not to have been made (or cannot be known).
    std::string unansweredChange_;
};
