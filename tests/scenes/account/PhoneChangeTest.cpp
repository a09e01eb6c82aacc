// Changing the bound number against the reference service: the code to the old number is
// not enough, the new number is bound only with the code that went to it.

#include <gtest/gtest.h>

#include <string>

#include "ServiceProcess.h"
#include "common/TextUtil.h"
#include "data/SQLData.h"
#include "engine/ui/EditBox.h"
#include "scenes/account/UserScene.h"
#include "support/AccountSteps.h"
#include "support/SceneStage.h"

namespace {

// Binds a number without the scene, in two signed requests. The body of the SMS answer is the
// ticket (sid); the second request sends it back with the code, which can be read from the SMS log
// only after the first request has been answered. Returns the body of the second answer, "1" when
// the number was bound.
std::string bindFirstNumber(const ServiceProcess& service, const std::string& name,
                            const std::string& token, const std::string& number) {
    const std::string sid =
        Get(service.port(), "/interface/sms?action=updateMobileCode&mobile=" + number + "&app=x&" +
                                service.signedNow() + "&username=" + name +
                                "&purpose=bind&token=" + token)
            .body;
    return Get(service.port(), "/interface/user?" + service.signedNow() +
                                   "&action=modifyUserMobile&username=" + name +
                                   "&mobile=" + number + "&token=" + token + "&sid=" + sid +
                                   "&code=" + LastSmsCode(service.smsLog(), number))
        .body;
}

TEST(UserScenePhoneChange, TheNewNumberIsBoundOnlyWithTheCodeSentToIt) {
    ServiceProcess service({}, true);
    ASSERT_TRUE(service.running());
    SceneStage stage;
    EndpointsAt endpoints(service.port());
    const std::string oldNumber = "13811110000";
    const std::string newNumber = "13922223333";
    const std::string token = RegisterAccount(service.port(), "xiaofang", "secret1");
    ASSERT_EQ(bindFirstNumber(service, "xiaofang", token, oldNumber), "1");
    service.advanceClock(120);  // past the minute between two codes of one account
    SetLoggedIn("xiaofang", "secret1", token);
    // Set before the scene is created: the change window compares the typed old number with this
    // value and refuses any other.
    GetSQLData()->mobile = oldNumber;
    stage.run(UserScene::createScene());
    auto* scene = RunningLayer<UserScene>(stage);
    ASSERT_NE(scene, nullptr);

    scene->showModifyPhoneWindow();
    stage.advance(1.0);
    TypeInto(stage, "textfield_modify_phone_old_edit", oldNumber);
    ASSERT_TRUE(stage.tap("find_code_modify_phone_button"));
    ASSERT_TRUE(stage.waitFor([&] { return MessageText(stage) == "验证码发送成功！"; }, 15));
    stage.tap("messagebox_ok_button");
    stage.frame();
    const std::string oldCode = LastSmsCode(service.smsLog(), oldNumber);
    ASSERT_EQ(oldCode.size(), 6u);

    TypeInto(stage, "textfield_modify_phone_new_edit", newNumber);
    // The new number is entered together with the code that went to the old one. Confirming this
    // pair does not finish the change; it makes a second code go to 13922223333.
    TypeInto(stage, "textfield_code_modify_phone_edit", oldCode);
    ASSERT_TRUE(stage.tap("ok_modify_phone_button"));
    ASSERT_TRUE(stage.waitFor(
        [&] {
            return TextOf(stage, "text_modify_phone_error") == "验证码已发送到新手机号，请输入";
        },
        15));
    // Halfway through, the session must still hold the old number, since nobody has yet shown that
    // the new one can be reached.
    EXPECT_EQ(GetSQLData()->mobile, oldNumber);
    const std::string newCode = LastSmsCode(service.smsLog(), newNumber);
    ASSERT_EQ(newCode.size(), 6u);
    // The used code is cleared from the box, so the next confirmation cannot send it again by
    // accident.
    EXPECT_TRUE(scene->getEditBox("textfield_code_modify_phone")->getText().empty());

    scene->getEditBox("textfield_code_modify_phone")->setText(newCode);
    // The same button now carries the second step, this time with the code from the new number.
    ASSERT_TRUE(stage.tap("ok_modify_phone_button"));
    ASSERT_TRUE(
        stage.waitFor([&] { return MessageText(stage) == "恭喜您，修改手机号成功！"; }, 15));
    EXPECT_EQ(GetSQLData()->mobile, newNumber);
    // Asks the service itself, because the session data alone would not show that the change was
    // stored there.
    const HttpResult info =
        Get(service.port(), "/interface/user?action=getUserInfo&username=xiaofang&" +
                                service.signedNow() + "&token=" + GetSQLData()->token);
    EXPECT_NE(info.body.find(newNumber), std::string::npos) << info.body;
}

}  // namespace
