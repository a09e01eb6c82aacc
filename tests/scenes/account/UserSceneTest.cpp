/*
 * Drives the user centre through taps and typing, then checks what the child sees, what the
 * session data and settings hold, and what the server was asked. The UserSceneService tests
 * register an account with a running service and confirm results with requests of their own; the
 * UserSceneChecks tests script the answers or do without a server. The login state is set before
 * the scene is created, because the scene builds its name plaque and buttons from it. A message
 * stays until it is closed, so a test closes one before it waits for the next in the same scene.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <sodium.h>

#include <string>

#include "ServiceProcess.h"
#include "common/TextUtil.h"
#include "data/CredentialStore.h"
#include "data/SQLData.h"
#include "engine/core/Director.h"
#include "engine/gfx/Sprite.h"
#include "engine/io/HttpClient.h"
#include "engine/io/RecordingAudioPlayer.h"
#include "engine/io/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "scenes/account/UserScene.h"
#include "scenes/home/LoginScene.h"
#include "support/AccountSteps.h"
#include "support/SceneStage.h"
#include "tests/support/ScriptedServer.h"

namespace {

// True only when all three stored parts match the date the scene's own helper gives. A missing
// part reads as 0, which is no real year, month or day, so an account that never signed in gives
// false.
bool signInKeysAreToday(const std::string& name) {
    int year = 0;
    int month = 0;
    int day = 0;
    UserScene::getTime_ymd(year, month, day);
    auto& settings = engine::Settings::instance();
    return settings.getInt(name + "_Sign_year", 0) == year &&
           settings.getInt(name + "_Sign_month", 0) == month &&
           settings.getInt(name + "_Sign_day", 0) == day;
}

// Makes the device forget today's sign-in while the service still remembers it.
void clearSignInKeys(const std::string& name) {
    auto& settings = engine::Settings::instance();
    for (const char* part : {"_Sign_year", "_Sign_month", "_Sign_day"}) {
        settings.remove(name + part);
    }
}

// Returns as soon as any message text is there, whatever it says. A message left open from an
// earlier step would end the wait at once, so close it first and compare the text afterwards.
bool waitForMessage(SceneStage& stage, double seconds = 15) {
    return stage.waitFor([&] { return !MessageText(stage).empty(); }, seconds);
}

void closeMessage(SceneStage& stage) {
    stage.tap("messagebox_ok_button");
    stage.frame();
}

// Replaces the whole content of a box, where stage.type adds to what is there. The field name goes
// without the "_edit" ending that TypeInto is given. A failed ASSERT leaves only this helper, not
// the calling test.
void setBox(UserScene& scene, const std::string& field, const std::string& text) {
    ASSERT_NE(scene.getEditBox(field), nullptr) << field;
    scene.getEditBox(field)->setText(text);
}

engine::Button* signInButton(SceneStage& stage) {
    return stage.findAs<engine::Button>("user_signin_button");
}

}  // namespace

// --- against the reference service ---------------------------------------------------------

// A registered child logs in, signs in for points, changes the password and can log in
// with the new one only.
TEST(UserSceneService, SignInThenPasswordChangeEndToEnd) {
    ServiceProcess service;
    ASSERT_TRUE(service.running());
    SceneStage stage;
    EndpointsAt endpoints(service.port());
    const std::string token = RegisterAccount(service.port(), "xiaoming", "secret1");
    ASSERT_FALSE(token.empty());
    SetLoggedIn("xiaoming", "secret1", token);
    stage.run(UserScene::createScene());
    EXPECT_EQ(TextOf(stage, "user_name_text"), "xiaoming");
    ASSERT_TRUE(signInButton(stage)->isEnabled());

    ASSERT_TRUE(stage.tap("user_signin_button"));
    ASSERT_TRUE(waitForMessage(stage));
    // One award has to reach every place that shows or stores it: the session data, both labels,
    // the plaque button, the list entry and the stored date. The checks up to the date keys cover
    // them one by one.
    EXPECT_EQ(MessageText(stage), "签到成功,恭喜您获得10积分！");
    EXPECT_EQ(GetSQLData()->points, 10);
    EXPECT_EQ(GetSQLData()->signInCount, 1);
    EXPECT_EQ(TextOf(stage, "user_score_text"), "10");
    EXPECT_EQ(TextOf(stage, "signin_time_text"), "1");
    EXPECT_FALSE(signInButton(stage)->isEnabled());
    EXPECT_EQ(signInButton(stage)->getNormalFile(), "Signin_button_Enabled.png");
    EXPECT_FALSE(stage.isVisible("list_signin_button"));
    EXPECT_TRUE(stage.isVisible("list_signin_done_text"));
    EXPECT_TRUE(signInKeysAreToday("xiaoming"));
    closeMessage(stage);

    ASSERT_TRUE(stage.tap("modify_password_button"));
    // The window takes the place of the user view, which comes back only once the change has
    // succeeded.
    EXPECT_FALSE(stage.isVisible("user_view"));
    EXPECT_TRUE(stage.isVisible("background_view"));
    TypeInto(stage, "textfield_passwrod_old_edit", "secret1");
    TypeInto(stage, "textfield_passwrod_new_edit", "newpass2");
    TypeInto(stage, "textfield_passwrod_oknew_edit", "newpass2");
    ASSERT_TRUE(stage.tap("ok_modify_password_button"));
    ASSERT_TRUE(waitForMessage(stage));
    EXPECT_EQ(MessageText(stage), "恭喜您，密码修改成功！");
    EXPECT_TRUE(stage.isVisible("user_view"));
    EXPECT_FALSE(stage.isVisible("modify_password_view"));
    EXPECT_EQ(GetSQLData()->password, "newpass2");
    // The remembered password has to follow the change, or the next login would be filled in with
    // the old one.
    EXPECT_EQ(CredentialStore::readRememberedPassword(), "newpass2");
    // The offline re-login now knows only the new password.
    const std::string verifier =
        engine::Settings::instance().getString("PasswordMd5Againxiaoming", "");
    ASSERT_FALSE(verifier.empty());
    // The stored value is a libsodium password hash, so it cannot be compared as text. The verify
    // call returns 0 for a match; 8 and 7 are the lengths of "newpass2" and "secret1".
    EXPECT_EQ(crypto_pwhash_str_verify(verifier.c_str(), "newpass2", 8), 0);
    EXPECT_NE(crypto_pwhash_str_verify(verifier.c_str(), "secret1", 7), 0);
    // The service revoked the other sessions and handed this one a new token.
    EXPECT_FALSE(GetSQLData()->token.empty());
    EXPECT_NE(GetSQLData()->token, token);

    // rfind with position 0 tests for a prefix: it gives 0 when the answer starts with the text
    // and npos otherwise. A successful login starts with "1;tk=", so the answer for the old
    // password must not even start with "1".
    EXPECT_EQ(LoginBody(service.port(), "xiaoming", "newpass2").rfind("1;tk=", 0), 0u);
    EXPECT_NE(LoginBody(service.port(), "xiaoming", "secret1").rfind("1", 0), 0u);
    // The points are the service's, not only the screen's.
    const HttpResult info =
        Get(service.port(), "/interface/user?action=getUserInfo&username=xiaoming&" + SignedNow() +
                                "&token=" + GetSQLData()->token);
    EXPECT_NE(info.body.find("\"score\":10"), std::string::npos) << info.body;
}

TEST(UserSceneService, SecondSignInOnTheSameDayIsRefused) {
    ServiceProcess service;
    ASSERT_TRUE(service.running());
    SceneStage stage;
    EndpointsAt endpoints(service.port());
    const std::string token = RegisterAccount(service.port(), "xiaohong", "secret1");
    ASSERT_FALSE(token.empty());
    SetLoggedIn("xiaohong", "secret1", token);
    stage.run(UserScene::createScene());
    ASSERT_TRUE(stage.tap("list_signin_button"));
    ASSERT_TRUE(waitForMessage(stage));
    ASSERT_EQ(MessageText(stage), "签到成功,恭喜您获得10积分！");

    // The same account signed in elsewhere today: this device does not know it yet. (A
    // second later, so that the request is a new one and not the first one again.)
    clearSignInKeys("xiaohong");
    StepTime(1);
    // The new scene reads the cleared date keys and therefore offers the sign-in again. The first
    // scene's message was left open, but it does not carry over into this one.
    stage.run(UserScene::createScene());
    ASSERT_TRUE(signInButton(stage)->isEnabled());
    ASSERT_TRUE(stage.isVisible("list_signin_button"));
    ASSERT_TRUE(stage.tap("user_signin_button"));
    ASSERT_TRUE(waitForMessage(stage));
    EXPECT_EQ(MessageText(stage), "您今天已经签到了！");
    // The refused sign-in adds nothing: points stay at 10 and the count at 1 from the first award.
    EXPECT_EQ(GetSQLData()->points, 10);
    EXPECT_EQ(GetSQLData()->signInCount, 1);
    // The refusal also stores today's date, so the device learns what the service knew and
    // disables the button just as an award does.
    EXPECT_TRUE(signInKeysAreToday("xiaohong"));
    EXPECT_FALSE(signInButton(stage)->isEnabled());
    EXPECT_FALSE(stage.isVisible("list_signin_button"));
}

// The code read from the service's SMS log binds the number; a wrong code is refused by the
// service itself, since the program only holds a ticket.
TEST(UserSceneService, BindsAPhoneWithTheCodeFromTheSmsLog) {
    ServiceProcess service;
    ASSERT_TRUE(service.running());
    SceneStage stage;
    EndpointsAt endpoints(service.port());
    const std::string token = RegisterAccount(service.port(), "xiaogang", "secret1");
    ASSERT_FALSE(token.empty());
    SetLoggedIn("xiaogang", "secret1", token);
    stage.run(UserScene::createScene());
    auto* scene = RunningLayer<UserScene>(stage);
    ASSERT_NE(scene, nullptr);
    // Without a bound number only the binding button is offered. After the binding below the two
    // buttons swap.
    EXPECT_TRUE(stage.isVisible("binding_phone_button"));
    EXPECT_FALSE(stage.isVisible("modify_phone_button"));

    const std::string number = "13812345678";
    ASSERT_TRUE(stage.tap("binding_phone_button"));
    TypeInto(stage, "textfield_binding_phone_edit", number);
    // The button for the code appears only after some scene time with a full number in the box, so
    // the clock is moved a little over a second before the tap.
    stage.advance(1.1);
    ASSERT_TRUE(stage.tap("find_code_binding_phone_button"));
    ASSERT_TRUE(waitForMessage(stage));
    EXPECT_EQ(MessageText(stage), "验证码发送成功！");
    // The countdown starts with the successful answer and keeps the child from asking for the next
    // code straight away.
    EXPECT_EQ(scene->getSMSCountdown(), UserScene::kSMSCountdown);
    closeMessage(stage);
    const std::string code = LastSmsCode(service.smsLog(), number);
    ASSERT_EQ(code.size(), 6u);

    // Picks a code that is certain to be wrong: normally "000000", but "111111" if the service
    // happened to send six zeros.
    const std::string wrong = code == "000000" ? "111111" : "000000";
    TypeInto(stage, "textfield_code_binding_phone_edit", wrong);
    ASSERT_TRUE(stage.tap("ok_bingding_phone_button"));
    ASSERT_TRUE(stage.waitFor(
        [&] { return TextOf(stage, "text_binding_phone_error") == "手机验证码不正确"; }, 15));
    // A refused code must leave the session without a number, and the window stays open for
    // another try with the same ticket.
    EXPECT_TRUE(GetSQLData()->mobile.empty());

    // Set directly, because the box still holds the wrong code and typing would add to it.
    setBox(*scene, "textfield_code_binding_phone", code);
    ASSERT_TRUE(stage.tap("ok_bingding_phone_button"));
    ASSERT_TRUE(waitForMessage(stage));
    EXPECT_EQ(MessageText(stage), "恭喜您，绑定手机号成功！");
    EXPECT_EQ(GetSQLData()->mobile, number);
    EXPECT_FALSE(stage.isVisible("binding_phone_view"));
    EXPECT_FALSE(stage.isVisible("binding_phone_button"));
    EXPECT_TRUE(stage.isVisible("modify_phone_button"));
    // Success also resets the window: the countdown is stopped and the number box emptied, so
    // nothing is left over for a later use.
    EXPECT_EQ(scene->getSMSCountdown(), 0);
    EXPECT_TRUE(scene->getEditBox("textfield_binding_phone")->getText().empty());

    const HttpResult info =
        Get(service.port(), "/interface/user?action=getUserInfo&username=xiaogang&" + SignedNow() +
                                "&token=" + GetSQLData()->token);
    EXPECT_NE(info.body.find(number), std::string::npos) << info.body;
}

TEST(UserSceneService, LogoutForgetsTheRememberedPasswordAndTheSession) {
    ServiceProcess service;
    ASSERT_TRUE(service.running());
    SceneStage stage;
    EndpointsAt endpoints(service.port());
    const std::string token = RegisterAccount(service.port(), "xiaoli", "secret1");
    ASSERT_FALSE(token.empty());
    SetLoggedIn("xiaoli", "secret1", token);
    auto& settings = engine::Settings::instance();
    // Fills every place where a password may be remembered, so that the checks after the logout
    // have something that must be gone.
    settings.setBool("PasswordCheckBox", true);
    ASSERT_TRUE(CredentialStore::rememberPassword("secret1"));
    settings.setString("UserPassword", "secret1");
    stage.run(UserScene::createScene());

    ASSERT_TRUE(stage.tap("nullify_user_button"));
    EXPECT_TRUE(stage.isVisible("messagebox_view_ok"));
    EXPECT_EQ(TextOf(stage, "messgaboxok_label"), "确认注销帐号吗？");
    // Cancel keeps everything.
    ASSERT_TRUE(stage.tap("messgaboxok_calloff_button"));
    stage.frame();
    EXPECT_FALSE(stage.isVisible("messagebox_view_ok"));
    EXPECT_TRUE(GetSQLData()->isLoggedIn);

    ASSERT_TRUE(stage.tap("nullify_user_button"));
    ASSERT_TRUE(stage.tap("messgaboxok_ok_button"));
    // Gives the scene change time to happen before the running layer is looked up.
    stage.advance(0.1);
    EXPECT_NE(RunningLayer<LoginScene>(stage), nullptr);
    EXPECT_FALSE(GetSQLData()->isLoggedIn);
    EXPECT_TRUE(GetSQLData()->userName.empty());
    EXPECT_TRUE(GetSQLData()->token.empty());
    // The defaults are the opposite of what is expected. A key that was merely removed would give
    // true or "x" and fail, so these checks ask for a stored false and stored empty strings.
    EXPECT_FALSE(settings.getBool("PasswordCheckBox", true));
    EXPECT_EQ(settings.getString("UserPassword", "x"), "");
    EXPECT_EQ(settings.getString("UserPasswordCode", "x"), "");
    EXPECT_EQ(CredentialStore::readRememberedPassword(), "");

    // The old session no longer earns points.
    ASSERT_TRUE(stage.waitFor(
        [&] {
            const HttpResult r = Get(
                service.port(), "/interface/user?" + SignedNow() +
                                    "&action=operBeiScore&username=xiaoli&scoreRule=sign&name=" +
                                    "&token=" + token);
            return r.body == "{\"code\":-1}";
        },
        10));
}

// --- input checks and odd answers, against a scripted service -------------------------------

TEST(UserSceneChecks, PasswordWindowRefusesBadInputWithoutSending) {
    ScriptedServer server;
    // Any request would succeed, so input that slipped through would show up as a changed password
    // or in the count at the end.
    server.always("/interface/user", "1");
    SceneStage stage;
    EndpointsAt endpoints(server.base());
    SetLoggedIn("xiaoming", "secret1", "");
    stage.run(UserScene::createScene());
    auto* scene = RunningLayer<UserScene>(stage);
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(stage.tap("modify_password_button"));

    struct Case {
        const char* oldPassword;
        const char* newPassword;
        const char* confirmation;
        const char* error;
    };
    // The rows follow the order of the checks: old password, length, then equality. In the fourth
    // row the new password has six characters and the confirmation five, so they differ as well,
    // but the length error is the one shown. The second row shows that the beginning of the right
    // password is not enough.
    const Case cases[] = {
        {"secret2", "abcdef", "abcdef", "您输入密码有误！"},
        {"secret", "abcdef", "abcdef", "您输入密码有误！"},
        {"secret1", "abcde", "abcde", "密码最小长度为6位"},
        {"secret1", "abcdef", "abcde", "密码最小长度为6位"},
        {"secret1", "abcdef", "abcdeg", "两次密码输入不一致！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.oldPassword) + "/" + c.newPassword + "/" + c.confirmation);
        setBox(*scene, "textfield_passwrod_old", c.oldPassword);
        setBox(*scene, "textfield_passwrod_new", c.newPassword);
        setBox(*scene, "textfield_passwrod_oknew", c.confirmation);
        ASSERT_TRUE(stage.tap("ok_modify_password_button"));
        EXPECT_EQ(TextOf(stage, "text_modify_password_error"), c.error);
    }
    // The condition is never true, so this simply lets 0.3 seconds pass, in which a request sent
    // by mistake could still reach the server before it is counted.
    stage.waitFor([] { return false; }, 0.3);
    EXPECT_EQ(server.count("/interface/user", "modifyPassword"), 0);
    // Closing keeps what was typed.
    ASSERT_TRUE(stage.tap("calloff_modify_password_button"));
    EXPECT_TRUE(stage.isVisible("user_view"));
    // "abcdeg" is the confirmation from the last row of the table.
    EXPECT_EQ(scene->getEditBox("textfield_passwrod_oknew")->getText(), "abcdeg");
}

// The name plaque shows the account name; only when no name is known does the greeting
// of the layout take its place.
TEST(UserSceneChecks, NamePlaqueGreetsOnlyWithoutAName) {
    struct Case {
        const char* name;
        bool greeting;
    };
    // An empty name leaves the label empty and shows the greeting; the two are never seen
    // together.
    for (const Case& c : {Case{"xiaoming", false}, Case{"", true}}) {
        SCOPED_TRACE(std::string("name '") + c.name + "'");
        SceneStage stage;
        SetLoggedIn(c.name, "secret1", "");
        stage.run(UserScene::createScene());
        EXPECT_EQ(TextOf(stage, "user_name_text"), c.name);
        EXPECT_EQ(stage.isVisible("user_guest_text"), c.greeting);
    }
}

TEST(UserSceneChecks, BindingGetCodeButtonOnlyAtElevenCharacters) {
    SceneStage stage;
    SetLoggedIn("xiaoming", "secret1", "");
    stage.run(UserScene::createScene());
    auto* scene = RunningLayer<UserScene>(stage);
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(stage.tap("binding_phone_button"));
    stage.advance(1.1);
    EXPECT_FALSE(stage.isVisible("find_code_binding_phone_button"));

    // Ten digits, one short of a full number. The "8" typed next completes 13812345678 and brings
    // the button out.
    TypeInto(stage, "textfield_binding_phone_edit", "1381234567");
    stage.advance(1.0);
    EXPECT_FALSE(stage.isVisible("find_code_binding_phone_button"));
    stage.type("8");
    stage.advance(1.0);
    EXPECT_TRUE(stage.isVisible("find_code_binding_phone_button"));
    // The box takes no twelfth digit, and a shorter number hides the button again.
    stage.type("9");
    EXPECT_EQ(scene->getEditBox("textfield_binding_phone")->getText(), "13812345678");
    setBox(*scene, "textfield_binding_phone", "1381234");
    stage.advance(1.0);
    EXPECT_FALSE(stage.isVisible("find_code_binding_phone_button"));
    // The change window's button is there whenever no countdown runs.
    ASSERT_TRUE(stage.tap("off_bingding_phone_button"));
    // Called directly, because the user centre offers the change button only to an account that
    // already has a number.
    scene->showModifyPhoneWindow();
    stage.advance(1.0);
    EXPECT_TRUE(stage.isVisible("find_code_modify_phone_button"));
}

// A service that sends the code back (no ticket): the code is compared on the device, the
// number bound is the one the code went to, and the countdown holds back both windows.
TEST(UserSceneChecks, CodeFromAnOlderServiceIsComparedLocally) {
    ScriptedServer server;
    // The body is the code itself and not a ticket, which makes the scene do the comparison.
    server.always("/interface/sms", "246810");
    server.always("/interface/user", "1");
    SceneStage stage;
    EndpointsAt endpoints(server.base());
    SetLoggedIn("xiaoming", "secret1", "");
    stage.run(UserScene::createScene());
    auto* scene = RunningLayer<UserScene>(stage);
    ASSERT_NE(scene, nullptr);

    ASSERT_TRUE(stage.tap("binding_phone_button"));
    TypeInto(stage, "textfield_binding_phone_edit", "13900001111");
    stage.advance(1.1);
    ASSERT_TRUE(stage.tap("find_code_binding_phone_button"));
    ASSERT_TRUE(waitForMessage(stage));
    EXPECT_EQ(MessageText(stage), "验证码发送成功！");
    closeMessage(stage);
    stage.advance(1.0);
    // One second into the countdown the label shows 119 and the button is hidden, although the
    // number in the box is complete.
    EXPECT_EQ(TextOf(stage, "text_binding_smscode_time"), "(119)重获验证码");
    EXPECT_FALSE(stage.isVisible("find_code_binding_phone_button"));

    ASSERT_TRUE(stage.tap("ok_bingding_phone_button"));
    EXPECT_EQ(TextOf(stage, "text_binding_phone_error"), "请输入手机验证码");
    // Differs from the sent code only in the last digit. The error comes at once, and the count
    // below shows that the service was never asked.
    TypeInto(stage, "textfield_code_binding_phone_edit", "246811");
    ASSERT_TRUE(stage.tap("ok_bingding_phone_button"));
    EXPECT_EQ(TextOf(stage, "text_binding_phone_error"), "手机验证码不正确");
    EXPECT_EQ(server.count("/interface/user", "modifyUserMobile"), 0);

    // Another number typed after the code was sent does not get bound with that code.
    setBox(*scene, "textfield_binding_phone", "13700002222");
    setBox(*scene, "textfield_code_binding_phone", "246810");
    ASSERT_TRUE(stage.tap("ok_bingding_phone_button"));
    ASSERT_TRUE(waitForMessage(stage));
    EXPECT_EQ(MessageText(stage), "恭喜您，绑定手机号成功！");
    EXPECT_EQ(GetSQLData()->mobile, "13900001111");
    const auto requests = server.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().params.at("mobile"), "13900001111");
    // With no ticket received, the request must not contain a sid at all.
    EXPECT_EQ(requests.back().params.count("sid"), 0u);
    closeMessage(stage);

    // A code asked for in one window holds back the other window's button too.
    ASSERT_TRUE(stage.tap("modify_phone_button"));
    TypeInto(stage, "textfield_modify_phone_old_edit", "13900001111");
    stage.advance(1.0);
    // The successful binding stopped the first countdown, so this code can be requested without
    // waiting.
    ASSERT_TRUE(stage.tap("find_code_modify_phone_button"));
    ASSERT_TRUE(waitForMessage(stage));
    closeMessage(stage);
    ASSERT_TRUE(stage.tap("off_modify_phone_button"));
    // Opened directly, since the binding button is hidden once a number is bound.
    scene->showBindingWindow();
    setBox(*scene, "textfield_binding_phone", "13900003333");
    // After 60 seconds the countdown started by the other window still hides this button. The next
    // 61 bring the total to 121, just past its end, and the label is empty again.
    stage.advance(60);
    EXPECT_FALSE(stage.isVisible("find_code_binding_phone_button"));
    stage.advance(61);
    EXPECT_TRUE(stage.isVisible("find_code_binding_phone_button"));
    EXPECT_EQ(TextOf(stage, "text_binding_smscode_time"), "");
}

// A new code request voids the last code at once: when it fails, the earlier code does not
// confirm the number of the failed request.
TEST(UserSceneChecks, AFailedCodeRequestLeavesNoCodeForItsNumber) {
    ScriptedServer server;
    // The first SMS request gets a code, the second an empty body, which the scene takes as a
    // failure.
    server.script("/interface/sms", {"246810", ""});
    server.always("/interface/user", "1");
    SceneStage stage;
    EndpointsAt endpoints(server.base());
    SetLoggedIn("xiaoming", "secret1", "");
    stage.run(UserScene::createScene());
    auto* scene = RunningLayer<UserScene>(stage);
    ASSERT_NE(scene, nullptr);

    ASSERT_TRUE(stage.tap("binding_phone_button"));
    TypeInto(stage, "textfield_binding_phone_edit", "13900001111");
    stage.advance(1.1);
    ASSERT_TRUE(stage.tap("find_code_binding_phone_button"));
    ASSERT_TRUE(waitForMessage(stage));
    EXPECT_EQ(MessageText(stage), "验证码发送成功！");
    closeMessage(stage);

    // One second more than the countdown, so that the button is available for the second request.
    stage.advance(UserScene::kSMSCountdown + 1);
    setBox(*scene, "textfield_binding_phone", "13700002222");
    stage.advance(1.0);
    ASSERT_TRUE(stage.tap("find_code_binding_phone_button"));
    ASSERT_TRUE(waitForMessage(stage));
    EXPECT_EQ(MessageText(stage), "手机验证码获取失败！");
    closeMessage(stage);

    // This was the right code for 13900001111. Accepting it now would bind 13700002222, a number
    // that never received any code.
    TypeInto(stage, "textfield_code_binding_phone_edit", "246810");
    ASSERT_TRUE(stage.tap("ok_bingding_phone_button"));
    EXPECT_EQ(TextOf(stage, "text_binding_phone_error"), "手机验证码不正确");
    EXPECT_EQ(server.count("/interface/user", "modifyUserMobile"), 0);
    EXPECT_EQ(GetSQLData()->mobile, "");
}

TEST(UserSceneChecks, ChangeWindowChecksBeforeSending) {
    ScriptedServer server;
    server.always("/interface/user", "1");
    SceneStage stage;
    EndpointsAt endpoints(server.base());
    SetLoggedIn("xiaoming", "secret1", "");
    GetSQLData()->mobile = "13900001111";
    stage.run(UserScene::createScene());
    auto* scene = RunningLayer<UserScene>(stage);
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(stage.isVisible("modify_phone_button"));
    ASSERT_TRUE(stage.tap("modify_phone_button"));

    struct Case {
        const char* oldNumber;
        const char* newNumber;
        const char* code;
        const char* error;
    };
    // The rows go through the checks in order: old number, new number, missing code, wrong code.
    // Each row passes the checks of the rows before it, so its own error is the one that shows. In
    // the last row no code was ever requested, so 123456 cannot match.
    const Case cases[] = {
        {"13900001112", "13700002222", "123456", "您输入旧手机号不正确！"},
        {"1390000111", "13700002222", "123456", "您输入旧手机号不正确！"},
        {"13900001111", "1370000222", "123456", "您输入新手机号不正确"},
        {"13900001111", "13700002222", "", "请输入手机验证码"},
        {"13900001111", "13700002222", "123456", "手机验证码不正确"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.oldNumber) + "/" + c.newNumber + "/" + c.code);
        setBox(*scene, "textfield_modify_phone_old", c.oldNumber);
        setBox(*scene, "textfield_modify_phone_new", c.newNumber);
        setBox(*scene, "textfield_code_modify_phone", c.code);
        ASSERT_TRUE(stage.tap("ok_modify_phone_button"));
        EXPECT_EQ(TextOf(stage, "text_modify_phone_error"), c.error);
    }
    // Asking for a code has its own checks on the old number: an empty box and one that is too
    // short give different errors.
    setBox(*scene, "textfield_modify_phone_old", "");
    ASSERT_TRUE(stage.tap("find_code_modify_phone_button"));
    EXPECT_EQ(TextOf(stage, "text_modify_phone_error"), "请输入手机号码");
    setBox(*scene, "textfield_modify_phone_old", "139");
    ASSERT_TRUE(stage.tap("find_code_modify_phone_button"));
    EXPECT_EQ(TextOf(stage, "text_modify_phone_error"), "手机号码不正确");
    stage.waitFor([] { return false; }, 0.3);
    // Stricter than a count for one action: no request of any kind may have arrived, neither for a
    // code nor for a change.
    EXPECT_TRUE(server.requests().empty());
}

// Transient codes are answered by a fresh sign-in a little later, a few times at most.
TEST(UserSceneChecks, SignInResendsOnTransientCodesWithALimit) {
    struct Case {
        int transientAnswers;
        int expectedRequests;
        const char* message;
    };
    // With two transient answers the third request gets the award, so three are sent. Ten are more
    // than the scene is willing to resend, so it stops after the first request plus
    // kSignInResendLimit further ones and reports a network problem.
    const Case cases[] = {
        {2, 3, "签到成功,恭喜您获得10积分！"},
        {10, 1 + UserScene::kSignInResendLimit, "网络连接异常，稍后重试！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transientAnswers);
        ScriptedServer server;
        // The counter is shared through a pointer, because std::function may copy the handler and
        // all copies have to count on together.
        auto answered = std::make_shared<int>(0);
        const int transient = c.transientAnswers;
        server.on("/interface/user", [answered, transient](const ScriptedServer::Request&) {
            // The old value is compared before the increment: with transient = 2 the calls see 0,
            // 1 and 2, so the first two get "-111" and the third the award.
            return ScriptedServer::Reply{
                200, (*answered)++ < transient ? "-111" : "{\"code\":1,\"score\":10}"};
        });
        SceneStage stage;
        EndpointsAt endpoints(server.base());
        SetLoggedIn("xiaoming", "secret1", "ZYXWVUTSRQPONMLKJIHGFEDCBA765432");
        stage.run(UserScene::createScene());
        ASSERT_TRUE(stage.tap("user_signin_button"));
        // Allows more time than usual, because the scene pauses before each resend.
        ASSERT_TRUE(waitForMessage(stage, 30));
        EXPECT_EQ(MessageText(stage), c.message);
        EXPECT_EQ(server.count("/interface/user", "operBeiScore"), c.expectedRequests);
        EXPECT_FALSE(RunningLayer<UserScene>(stage)->getLoadingSprite()->isVisible());
    }
}

TEST(UserSceneChecks, SignInAnswersThatAreNotAwards) {
    struct Case {
        const char* body;
        const char* message;  // empty: nothing shown
    };
    // Text that is not JSON, and a code other than the number 1, count as a failed sign-in; the
    // string "1" is not accepted either. JSON without a code, such as an array or a lone score,
    // and an empty body end quietly.
    const Case cases[] = {
        {"not json at all", "签到失败，请重新签到！"},
        {"{\"code\":-1}", "签到失败，请重新签到！"},
        {"{\"code\":\"1\"}", "签到失败，请重新签到！"},
        {"[1,2]", ""},
        {"{\"score\":10}", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        ScriptedServer server;
        server.always("/interface/user", c.body);
        SceneStage stage;
        EndpointsAt endpoints(server.base());
        SetLoggedIn("xiaoming", "secret1", "ZYXWVUTSRQPONMLKJIHGFEDCBA765432");
        stage.run(UserScene::createScene());
        auto* scene = RunningLayer<UserScene>(stage);
        ASSERT_TRUE(stage.tap("user_signin_button"));
        // Some rows show no message, so the end of the request is recognised by the loading sprite
        // disappearing. The short advance after it gives an unwanted message the chance to appear.
        ASSERT_TRUE(stage.waitFor([&] { return !scene->getLoadingSprite()->isVisible(); }, 10));
        stage.advance(0.2);
        EXPECT_EQ(MessageText(stage), c.message);
        EXPECT_EQ(GetSQLData()->points, 0);
        // Without an award nothing may be stored as signed in, and the button stays enabled so
        // that the child can try again the same day.
        EXPECT_FALSE(signInKeysAreToday("xiaoming"));
        EXPECT_TRUE(signInButton(stage)->isEnabled());
    }
}

TEST(UserSceneChecks, SignInWithoutTheNetwork) {
    SceneStage stage;
    // Nothing is expected to listen on port 1, so the connection fails at once and no timeout has
    // to run out.
    EndpointsAt endpoints("http://127.0.0.1:1");
    SetLoggedIn("xiaoming", "secret1", "");
    stage.run(UserScene::createScene());
    ASSERT_TRUE(stage.tap("user_signin_button"));
    ASSERT_TRUE(waitForMessage(stage));
    EXPECT_EQ(MessageText(stage), "网络连接失败，请稍后重试！");
}

// A change sent to a service that hangs until the answer is too late: a login with the new
// password finds out whether it was made before the child is told, so the device and the
// service never disagree about the password.
TEST(UserSceneChecks, APasswordChangeNeverAnsweredIsFoundOutFirst) {
    struct Case {
        bool applied;
        const char* message;
    };
    // In the first case the service made the change although its answer came too late; in the
    // second it did not.
    for (const Case c : {Case{true, "恭喜您，密码修改成功！"},
                         Case{false, "请检查您的网络是否可用，请稍后重试！"}}) {
        SCOPED_TRACE(c.applied);
        ScriptedServer server;
        const bool applied = c.applied;
        ScriptedServer* held = &server;
        server.handle("/interface/user", [applied, held](const httplib::Request& request,
                                                         httplib::Response& response) {
            if (request.get_param_value("action") == "modifyPassword") {
                // Answered only after the client has given up on it.
                held->waitAtGate();
                response.set_content("1", "text/plain");
                return;
            }
            // Answers the login that follows with the new password: a session token if the change
            // was made, "0" if not. This is all the scene has to tell the two cases apart.
            response.set_content(applied ? "1;tk=ABCDEFGHIJKLMNOPQRSTUVWXYZ234567" : "0",
                                 "text/plain");
        });
        // Has to be set before the change is sent, so that the wait for the held answer ends after
        // half a second.
        engine::HttpClient::instance().setTransferTimeout(0.5);
        SceneStage stage;
        EndpointsAt endpoints(server.base());
        SetLoggedIn("xiaoming", "secret1", "ZYXWVUTSRQPONMLKJIHGFEDCBA765432");
        // Stores the old password for offline logins, so that the checks at the end show whether
        // it was replaced or kept.
        CredentialStore::storeOfflineLogin("xiaoming", "secret1");
        stage.run(UserScene::createScene());
        ASSERT_TRUE(stage.tap("modify_password_button"));
        TypeInto(stage, "textfield_passwrod_old_edit", "secret1");
        TypeInto(stage, "textfield_passwrod_new_edit", "newpass2");
        TypeInto(stage, "textfield_passwrod_oknew_edit", "newpass2");
        ASSERT_TRUE(stage.tap("ok_modify_password_button"));
        // The short limit is the change's alone: the check that follows has the usual one,
        // so that a slow machine cannot time it out as well.
        ASSERT_TRUE(server.waitForRequests(1, "/interface/user", "modifyPassword"));
        engine::HttpClient::instance().setTransferTimeout(
            engine::HttpClient::kDefaultTransferTimeout);
        // While it is on its way the busy notice lies over the whole screen, fields included.
        auto* user = RunningLayer<UserScene>(stage);
        ASSERT_TRUE(user->getLoadingVeil()->isVisible());
        const engine::Rect veil = user->getLoadingVeil()->getWorldBoundingBox();
        const engine::Rect field =
            user->getEditBox("textfield_passwrod_new")->getWorldBoundingBox();
        // The middle of the field lies inside the veil, and the veil's order is at least that of
        // the window, so the field is covered and not merely next to it.
        EXPECT_TRUE(veil.containsPoint({field.midX(), field.midY()}));
        EXPECT_GE(user->getLoadingVeil()->getLocalZOrder(),
                  stage.find("modify_password_view")->getLocalZOrder());
        ASSERT_TRUE(waitForMessage(stage));
        // The veil goes only together with the final message, after the outcome is known.
        EXPECT_FALSE(user->getLoadingVeil()->isVisible());
        EXPECT_EQ(MessageText(stage), c.message);
        // Exactly one login is sent to find out; the scene does not keep asking.
        EXPECT_EQ(server.count("/interface/user", "login"), 1);
        EXPECT_EQ(GetSQLData()->password, applied ? "newpass2" : "secret1");
        // Of the two passwords exactly one works offline, and it is the one the service would
        // accept: "newpass2" if the change was made, "secret1" if not.
        EXPECT_EQ(CredentialStore::checkOfflineLogin("xiaoming", "newpass2"), applied);
        EXPECT_EQ(CredentialStore::checkOfflineLogin("xiaoming", "secret1"), !applied);
    }
}

TEST(UserSceneChecks, ButtonsAndBackKey) {
    SceneStage stage;
    SetLoggedIn("xiaoming", "secret1", "");
    stage.run(UserScene::createScene());
    // The two buttons replace each other: the points page offers the way back, the user page the
    // way to the points.
    EXPECT_TRUE(stage.isVisible("get_score_button"));
    EXPECT_FALSE(stage.isVisible("user_button"));
    ASSERT_TRUE(stage.tap("get_score_button"));
    EXPECT_FALSE(stage.isVisible("get_score_button"));
    EXPECT_TRUE(stage.isVisible("user_button"));
    ASSERT_TRUE(stage.tap("user_button"));
    EXPECT_TRUE(stage.isVisible("get_score_button"));
    // One sound for each of the two taps so far, counted here before further taps add their own.
    EXPECT_EQ(stage.audio().paths(engine::AudioEventKind::PlayEffect).size(), 2u);

    // With a window open, back closes the window and stays in the user centre.
    ASSERT_TRUE(stage.tap("modify_password_button"));
    ASSERT_TRUE(stage.isVisible("modify_password_view"));
    stage.pressBack();
    stage.advance(0.1);
    EXPECT_FALSE(stage.isVisible("modify_password_view"));
    EXPECT_NE(RunningLayer<UserScene>(stage), nullptr);

    // With no window left open, the same key now leaves the user centre for the login scene.
    stage.pressBack();
    stage.advance(0.1);
    EXPECT_NE(RunningLayer<LoginScene>(stage), nullptr);
}
