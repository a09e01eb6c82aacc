// The service's account information: any JSON value applied to an account either changes
// nothing (another account's, or not an object) or sets only the fields the object carries
// in their types; the account stays the logged-in one.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <rapidjson/document.h>

#include "data/AccountData.h"
#include "engine/json/JsonReader.h"
#include "net/AccountInfo.h"
#include "net/RequestCatalogue.h"

namespace {

bool sameAccount(const AccountData& a, const AccountData& b) {
    return a.userName == b.userName && a.email == b.email && a.mobile == b.mobile &&
           a.points == b.points && a.signInCount == b.signInCount && a.level == b.level &&
           a.token == b.token && a.isLoggedIn == b.isLoggedIn;
}

AccountData pupil() {
    AccountData account;
    account.isLoggedIn = true;
    account.userName = "pupil";
    account.email = "old@example.org";
    account.mobile = "13800000000";
    account.points = 7;
    account.signInCount = 2;
    account.level = 1;
    account.token = "ABCDEFGHJK234567";
    return account;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    rapidjson::Document document;
    if (!engine::JsonReader::parse(document, body)) {
        return 0;
    }
    static const AccountData before = pupil();
    AccountData account = pupil();
    const bool applied = ApplyAccountInfo(account, document);
    if (!applied && !sameAccount(account, before)) {
        std::abort();
    }
    if (applied && (!document.IsObject() || account.userName != before.userName ||
                    account.token != before.token || !account.isLoggedIn)) {
        std::abort();
    }
    if (applied && !HasJsonText(document, "email") && account.email != before.email) {
        std::abort();
    }
    return 0;
}
