/*
 * Helpers for scene tests that need an account: some speak to the service over HTTP, some set or
 * read what the scenes show, and one reads codes from the SMS log. Failure is mostly told by an
 * empty string, so callers should check the result before using it.
 */
#include "support/AccountSteps.h"

#include <fstream>
#include <regex>
#include <sstream>

#include "ServiceProcess.h"
#include "common/TextUtil.h"
#include "data/SQLData.h"
#include "engine/ui/Text.h"

std::string RegisterAccount(int port, const std::string& name, const std::string& password) {
    const HttpResult result = Get(
        port, "/interface/user?" + SignedNow() + "&action=register&username=" + UrlEncode(name) +
                  "&password=" + Coded(password) + "&mobile=&from=OvraAndroid&photo=&qqOpenId=");
    const auto at = result.body.find(";tk=");
    // Success needs both a leading "1" and a token: "1;tk=abc" has the mark at 1, and skipping its
    // 4 characters leaves "abc".
    if (result.body.rfind("1", 0) != 0 || at == std::string::npos) {
        return {};
    }
    return result.body.substr(at + 4);
}

std::string LoginBody(int port, const std::string& name, const std::string& password) {
    return Get(port, "/interface/user?" + SignedNow() + "&action=login&username=" +
                         UrlEncode(name) + "&password=" + Coded(password))
        .body;
}

// Fills the record directly without asking the service, so the token must come from a real
// registration or login if the service is to accept it.
void SetLoggedIn(const std::string& name, const std::string& password, const std::string& token) {
    SQLData* data = GetSQLData();
    data->isLoggedIn = true;
    data->userName = name;
    data->password = password;
    data->token = token;
}

std::string TextOf(const engine::testing::Stage& stage, const std::string& name) {
    auto* text = stage.findAs<engine::Text>(name);
    return text ? text->getString() : std::string();
}

std::string MessageText(const engine::testing::Stage& stage) {
    // The label may hold text while the box is hidden, so visibility is checked first.
    return stage.isVisible("messagebox_view") ? TextOf(stage, "messagebox_label") : std::string();
}

bool MessageShown(const engine::testing::Stage& stage, const std::string& text) {
    return MessageText(stage) == text;
}

void TypeInto(engine::testing::Stage& stage, const std::string& box, const std::string& text) {
    // The tap comes first to give the box the focus; its result is not checked.
    stage.tap(box);
    stage.type(text);
}

std::string LastSmsCode(const std::string& smsLog, const std::string& number) {
    std::ifstream in(smsLog);
    std::string line;
    std::string code;
    // Exactly six digits: the neighbours must be non-digits, or the end of the line, so a run of
    // seven does not match.
    static const std::regex six("[^0-9]([0-9]{6})([^0-9]|$)");
    while (std::getline(in, line)) {
        // The space after the number keeps a longer number with the same beginning from matching.
        if (line.rfind(number + " ", 0) != 0) {
            continue;
        }
        // The space stays in the text, since the pattern needs a non-digit before the code: "555
        // 123456" leaves " 123456".
        const std::string text = line.substr(number.size());
        std::smatch match;
        if (std::regex_search(text, match, six)) {
            // Overwritten by each later match, so the newest code wins.
            code = match[1];
        }
    }
    return code;
}
