/*
 * Drives the login panel of the home scene by taps and typed text, then checks what the user sees,
 * what goes out over the network and what is left in the settings. Tests that need real accounts
 * start a ServiceProcess, those that need chosen answers or a request count use a ScriptedServer,
 * and EndpointsAt points the program at either one. The usual path is openHome, open a view,
 * TypeInto, tap, then settle before reading the result. The settings and the record behind
 * GetSQLData() outlive a single home scene, so a test that logs in twice calls RetAccountData and
 * openHome in between.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ServiceTestSupport.h"
#include "common/Md5.h"
#include "common/PasswordCode.h"
#include "data/CredentialStore.h"
#include "data/SQLData.h"
#include "engine/core/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Settings.h"
#include "engine/ui/Button.h"
#include "net/AdvertisingData.h"
#include "net/RequestCatalogue.h"
#include "scenes/home/LoginScene.h"
#include "share/ShareSdk.h"
#include "share/kit/TestShareKit.h"
#include "support/GateSteps.h"
#include "support/LoginPanelSteps.h"

namespace {

// The one settings object that the panel also uses, so a test can plant a value before opening the
// home and read afterwards what the panel stored.
engine::Settings& settings() {
    return engine::Settings::instance();
}

// A file that cannot be opened gives an empty string, the same as an empty file; callers see the
// failure only through the missing content.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The last six-digit code the service's SMS sink received.
std::string lastCodeSent(const ServiceProcess& service) {
    const std::string log = readFile(service.smsLog());
    // The code needs a non-digit on both sides, so six digits inside a longer run do not count: an
    // eleven-digit number such as 13812345678 gives no match.
    static const std::regex six("[^0-9]([0-9]{6})[^0-9]");
    std::string code;
    for (std::sregex_iterator it(log.begin(), log.end(), six), end; it != end; ++it) {
        // Group 1 holds the digits without their neighbours. Overwriting on every match leaves the
        // last one, and no match leaves the string empty.
        code = (*it)[1];
    }
    return code;
}

// Changes the service's database file directly, through a connection of its own, for account data
// that the HTTP helpers do not set.
bool sqlExec(const std::string& db, const std::string& sql) {
    sqlite3* h = nullptr;
    // The && skips the statement when the file did not open.
    const bool ok = sqlite3_open(db.c_str(), &h) == SQLITE_OK &&
                    sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    // Closed on failure too, because sqlite3_open usually hands out a handle even when it reports
    // an error; closing a null handle does nothing.
    sqlite3_close(h);
    return ok;
}

// The helpers are static and work only on the stage and home passed in, because several tests open
// more than one home and must not read from an earlier one.
class LoginPanelTest : public HomeStageTest {
  protected:
    // The loading sprite is the sign of a request in progress; settle() relies on it.
    static bool loadingShown(LoginScene* home) { return home->getLoadingSprite()->isVisible(); }
    static std::string loadingText(LoginScene* home) { return home->getLoadingText()->getString(); }
    // Waits for the answers of whatever the panel sent.
    static bool settle(SceneStage& stage, LoginScene* home, double seconds = 15) {
        // Holds at once when nothing is loading, so call it only after the tap that starts a
        // request. The result is false when the time runs out, hence the ASSERT_TRUE around the
        // calls.
        return stage.waitFor([&] { return !loadingShown(home); }, seconds);
    }
    static bool messageShown(SceneStage& stage, const std::string& text) {
        // Both conditions are needed: the label's text alone would not show that the box is open.
        return stage.isVisible("messagebox_view") && TextOf(stage, "messagebox_label") == text;
    }

    // Logs in through the login view as a user does.
    static void typeLogin(SceneStage& stage, LoginScene* home, const std::string& name,
                          const std::string& password) {
        // The ASSERT macros return from this helper only, so after a failed step the calling test
        // still runs on; callers therefore check the outcome themselves.
        home->ShowLogin();
        ASSERT_TRUE(TypeInto(stage, "account_textfield", name));
        ASSERT_TRUE(TypeInto(stage, "password_textfield", password));
        ASSERT_TRUE(stage.tap("login_button"));
    }
};

// --- input checks ------------------------------------------------------------------------------

TEST_F(LoginPanelTest, InputChecksRefuseBeforeAnythingIsSent) {
    // One row per refusal. The member pointer opens the view, the typed pairs are entered in
    // order, and the button and error text belong to that same view.
    struct Case {
        const char* what;
        void (LoginScene::*show)();
        std::vector<std::pair<const char*, std::string>> typed;
        const char* button;
        const char* errorText;
        const char* expected;
    };
    // Fifteen bytes is the upper limit for a name, so the row that uses it can fail only on its
    // password. The accepted login after the loop uses it again.
    const std::string name15(15, 'n');
    // Each row breaks a single rule and keeps the others. For example "secret" against "secret1"
    // is six bytes long and so passes the length rule, which leaves only the mismatch to report.
    const std::vector<Case> cases = {
        {"login, 2-byte name",
         &LoginScene::ShowLogin,
         {{"account_textfield", "ab"}, {"password_textfield", "secret1"}},
         "login_button",
         "login_error_text",
         "用户名需要(由3到15个字符组成)"},
        {"login, 5-byte password",
         &LoginScene::ShowLogin,
         {{"account_textfield", name15}, {"password_textfield", "12345"}},
         "login_button",
         "login_error_text",
         "密码最小长度为6位"},
        {"registration, 2-byte name",
         &LoginScene::ShowRegistered,
         {{"registered_account_textfield", "ab"},
          {"registered_password_textfield", "secret1"},
          {"registered_passwordok_textfield", "secret1"}},
         "submit_button",
         "registered_error_text",
         "用户名需要(由3到15个字符组成)"},
        {"registration, 5-byte password",
         &LoginScene::ShowRegistered,
         {{"registered_account_textfield", "abc"},
          {"registered_password_textfield", "12345"},
          {"registered_passwordok_textfield", "12345"}},
         "submit_button",
         "registered_error_text",
         "密码最小长度为6位"},
        {"registration, confirmation one byte shorter",
         &LoginScene::ShowRegistered,
         {{"registered_account_textfield", "abc"},
          {"registered_password_textfield", "secret1"},
          {"registered_passwordok_textfield", "secret"}},
         "submit_button",
         "registered_error_text",
         "两次密码输入不一致！"},
        {"QQ binding, 2-byte name",
         &LoginScene::ShowQQBinding,
         {{"account_textfield_qq", "ab"}, {"password_textfield_qq", "secret1"}},
         "QQBinding_button",
         "qqlogin_error_text",
         "用户名需要(由3到15个字符组成)"},
        {"WeChat binding, 5-byte password",
         &LoginScene::ShowWXBinding,
         {{"account_textfield_wx", "abc"}, {"password_textfield_wx", "12345"}},
         "WXBinding_button",
         "wxlogin_error_text",
         "密码最小长度为6位"},
        {"new password, 5 bytes",
         &LoginScene::ShowFindPassword,
         {{"find_password_textfield", "12345"},
          {"find_passwordok_textfield", "12345"},
          {"find_msmcode_textfield", "123456"}},
         "ok_modify_button",
         "findpassword_error_text",
         "密码最小长度为6位"},
        {"new password, confirmation differs",
         &LoginScene::ShowFindPassword,
         {{"find_password_textfield", "secret1"},
          {"find_passwordok_textfield", "secret2"},
          {"find_msmcode_textfield", "123456"}},
         "ok_modify_button",
         "findpassword_error_text",
         "两次密码输入不一致！"},
        {"new password, no code",
         &LoginScene::ShowFindPassword,
         {{"find_password_textfield", "secret1"}, {"find_passwordok_textfield", "secret1"}},
         "ok_modify_button",
         "findpassword_error_text",
         "请输入手机验证码"},
        {"new password, code never sent",
         &LoginScene::ShowFindPassword,
         {{"find_password_textfield", "secret1"},
          {"find_passwordok_textfield", "secret1"},
          {"find_msmcode_textfield", "123456"}},
         "ok_modify_button",
         "findpassword_error_text",
         "手机验证码不正确"},
    };
    ScriptedServer service;
    // Any request gets an answer, so one that slipped past the checks would be counted instead of
    // failing as a network error.
    service.otherwise([](const ScriptedServer::Request&) {
        return ScriptedServer::Reply{200, "0"};
    });
    // Declared after the server and therefore destroyed before it, so the endpoints are put back
    // while the server still exists.
    EndpointsAt endpoints(service.base());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A stage and home for this row alone, so an error text left by the row before cannot
        // satisfy the check.
        SceneStage stage;
        LoginScene* home = openHome(stage);
        (home->*c.show)();
        for (const auto& [field, text] : c.typed) {
            ASSERT_TRUE(TypeInto(stage, field, text)) << field;
        }
        ASSERT_TRUE(stage.tap(c.button));
        // Gives the scene time to send something it should not, which makes the request count
        // after the loop meaningful.
        stage.advance(0.5);
        EXPECT_EQ(TextOf(stage, c.errorText), c.expected);
        EXPECT_FALSE(loadingShown(home));
        EXPECT_FALSE(GetSQLData()->isLoggedIn);
    }
    // The server outlives the loop, so this one count covers all the rows.
    EXPECT_EQ(service.count(), 0);

    // The longest name and the shortest password do go out (and the answer "0" refuses them).
    SceneStage stage;
    LoginScene* home = openHome(stage);
    // Both values sit exactly on their limits, 15 bytes for the name and 6 for the password, and
    // must be let through.
    typeLogin(stage, home, name15, "123456");
    EXPECT_EQ(loadingText(home), "登录中,请稍等......");
    ASSERT_TRUE(settle(stage, home));
    // The rows added nothing, so the single request is this login.
    EXPECT_EQ(service.count(), 1);
    EXPECT_EQ(TextOf(stage, "login_error_text"), "您输入账号或密码有误！");
    // A refusal leaves the view open for another try.
    EXPECT_TRUE(stage.isVisible("LoginView"));
}

// The account field is left empty, which breaks the 3 to 15 rule. The notice comes in the message
// box here, not in the login view's error text.
TEST_F(LoginPanelTest, FindPasswordWithoutAccountNameAsksInTheMessageBox) {
    ScriptedServer service;
    EndpointsAt endpoints(service.base());
    SceneStage stage;
    LoginScene* home = openHome(stage);
    home->ShowLogin();
    ASSERT_TRUE(stage.tap("find_password_button"));
    EXPECT_TRUE(messageShown(stage, "用户名需要(由3到15个字符组成)"));
    stage.advance(0.5);
    EXPECT_EQ(service.count(), 0);
}

TEST_F(LoginPanelTest, ViewsOpenOneAtATimeAndTheLastClosedHidesThePanel) {
    SceneStage stage;
    LoginScene* home = openHome(stage);
    // The panel starts hidden; the tap on the login button brings it up together with its first
    // view.
    EXPECT_FALSE(home->getLoginPanel()->isVisible());
    ASSERT_TRUE(stage.tap("user_login_button"));
    EXPECT_TRUE(stage.isVisible("LoginView"));
    ASSERT_TRUE(stage.tap("login_registered_button"));
    EXPECT_TRUE(stage.isVisible("RegisteredView"));
    // Opening the registration view closes the login view, so closing registration afterwards
    // leaves no view open.
    EXPECT_FALSE(stage.isVisible("LoginView"));
    for (const char* field : {"registered_phone_textfield", "registered_smscode_textfield"}) {
        // The visible widget is the edit box, which carries the field's name with "_editbox"
        // added.
        EXPECT_FALSE(stage.isVisible(std::string(field) + "_editbox")) << field;
    }
    EXPECT_FALSE(stage.isVisible("get_phonecode_button"));
    EXPECT_FALSE(stage.isVisible("registered_sms_image"));
    ASSERT_TRUE(stage.tap("off_Registeredview_button"));
    EXPECT_TRUE(home->OffAllView());
    EXPECT_FALSE(home->getLoginPanel()->isVisible());

    // Every field became an edit box of its kind.
    struct Field {
        const char* name;
        const char* placeholder;
        int maxLength;
        bool password;
    };
    // A sample of fields from several views. The limit of 15 matches the longest allowed name, and
    // the phone field takes 11 characters, the length of a mobile number.
    const Field fields[] = {
        {"account_textfield", "用户名", 15, false},
        {"password_textfield", "请输入密码", 15, true},
        {"registered_passwordok_textfield", "请再次输入密码", 15, true},
        {"registered_phone_textfield", "请输入手机号(选填)", 11, false},
        {"find_msmcode_textfield", "验证码", 15, false},
        {"account_textfield_wx", "绑定帐号", 15, false},
    };
    for (const Field& f : fields) {
        // Looked up by the plain field name, without the suffix used for the widget. The null
        // check comes first because the box is dereferenced below.
        engine::EditBox* box = home->getEditBox(f.name);
        ASSERT_NE(box, nullptr) << f.name;
        EXPECT_EQ(box->getPlaceHolder(), f.placeholder);
        EXPECT_EQ(box->getMaxLength(), f.maxLength);
        // Comparing the flag with the expected bool checks both directions: password fields must
        // hide their text and the others must not.
        EXPECT_EQ(box->getInputFlag() == engine::EditBox::InputFlag::Password, f.password);
        // The text's line fits its field.
        EXPECT_LE(box->getFontSize() * 1.25f, box->getContentSize().height) << f.name;
    }
}

// --- remembered password -----------------------------------------------------------------------

TEST_F(LoginPanelTest, RememberedPasswordIsKeptOnlyInProtectedForm) {
    ServiceProcess service;
    ASSERT_TRUE(service.running());
    // Registered over HTTP and not through the panel, so the registration itself leaves nothing in
    // the settings that are examined below.
    ASSERT_FALSE(RegisterAccount(service.port(), "keeper", "secret1").empty());
    EndpointsAt endpoints(service.port());
    SceneStage stage;

    // Check box off: an earlier remembered value stays as it was.
    ASSERT_TRUE(CredentialStore::rememberPassword("earlier1"));
    // Taken before the login, to show that a login with the box off neither overwrites nor clears
    // the value.
    const std::string earlier = settings().getString("UserPasswordCode", "");
    LoginScene* home = openHome(stage);
    typeLogin(stage, home, "keeper", "secret1");
    ASSERT_TRUE(settle(stage, home));
    ASSERT_TRUE(GetSQLData()->isLoggedIn);
    EXPECT_EQ(settings().getString("UserPasswordCode", ""), earlier);
    // The name is stored even though the password is not.
    EXPECT_EQ(settings().getString("UserName", ""), "keeper");

    // Check box on: the password is sealed, and the next home fills it in and logs in.
    GetSQLData()->RetAccountData();
    // Reassigned because each openHome gives a new home; later checks must not go through the
    // earlier pointer.
    home = openHome(stage);
    home->ShowLogin();
    ASSERT_TRUE(stage.tap("memory_password_checkbox"));
    EXPECT_TRUE(settings().getBool("PasswordCheckBox", false));
    // Only the password is typed: the account field is already filled from the stored UserName.
    ASSERT_TRUE(TypeInto(stage, "password_textfield", "secret1"));
    ASSERT_TRUE(stage.tap("login_button"));
    ASSERT_TRUE(settle(stage, home));
    const std::string sealed = settings().getString("UserPasswordCode", "");
    // rfind with position 0 looks for the prefix at the very start only, so this is a "starts
    // with" test. The same idiom is used for the other stored forms in these tests.
    EXPECT_EQ(sealed.rfind("$sb1$", 0), 0u) << sealed;
    EXPECT_EQ(sealed.find("secret1"), std::string::npos);
    // CodePassword reads the older coded form; it must not get the password back out of the new
    // one.
    EXPECT_NE(CodePassword(sealed), "secret1");

    // Clears the logged-in state, so that isLoggedIn below can only come from the home opened
    // next.
    GetSQLData()->RetAccountData();
    home = openHome(stage);
    EXPECT_EQ(home->getEditBox("account_textfield")->getText(), "keeper");
    EXPECT_EQ(home->getEditBox("password_textfield")->getText(), "secret1");
    // The automatic login at start (offline, the service accepted it before).
    EXPECT_TRUE(GetSQLData()->isLoggedIn);
    stage.advance(1.0);
    EXPECT_TRUE(stage.isVisible("user_button"));
    EXPECT_FALSE(stage.isVisible("user_login_button"));

    // Without its key the sealed value is worth nothing, and nothing breaks.
    ASSERT_TRUE(
        std::filesystem::remove(engine::FileUtils::instance().writablePath() + "secret.key"));
    // The sealed text is still in the settings, but without the key file it reads as an empty
    // password and not as an error.
    EXPECT_EQ(CredentialStore::readRememberedPassword(), "");
}

TEST_F(LoginPanelTest, OlderRememberedFormsAreReadOnceAndReplaced) {
    // Names the settings key along with the value, because the two older forms were kept under
    // different keys.
    struct Case {
        const char* what;
        const char* key;
        std::string stored;
    };
    const Case cases[] = {
        {"coded form", "UserPasswordCode", PasswordCode("oldpass9")},
        {"plain text", "UserPassword", "oldpass9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneStage stage;
        settings().setString("UserName", "veteran");
        // Must be stored before openHome, since opening the home is what reads and converts it.
        settings().setString(c.key, c.stored);
        LoginScene* home = openHome(stage);
        EXPECT_EQ(home->getEditBox("password_textfield")->getText(), "oldpass9");
        // Opening the home is enough to convert either form; no login is needed. The password in
        // the edit box is the original text, while the settings now hold only the sealed one.
        EXPECT_EQ(settings().getString("UserPasswordCode", "").rfind("$sb1$", 0), 0u);
        EXPECT_EQ(settings().getString("UserPassword", ""), "");
        // Reading again now goes through the sealed value, which shows that the conversion lost
        // nothing.
        EXPECT_EQ(CredentialStore::readRememberedPassword(), "oldpass9");
    }
}

// --- offline re-login ----------------------------------------------------------------------------

TEST_F(LoginPanelTest, OfflineReLoginWorksWithoutTheNetworkAndStillAsksForTheDetails) {
    // The first login must reach the service: it leaves the verifier, the name and the account
    // details that the offline login works from.
    ServiceProcess service;
    ASSERT_TRUE(service.running());
    ASSERT_FALSE(RegisterAccount(service.port(), "roamer", "secret1").empty());
    EndpointsAt endpoints(service.port());
    SceneStage stage;
    LoginScene* home = openHome(stage);
    typeLogin(stage, home, "roamer", "secret1");
    ASSERT_TRUE(settle(stage, home));
    ASSERT_TRUE(GetSQLData()->isLoggedIn);
    EXPECT_FALSE(GetSQLData()->token.empty());
    // The key is the fixed part followed by the user name, "PasswordMd5Again" plus "roamer".
    // Despite the key's wording the value is an Argon2id hash.
    const std::string verifier = settings().getString("PasswordMd5Againroamer", "");
    EXPECT_EQ(verifier.rfind("$argon2id$", 0), 0u) << verifier;
    EXPECT_EQ(settings().getString("UserNameAgainroamer", ""), "roamer");
    ASSERT_FALSE(settings().getString("UserInforoamer", "").empty());
    // A stored copy with points, as a full answer would have left it.
    settings().setString("UserInforoamer", R"({"username":"roamer","score":42})");

    // From here on the endpoints lead to a process that is gone, so a login can succeed only from
    // what is stored.
    service.kill9();
    GetSQLData()->RetAccountData();
    home = openHome(stage);
    typeLogin(stage, home, "roamer", "secret1");
    // Checked directly after the tap, without settle: the offline login is decided locally and
    // waits for no answer.
    EXPECT_TRUE(GetSQLData()->isLoggedIn);
    EXPECT_EQ(GetSQLData()->userName, "roamer");
    EXPECT_FALSE(stage.isVisible("LoginView"));
    // The user is already logged in, yet the panel still asks the service for the account details,
    // hence a loading text different from that of a login.
    EXPECT_EQ(loadingText(home), "加载数据,请稍等......");
    EXPECT_TRUE(home->getPromptImage()->isVisible());
    ASSERT_TRUE(settle(stage, home));
    // That request cannot be answered, so the 42 points come from the copy planted in the
    // settings.
    EXPECT_EQ(GetSQLData()->points, 42);
    // Only the service hands out a session token, so an offline login has none.
    EXPECT_TRUE(GetSQLData()->token.empty());

    // A wrong password offline goes to the service, which is not there.
    GetSQLData()->RetAccountData();
    home = openHome(stage);
    // Same name but a password the stored verifier refuses, so the panel turns to the service and
    // ends in the network notice, not in a wrong-password text.
    typeLogin(stage, home, "roamer", "secret2");
    EXPECT_FALSE(GetSQLData()->isLoggedIn);
    ASSERT_TRUE(settle(stage, home));
    EXPECT_TRUE(messageShown(stage, "请检查您的网络是否可用，请稍后重试！"));
    EXPECT_FALSE(GetSQLData()->isLoggedIn);
}

TEST_F(LoginPanelTest, OfflineReLoginFetchesASessionWhenTheServiceAnswers) {
    ServiceProcess service;
    ASSERT_TRUE(service.running());
    ASSERT_FALSE(RegisterAccount(service.port(), "commuter", "secret1").empty());
    EndpointsAt endpoints(service.port());
    SceneStage stage;
    LoginScene* home = openHome(stage);
    typeLogin(stage, home, "commuter", "secret1");
    ASSERT_TRUE(settle(stage, home));

    GetSQLData()->RetAccountData();
    home = openHome(stage);
    // Called directly rather than through the view. The result is the local decision alone; the
    // request for a session runs on after the return.
    ASSERT_TRUE(home->LoginAgain("commuter", "secret1"));
    // Still empty at this point because no answer has been handled yet. The wait below lets the
    // token arrive later without the login being undone.
    EXPECT_TRUE(GetSQLData()->token.empty());
    EXPECT_TRUE(stage.waitFor([] { return !GetSQLData()->token.empty(); }, 15));
    EXPECT_TRUE(GetSQLData()->isLoggedIn);
}

TEST_F(LoginPanelTest, AnOlderDigestIsAcceptedOnceAndReplaced) {
    // Nothing listens on this port, so every result below comes from the stored record.
    EndpointsAt endpoints(ScriptedServer::closedPort());
    SceneStage stage;
    LoginScene* home = openHome(stage);
    settings().setString("UserNameAgainelder", "elder");
    // Plants the record as it looks with a bare MD5 digest in place of the Argon2id hash.
    settings().setString("PasswordMd5Againelder", MD5("secret1"));
    // The refusals come before the accepted login on purpose: a wrong password, an unknown name
    // and an empty password must neither log in nor use up the older digest.
    EXPECT_FALSE(home->LoginAgain("elder", "secret2"));
    EXPECT_FALSE(home->LoginAgain("other", "secret1"));
    EXPECT_FALSE(home->LoginAgain("elder", ""));
    ASSERT_TRUE(home->LoginAgain("elder", "secret1"));
    const std::string replaced = settings().getString("PasswordMd5Againelder", "");
    // The successful login has the plain password at hand, which is what allows the digest to be
    // replaced by a new hash.
    EXPECT_EQ(replaced.rfind("$argon2id$", 0), 0u) << replaced;
    GetSQLData()->RetAccountData();
    // Repeated against the replaced value: it must accept the right password and still refuse the
    // wrong one.
    EXPECT_TRUE(home->LoginAgain("elder", "secret1"));
    EXPECT_FALSE(home->LoginAgain("elder", "secret2"));
}

// --- social login and registration -------------------------------------------------------------

TEST_F(LoginPanelTest, RegistrationWithAPendingQQIdBindsIt) {
    ServiceProcess service;
    ASSERT_TRUE(service.running());
    // In front of the service, so that the registration's answer can be held back while the
    // panel is looked at in between.
    ScriptedServer relay;
    // Requests pass through to the real service, so the answers are genuine while their timing
    // stays under the test's control.
    relay.relayTo(service.port());
    EndpointsAt endpoints(relay.base());
    auto kit = std::make_unique<TestShareKit>();
    TestShareKit* script = kit.get();
    // The answers are scripted before the kit is handed over, because GetShareWithKit takes
    // ownership and the unique_ptr is empty afterwards.
    script->scriptAuthorize(ShareKitStateSuccess);
    script->scriptUserInfo(
        ShareKitStateSuccess,
        {{"figureurl_1", "http://qzapp.qlogo.cn/qzapp/101/0A1B2C3D4E5F60718293/30"}});
    GetShareWithKit(std::move(kit));

    SceneStage stage;
    LoginScene* home = openHome(stage);
    home->ShowLogin();
    ASSERT_TRUE(stage.tap("qq_login_button"));
    ASSERT_TRUE(AnswerGate(stage));
    // Not bound (the service confirms no open id by itself): the binding view.
    ASSERT_TRUE(stage.waitFor([&] { return stage.isVisible("QQBindingImage"); }, 15));
    // The open id is the path segment of the picture address between "101/" and "/30", here twenty
    // characters.
    EXPECT_EQ(home->getPendingQQOpenId(), "0A1B2C3D4E5F60718293");
    // Going from binding to registration must keep the pending id; the success message at the end
    // says the QQ number was bound.
    ASSERT_TRUE(stage.tap("QQBinding_Registered_button"));
    EXPECT_TRUE(stage.isVisible("RegisteredView"));
    EXPECT_FALSE(stage.isVisible("QQBindingImage"));

    ASSERT_TRUE(TypeInto(stage, "registered_account_textfield", "penguin"));
    ASSERT_TRUE(TypeInto(stage, "registered_password_textfield", "secret1"));
    ASSERT_TRUE(TypeInto(stage, "registered_passwordok_textfield", "secret1"));
    // Held before the tap. Otherwise the answer could arrive before the loading text is looked at,
    // and the check would depend on timing.
    relay.hold("/interface/user");
    ASSERT_TRUE(stage.tap("submit_button"));
    // Waits until the registration has really reached the relay; the frame after it lets the scene
    // catch up before it is examined.
    ASSERT_TRUE(relay.waitForRequests(1, "/interface/user", "register"));
    stage.frame();
    EXPECT_TRUE(loadingShown(home));
    EXPECT_EQ(loadingText(home), "注册中,请稍等......");
    // Without the release the answer stays held and the wait below runs into its limit.
    relay.release("/interface/user");
    ASSERT_TRUE(stage.waitFor([&] { return GetSQLData()->isLoggedIn; }, 15));
    ASSERT_TRUE(settle(stage, home));
    EXPECT_TRUE(messageShown(stage, "恭喜您，注册成功，并且绑定QQ号"));
    EXPECT_EQ(GetSQLData()->userName, "penguin");
    EXPECT_FALSE(GetSQLData()->token.empty());
    EXPECT_EQ(settings().getString("UserName", ""), "penguin");
    // The default is true, so reading false shows that registration stored the box as off and did
    // not merely leave the key unset.
    EXPECT_FALSE(settings().getBool("PasswordCheckBox", true));
    EXPECT_EQ(home->getEditBox("account_textfield")->getText(), "penguin");
    // After registration the name moves to the login view's field and the registration field is
    // emptied.
    EXPECT_EQ(home->getEditBox("registered_account_textfield")->getText(), "");
}

TEST_F(LoginPanelTest, SocialLoginFailuresShowTheFailureNotice) {
    struct Case {
        const char* what;
        int userInfoState;
        ShareKitDictionary info;
    };
    // Two ways to end without a usable open id: the kit itself fails, or it succeeds with an id of
    // ten characters, which is refused. The accepted id in the registration test has twenty.
    const Case cases[] = {
        {"kit reports failure", ShareKitStateFail, {}},
        {"open id of ten characters",
         ShareKitStateSuccess,
         {{"figureurl_1", "http://q.qlogo.cn/qzapp/101/0123456789/30"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedServer service;
        EndpointsAt endpoints(service.base());
        auto kit = std::make_unique<TestShareKit>();
        // Authorisation succeeds in both rows, so the failure comes from the user information
        // step.
        kit->scriptAuthorize(ShareKitStateSuccess);
        kit->scriptUserInfo(c.userInfoState, c.info);
        GetShareWithKit(std::move(kit));
        SceneStage stage;
        LoginScene* home = openHome(stage);
        home->ShowLogin();
        ASSERT_TRUE(stage.tap("qq_login_button"));
        ASSERT_TRUE(AnswerGate(stage));
        ASSERT_TRUE(stage.waitFor([&] { return home->getPromptImage()->isVisible(); }, 5));
        EXPECT_EQ(home->getPromptLabel()->getString(), "登陆失败！");
        EXPECT_TRUE(stage.isVisible("LoginView"));
        EXPECT_EQ(home->getPendingQQOpenId(), "");
        // Nothing may be sent to the service without a usable id, and none is kept as pending.
        EXPECT_EQ(service.count(), 0);
        // Done inside the loop because the next row installs a kit with its own script.
        ReleaseShare();
    }
}

// --- finding a password ------------------------------------------------------------------------

TEST_F(LoginPanelTest, FindPasswordWithoutABoundNumberStops) {
    ServiceProcess service;
    ASSERT_TRUE(service.running());
    ASSERT_FALSE(RegisterAccount(service.port(), "nophone", "secret1").empty());
    EndpointsAt endpoints(service.port());
    SceneStage stage;
    LoginScene* home = openHome(stage);
    home->ShowLogin();
    ASSERT_TRUE(TypeInto(stage, "account_textfield", "nophone"));
    ASSERT_TRUE(stage.tap("find_password_button"));
    // Read straight after the tap: the panel first looks the name up at the service, and only that
    // answer tells whether a number is bound.
    EXPECT_EQ(loadingText(home), "用户名验证中,请稍等......");
    ASSERT_TRUE(settle(stage, home));
    EXPECT_TRUE(messageShown(stage, "您尚未绑定手机,无法找回密码."));
    EXPECT_FALSE(stage.isVisible("FindPasswordView"));
    // The find-password view never opens, so the user stays where the search was started.
    EXPECT_TRUE(stage.isVisible("LoginView"));
}

TEST_F(LoginPanelTest, FindPasswordWithTheServicesTicket) {
    ServiceProcess service;
    ASSERT_TRUE(service.running());
    ASSERT_FALSE(RegisterAccount(service.port(), "forgetful", "secret1").empty());
    // The helper registers a name and password only, so the number is written into the database
    // before the panel asks for it.
    ASSERT_TRUE(sqlExec(service.databasePath(),
                        "UPDATE users SET mobile = '13812345678' WHERE name = 'forgetful'"));
    EndpointsAt endpoints(service.port());
    SceneStage stage;
    LoginScene* home = openHome(stage);
    home->ShowLogin();
    ASSERT_TRUE(TypeInto(stage, "account_textfield", "forgetful"));
    ASSERT_TRUE(stage.tap("find_password_button"));
    ASSERT_TRUE(settle(stage, home));
    ASSERT_TRUE(stage.isVisible("FindPasswordView"));
    // The masked number keeps its eleven characters, but its last eight digits no longer appear in
    // clear.
    EXPECT_EQ(home->getBoundMobile().size(), 11u);
    EXPECT_EQ(home->getBoundMobile().find("12345678"), std::string::npos) << "masked";

    ASSERT_TRUE(stage.tap("findpassword_get_msmcode_button"));
    EXPECT_EQ(loadingText(home), "发送短信验证中,请稍等......");
    ASSERT_TRUE(settle(stage, home));
    EXPECT_TRUE(messageShown(stage, "验证码发送成功！"));
    // The countdown starts at 120 once the code has gone out.
    EXPECT_EQ(home->getSMSCountdown(), 120);
    // Read from the service's SMS log, as the user would read it from the phone.
    const std::string code = lastCodeSent(service);
    ASSERT_EQ(code.size(), 6u);
    ASSERT_TRUE(stage.tap("messagebox_ok_button"));

    // The service checks the code: a wrong one is refused there.
    ASSERT_TRUE(TypeInto(stage, "find_password_textfield", "newpass1"));
    ASSERT_TRUE(TypeInto(stage, "find_passwordok_textfield", "newpass1"));
    // Picks a six-digit code that is certain to be wrong: normally 000000, or 111111 in the rare
    // case that the real code is 000000.
    ASSERT_TRUE(TypeInto(stage, "find_msmcode_textfield", code == "000000" ? "111111" : "000000"));
    ASSERT_TRUE(stage.tap("ok_modify_button"));
    // The loading text shows that the wrong code was sent and not refused in the panel.
    EXPECT_EQ(loadingText(home), "正在更改密码中,请稍等......");
    ASSERT_TRUE(settle(stage, home));
    EXPECT_EQ(TextOf(stage, "findpassword_error_text"), "手机验证码不正确");
    EXPECT_TRUE(stage.isVisible("FindPasswordView"));

    // Only the code is typed again: the view stayed open with both passwords in place, and one
    // wrong try does not void the code.
    ASSERT_TRUE(TypeInto(stage, "find_msmcode_textfield", code));
    ASSERT_TRUE(stage.tap("ok_modify_button"));
    ASSERT_TRUE(settle(stage, home));
    EXPECT_TRUE(messageShown(stage, "恭喜您，密码修改成功！"));
    EXPECT_FALSE(stage.isVisible("FindPasswordView"));
    EXPECT_EQ(home->getEditBox("find_msmcode_textfield")->getText(), "");
    // Asks the service directly, past the panel: the old password must give no token and the new
    // one must.
    EXPECT_EQ(TokenOf(Get(service.port(), LoginUrl("forgetful", "secret1")).body), "");
    EXPECT_FALSE(TokenOf(Get(service.port(), LoginUrl("forgetful", "newpass1")).body).empty());
}

TEST_F(LoginPanelTest, CodeFromAServiceThatSendsItIsComparedExactly) {
    ScriptedServer service;
    // Answers by the "action" parameter. This service returns the code itself, "123456", in its
    // answer, so the panel can compare it without asking again.
    service.otherwise([](const ScriptedServer::Request& request) {
        const auto it = request.params.find("action");
        // A request without an action is treated as an empty one and gets "0".
        const std::string action = it == request.params.end() ? "" : it->second;
        if (action == "getUserInfo") {
            return ScriptedServer::Reply{200, R"({"username":"oldtimer","mobile":"13800001111"})"};
        }
        if (action == "updateMobileCode") {
            return ScriptedServer::Reply{200, "123456"};
        }
        return ScriptedServer::Reply{200, action == "modifyPassword" ? "1" : "0"};
    });
    EndpointsAt endpoints(service.base());
    SceneStage stage;
    LoginScene* home = openHome(stage);
    home->ShowLogin();
    ASSERT_TRUE(TypeInto(stage, "account_textfield", "oldtimer"));
    ASSERT_TRUE(stage.tap("find_password_button"));
    ASSERT_TRUE(settle(stage, home));
    ASSERT_TRUE(stage.isVisible("FindPasswordView"));
    ASSERT_TRUE(stage.tap("findpassword_get_msmcode_button"));
    ASSERT_TRUE(settle(stage, home));
    ASSERT_TRUE(stage.tap("messagebox_ok_button"));
    const int sent = service.count();
    // One request looked the account up and one asked for the code.
    EXPECT_EQ(sent, 2);

    ASSERT_TRUE(TypeInto(stage, "find_password_textfield", "newpass1"));
    ASSERT_TRUE(TypeInto(stage, "find_passwordok_textfield", "newpass1"));
    // Near misses of 123456: one digit short, one digit too many, and a different last digit. A
    // comparison of prefixes would let the first or second through.
    for (const char* wrong : {"12345", "1234567", "123457"}) {
        ASSERT_TRUE(TypeInto(stage, "find_msmcode_textfield", wrong));
        ASSERT_TRUE(stage.tap("ok_modify_button"));
        // No settle here, because the panel refuses the code by itself; the count below confirms
        // that nothing was sent.
        EXPECT_EQ(TextOf(stage, "findpassword_error_text"), "手机验证码不正确") << wrong;
    }
    stage.advance(0.5);
    EXPECT_EQ(service.count(), sent);
    ASSERT_TRUE(TypeInto(stage, "find_msmcode_textfield", "123456"));
    ASSERT_TRUE(stage.tap("ok_modify_button"));
    ASSERT_TRUE(settle(stage, home));
    // Exactly one more request, the password change, sent only for the matching code.
    EXPECT_EQ(service.count(), sent + 1);
    EXPECT_TRUE(messageShown(stage, "恭喜您，密码修改成功！"));
}

TEST_F(LoginPanelTest, CountdownHidesTheGetCodeButtonFor120Ticks) {
    ScriptedServer service;
    service.otherwise([](const ScriptedServer::Request& request) {
        const auto it = request.params.find("action");
        // Only the request for a code gets text back; everything else is answered with an empty
        // body.
        const bool code = it != request.params.end() && it->second == "updateMobileCode";
        return ScriptedServer::Reply{200, code ? "SABCDEFGH" : ""};
    });
    EndpointsAt endpoints(service.base());
    SceneStage stage;
    LoginScene* home = openHome(stage);
    // Opened directly, so no account lookup comes first.
    home->ShowFindPassword();
    ASSERT_TRUE(stage.tap("findpassword_get_msmcode_button"));
    ASSERT_TRUE(settle(stage, home));
    ASSERT_EQ(home->getSMSCountdown(), 120);
    ASSERT_TRUE(stage.tap("messagebox_ok_button"));

    // The first tick takes the countdown from 120 to 119.
    stage.advance(1.0);
    EXPECT_FALSE(stage.isVisible("findpassword_get_msmcode_button"));
    EXPECT_EQ(TextOf(stage, "find_smscode_time_text"), "(119)重获验证码");
    // The find-password and registration views show the same countdown.
    EXPECT_EQ(TextOf(stage, "registered_time_sms_text"), "(119)重获验证码");
    // Goes on from the second tick in steps of one second, so the button is checked at each. After
    // tick 120 the count is 120 - 120 = 0 and the button is still hidden.
    for (int tick = 2; tick <= 120; ++tick) {
        stage.advance(1.0);
        ASSERT_FALSE(stage.isVisible("findpassword_get_msmcode_button")) << tick;
    }
    EXPECT_EQ(TextOf(stage, "find_smscode_time_text"), "(0)重获验证码");
    // It takes one more tick, the 121st, to bring the button back and clear the text.
    stage.advance(1.0);
    EXPECT_TRUE(stage.isVisible("findpassword_get_msmcode_button"));
    EXPECT_EQ(TextOf(stage, "find_smscode_time_text"), "");
}

// --- the whole way, against the service ----------------------------------------------------------

TEST_F(LoginPanelTest, RegisterLogOutLogIn) {
    ServiceProcess service;
    ASSERT_TRUE(service.running());
    EndpointsAt endpoints(service.port());
    SceneStage stage;
    LoginScene* home = openHome(stage);
    ASSERT_TRUE(stage.tap("user_login_button"));
    ASSERT_TRUE(stage.tap("login_registered_button"));
    ASSERT_TRUE(TypeInto(stage, "registered_account_textfield", "newcomer"));
    ASSERT_TRUE(TypeInto(stage, "registered_password_textfield", "secret1"));
    ASSERT_TRUE(TypeInto(stage, "registered_passwordok_textfield", "secret1"));
    ASSERT_TRUE(stage.tap("submit_button"));
    ASSERT_TRUE(stage.waitFor([] { return GetSQLData()->isLoggedIn; }, 15));
    ASSERT_TRUE(settle(stage, home));
    EXPECT_TRUE(messageShown(stage, "恭喜您，注册成功！"));
    ASSERT_TRUE(stage.tap("messagebox_ok_button"));
    stage.advance(1.0);
    EXPECT_TRUE(stage.isVisible("user_button"));
    // Kept for the end of the test, where a new login must yield a different token.
    const std::string firstToken = GetSQLData()->token;
    EXPECT_FALSE(firstToken.empty());

    // Registering the same name again is refused in the view.
    GetSQLData()->RetAccountData();
    home = openHome(stage);
    home->ShowRegistered();
    ASSERT_TRUE(TypeInto(stage, "registered_account_textfield", "newcomer"));
    ASSERT_TRUE(TypeInto(stage, "registered_password_textfield", "secret1"));
    ASSERT_TRUE(TypeInto(stage, "registered_passwordok_textfield", "secret1"));
    ASSERT_TRUE(stage.tap("submit_button"));
    ASSERT_TRUE(settle(stage, home));
    // The name passes the panel's own length check, so this refusal is the service's answer.
    EXPECT_EQ(TextOf(stage, "registered_error_text"), "用户名已经存在！");
    EXPECT_FALSE(GetSQLData()->isLoggedIn);

    // A name with a space keeps the service's refusal, and the view states the rule.
    ASSERT_TRUE(TypeInto(stage, "registered_account_textfield", "kid 01"));
    ASSERT_TRUE(stage.tap("submit_button"));
    ASSERT_TRUE(settle(stage, home));
    EXPECT_EQ(TextOf(stage, "registered_error_text"), "用户名不合法！");
    EXPECT_TRUE(stage.isVisible("registered_name_rule"));
    // The rule shown to the user must name the space, which is what this name got wrong.
    EXPECT_NE(TextOf(stage, "registered_name_rule").find("空格"), std::string::npos);

    // A wrong password is the service's to refuse (no offline verifier for it here).
    home = openHome(stage);
    typeLogin(stage, home, "newcomer", "wrongpw1");
    ASSERT_TRUE(settle(stage, home));
    EXPECT_EQ(TextOf(stage, "login_error_text"), "您输入账号或密码有误！");
    EXPECT_FALSE(GetSQLData()->isLoggedIn);

    // The refused login left the view and the name in place, so the password alone is corrected.
    ASSERT_TRUE(TypeInto(stage, "password_textfield", "secret1"));
    ASSERT_TRUE(stage.tap("login_button"));
    ASSERT_TRUE(settle(stage, home));
    EXPECT_TRUE(GetSQLData()->isLoggedIn);
    EXPECT_FALSE(GetSQLData()->token.empty());
    // A new login gets a session of its own and does not reuse the token from registration.
    EXPECT_NE(GetSQLData()->token, firstToken);
    EXPECT_TRUE(home->getPromptImage()->isVisible());
    EXPECT_EQ(home->getPromptLabel()->getString(), "登录成功！");
    // A successful login closes the whole panel; the notice is shown by the home outside it.
    EXPECT_FALSE(home->getLoginPanel()->isVisible());
}

}  // namespace
