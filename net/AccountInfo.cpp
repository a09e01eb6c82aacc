/*
 * Fills an account record from a JSON body, either a live answer or the copy kept in the settings.
 * Both go through applyText, so a stored body must pass the same checks as a fresh one. The
 * settings key is built from the record's userName, which must be set before either call.
 */
#include "net/AccountInfo.h"

#include "data/AccountData.h"
#include "engine/io/Settings.h"
#include "net/RequestCatalogue.h"

namespace {

bool readInt(const rapidjson::Value& object, const char* name, int* out) {
    auto member = object.FindMember(name);
    if (member == object.MemberEnd() || !member->value.IsInt()) {
        return false;
    }
    *out = member->value.GetInt();
    return true;
}

bool applyText(AccountData& account, const std::string& body) {
    auto document = ParseJsonObject(body);
    return document && IsAcceptedObject(*document) && ApplyAccountInfo(account, *document);
}

}  // namespace

std::string AccountInfoKey(const std::string& userName) {
    return "UserInfo" + userName;
}

bool ApplyAccountInfo(AccountData& account, const rapidjson::Value& object) {
    if (!object.IsObject()) {
        return false;
    }
    // Both username checks come before the first write, so a refused object leaves the record
    // untouched.
    if (HasJsonText(object, "username") && JsonText(object, "username") != account.userName) {
        return false;
    }
    if (auto username = object.FindMember("username");
        username != object.MemberEnd() && !username->value.IsString()) {
        return false;
    }
    account.email = JsonText(object, "email", account.email);
    readInt(object, "level", &account.level);
    account.mobile = JsonText(object, "mobile", account.mobile);
    readInt(object, "score", &account.points);
    readInt(object, "signCount", &account.signInCount);
    return true;
}

bool ApplyLiveAccountInfo(AccountData& account, const std::string& body) {
    if (!applyText(account, body)) {
        return false;
    }
    // The raw body is stored only after it was applied, so a refused answer does not replace the
    // last good copy.
    engine::Settings::instance().setString(AccountInfoKey(account.userName), body);
    return true;
}

bool ApplyStoredAccountInfo(AccountData& account) {
    const std::string stored =
        engine::Settings::instance().getString(AccountInfoKey(account.userName), "");
    return !stored.empty() && applyText(account, stored);
}
