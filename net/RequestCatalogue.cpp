/*
 * Turns a request kind and its values into a URL, and turns the body that comes back into a
 * ServiceAnswer with an outcome, texts and parsed data. FormRequestUrl picks a base address and a
 * form, lets fill put in the encoded values, and appends optional parameters. ReadServiceAnswer
 * sends the body to a reader for its kind, and those readers share the helpers for JSON, leading
 * numbers, transient codes and session tokens. No state is kept between calls. The readers depend
 * on the order of their tests, because several codes contain one another as text.
 */
#include "net/RequestCatalogue.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <initializer_list>
#include <string_view>

#include "common/PasswordCode.h"
#include "common/RequestSignature.h"
#include "common/TextUtil.h"
#include "engine/json/JsonReader.h"
#include "net/ServiceMessages.h"

namespace msg = service_messages;

namespace {

// Paths and queries exactly as the service expects them; every "%s" and "%d" is filled in
// order by fill().
constexpr std::string_view kLogin =
    "/interface/user?t=%s&m=%s&action=login&username=%s&password=%s";
// Differs from the plain login by the open id and the type, both after the password, so the first
// four values are the same for both forms.
constexpr std::string_view kBindingLogin =
    "/interface/user?t=%s&m=%s&action=login&username=%s&password=%s&qqOpenId=%s&type=bindQq";
constexpr std::string_view kIsBindQQ = "/interface/user?t=%s&m=%s&action=isBindQQ&openId=%s";
constexpr std::string_view kRegister =
    "/interface/user?t=%s&m=%s&action=register&username=%s&password=%s&mobile=%s"
    "&from=OvraAndroid&photo=%s&qqOpenId=%s";
// The user name comes before t and m here, unlike in most user forms. The value list in
// FormRequestUrl has to follow this order.
constexpr std::string_view kGetUserInfo =
    "/interface/user?action=getUserInfo&username=%s&t=%s&m=%s";
constexpr std::string_view kModifyPassword =
    "/interface/user?t=%s&m=%s&action=modifyPassword&username=%s&newpassword=%s&oldpassword=%s";
constexpr std::string_view kModifyUserMobile =
    "/interface/user?t=%s&m=%s&action=modifyUserMobile&username=%s&mobile=%s";
constexpr std::string_view kOperBeiScore =
    "/interface/user?t=%s&m=%s&action=operBeiScore&username=%s&scoreRule=%s&name=%s";
// The "%d" places are filled with text like the "%s" ones. totalRows is sent without a value.
constexpr std::string_view kGetTestList =
    "/interface/user?username=%s&t=%s&m=%s&action=getTestList&edition=%s&grade=%s&book=%s"
    "&rowsPerPage=%d&curPage=%d&totalRows=";
constexpr std::string_view kSaveTested =
    "/interface/user?action=saveTested&t=%s&m=%s&username=%s&testId=%d";
constexpr std::string_view kGetEditionApps =
    "/interface/user?action=getEditionApps&t=%s&m=%s&edition=%s&platform=%s";
constexpr std::string_view kUpdateMobileCode =
    "/interface/sms?action=updateMobileCode&mobile=%s&app=%s&t=%s&m=%s";
constexpr std::string_view kFeedback = "/add.do?phone=%s&content=%s&product=%s";
constexpr std::string_view kEditionList = "/ovra/getEditions%s.html";
constexpr std::string_view kAdvertList = "/ovra/advertising/getinformation.html";
constexpr std::string_view kResultShareList = "/ovra/wx/getinformation.html";
constexpr std::string_view kGameShareList = "/ovra/game/getinformation.html";
constexpr std::string_view kExamShareList = "/ovra/cj/getinformation.html";
constexpr std::string_view kLogout = "/interface/user?t=%s&m=%s&action=logout&username=%s&token=%s";

// Copies the form and replaces each placeholder with the next value, so "a=%s&b=%d" with "x" and
// "7" becomes "a=x&b=7". Values go in as they are, so callers encode them first. Only the form is
// scanned, which keeps a "%d" inside an encoded value such as "%d0" from being taken for a
// placeholder. With too few values a placeholder becomes empty; surplus values are ignored.
void fill(std::string& out, std::string_view form, std::initializer_list<std::string_view> values) {
    auto next = values.begin();
    for (std::size_t i = 0; i < form.size(); ++i) {
        if (form[i] == '%' && i + 1 < form.size() && (form[i + 1] == 's' || form[i + 1] == 'd')) {
            if (next != values.end()) {
                // The views may point at temporary strings made in the call; those live until the
                // full call expression ends, so nothing here may keep a view.
                out.append(*next++);
            }
            ++i;
        } else {
            out.push_back(form[i]);
        }
    }
}

// Starts with "&", so the URL must already have its "?" and a first parameter. The value is
// encoded here and must be passed in plain form, or it would be encoded twice.
void addParameter(std::string& out, std::string_view name, const std::string& value) {
    out.push_back('&');
    out.append(name);
    out.push_back('=');
    out.append(UrlEncode(value));
}

bool containsText(const std::string& body, std::string_view text) {
    return body.find(text) != std::string::npos;
}

// The token alphabet: capitals and the digits 2 to 7. It has no 0, no 1 and no minus sign, so a
// token in a body cannot be mistaken for one of the short result codes.
bool isBase32(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '2' && c <= '7');
}

// Plain ASCII, independent of the locale. The readers use it to tell a ticket, which starts with a
// letter, from a code.
bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Null stands for no text and is turned into an empty string, since a std::string must not be
// built from a null pointer. Token, score and JSON are left for the caller to fill in.
ServiceAnswer answerOf(RequestKind kind, ServiceOutcome outcome, const std::string& body,
                       const char* message = nullptr, const char* errorText = nullptr) {
    ServiceAnswer answer;
    answer.kind = kind;
    answer.outcome = outcome;
    answer.body = body;
    answer.message = message ? message : "";
    answer.errorText = errorText ? errorText : "";
    return answer;
}

// The message of a failed transfer, per kind: some kinds fail silently or leave it to the
// scene, registration also sets its view's error text.
ServiceAnswer transferFailed(RequestKind kind) {
    // The body is left empty in each case. A kind that is not listed gets the network message, so
    // a new request that should fail quietly has to be added to the first group.
    switch (kind) {
        case RequestKind::GetUserInfo:
        case RequestKind::SaveTested:
        case RequestKind::Logout:
        case RequestKind::AdvertList:
        case RequestKind::ResultShareList:
        case RequestKind::GameShareList:
        case RequestKind::ExamShareList:
            return answerOf(kind, ServiceOutcome::TransferFailed, {});
        case RequestKind::Register:
            return answerOf(kind, ServiceOutcome::TransferFailed, {}, msg::kNetworkUnavailable,
                            msg::kConnectionFailed);
        default:
            return answerOf(kind, ServiceOutcome::TransferFailed, {}, msg::kNetworkUnavailable);
    }
}

ServiceAnswer readLogin(RequestKind kind, const std::string& body) {
    const bool binding = kind == RequestKind::BindingLogin;
    // Has to come before the test for "1", because "-111" contains that digit and would otherwise
    // read as a successful login.
    if (HasTransientCode(body)) {
        return answerOf(kind, ServiceOutcome::Transient, body, msg::kServiceBusy,
                        binding ? nullptr : msg::kConnectionFailed);
    }
    if (containsText(body, "1")) {
        ServiceAnswer answer = answerOf(kind, ServiceOutcome::Success, body);
        // A body without a usable token still counts as a login; the token is then empty and
        // FormRequestUrl leaves it out of later requests that append it optionally.
        answer.token = ParseSessionToken(body);
        return answer;
    }
    return answerOf(kind, ServiceOutcome::Rejected, body, nullptr, msg::kWrongAccount);
}

// Keeps two negative results apart: a body that is no JSON object or has no code is Ignored, while
// a readable code other than 1 means NotBound.
ServiceAnswer readIsBindQQ(const std::string& body) {
    const RequestKind kind = RequestKind::IsBindQQ;
    auto document = ParseJsonObject(body);
    if (!document || !document->HasMember("code")) {
        return answerOf(kind, ServiceOutcome::Ignored, body);
    }
    const rapidjson::Value& code = (*document)["code"];
    // The code must be a JSON integer. The string "1" fails IsInt and reads as not bound.
    if (!code.IsInt() || code.GetInt() != 1) {
        return answerOf(kind, ServiceOutcome::NotBound, body);
    }
    ServiceAnswer answer = answerOf(kind, ServiceOutcome::Success, body);
    answer.userName = JsonText(*document, "username");
    std::string token = JsonText(*document, "token");
    // The token comes in a field of its own here. Putting the marker in front lets
    // ParseSessionToken apply the same alphabet and length rules as for the plain text answers.
    answer.token = ParseSessionToken(";tk=" + token);
    // Moved last, because the user name and token are read from the document first and the local
    // pointer is empty afterwards.
    answer.json = std::move(document);
    return answer;
}

ServiceAnswer readRegister(const std::string& body) {
    const RequestKind kind = RequestKind::Register;
    if (body.empty()) {
        return answerOf(kind, ServiceOutcome::Empty, body, nullptr, msg::kRegisterFailed);
    }
    // Comes before the code tests below, since "-111", "-222" and "-333" contain "-1", "-2" and
    // "-3" and would be shown as a fault in the chosen name.
    if (HasTransientCode(body)) {
        return answerOf(kind, ServiceOutcome::Transient, body, msg::kServiceBusy,
                        msg::kConnectionFailed);
    }
    // The order matters: "-1" holds a "1", and "10" must read as a failure.
    if (containsText(body, "-1")) {
        return answerOf(kind, ServiceOutcome::InvalidName, body, nullptr, msg::kInvalidName);
    }
    if (containsText(body, "-2")) {
        return answerOf(kind, ServiceOutcome::ForbiddenWords, body, nullptr, msg::kForbiddenWords);
    }
    if (containsText(body, "-3")) {
        return answerOf(kind, ServiceOutcome::NameTaken, body, nullptr, msg::kNameTaken);
    }
    if (containsText(body, "0")) {
        return answerOf(kind, ServiceOutcome::RegisterFailed, body, nullptr, msg::kRegisterFailed);
    }
    if (containsText(body, "1")) {
        ServiceAnswer answer = answerOf(kind, ServiceOutcome::Success, body);
        answer.token = ParseSessionToken(body);
        return answer;
    }
    // Reached when the body holds none of the known digits, for instance an HTML page without a 0
    // or a 1. No message is set.
    return answerOf(kind, ServiceOutcome::Ignored, body);
}

// Serves two callers. The ordinary fetch fails without a message, while the password check reports
// why it cannot go on and also needs a bound phone number.
ServiceAnswer readUserInfo(RequestKind kind, const std::string& body) {
    const bool check = kind == RequestKind::FindPasswordCheck;
    if (HasTransientCode(body)) {
        return answerOf(kind, ServiceOutcome::Transient, body, check ? msg::kServiceBusy : nullptr);
    }
    auto document = ParseJsonObject(body);
    // The pointer is tested first, so a body that did not parse is refused without being
    // dereferenced.
    const bool accepted = document && IsAcceptedObject(*document);
    if (!check) {
        if (!accepted) {
            return answerOf(kind, ServiceOutcome::Ignored, body);
        }
        ServiceAnswer answer = answerOf(kind, ServiceOutcome::Success, body);
        answer.json = std::move(document);
        return answer;
    }
    std::string mobile = accepted ? JsonText(*document, "mobile") : std::string();
    // Only the length is tested. A refused object and a missing number both give an empty text
    // here, so they share the NoBoundMobile outcome with a number of the wrong length.
    if (mobile.size() != 11) {
        return answerOf(kind, ServiceOutcome::NoBoundMobile, body, msg::kNoBoundMobile);
    }
    ServiceAnswer answer = answerOf(kind, ServiceOutcome::Success, body);
    answer.boundMobile = mobile;
    answer.json = std::move(document);
    return answer;
}

ServiceAnswer readPasswordChange(RequestKind kind, const std::string& body) {
    if (body.empty()) {
        return answerOf(kind, ServiceOutcome::Empty, body, msg::kPasswordNotChanged);
    }
    if (HasTransientCode(body)) {
        return answerOf(kind, ServiceOutcome::Transient, body, msg::kServiceBusy);
    }
    // The whole leading number is compared, so "1;tk=" followed by a token gives 1 and succeeds,
    // while "10" gives 10 and is rejected. A body without a leading number gives 0 and is rejected
    // too.
    const long value = ReadDecimal(body);
    if (value == 1) {
        ServiceAnswer answer = answerOf(kind, ServiceOutcome::Success, body, msg::kPasswordChanged);
        answer.token = ParseSessionToken(body);
        return answer;
    }
    if (value == -7) {
        return answerOf(kind, ServiceOutcome::WrongCode, body, msg::kWrongSmsCode);
    }
    return answerOf(kind, ServiceOutcome::Rejected, body, msg::kPasswordNotChanged);
}

ServiceAnswer readMobileChange(const std::string& body) {
    const RequestKind kind = RequestKind::ModifyUserMobile;
    if (body.empty()) {
        return answerOf(kind, ServiceOutcome::Empty, body, msg::kConnectionFailed);
    }
    // Our service, for a change of number: the old number's code was right, and a code went
    // to the new number, which is bound only once that one is typed too.
    constexpr std::string_view kConfirm = "2;sid=";
    // Must run before the number is read, because ReadDecimal would see 2 and the answer would end
    // as Rejected. The marker has 6 characters and the ticket 6 to 11, so the body has 12 to 17;
    // the lower bound is checked before the first ticket character is read. "2;sid=Abc123" gives
    // the ticket "Abc123".
    if (body.rfind(kConfirm, 0) == 0 && body.size() >= kConfirm.size() + 6 &&
        body.size() <= kConfirm.size() + 11 && isLetter(body[kConfirm.size()])) {
        ServiceAnswer answer =
            answerOf(kind, ServiceOutcome::ConfirmNewNumber, body, msg::kSmsCodeSent);
        answer.smsTicket = body.substr(kConfirm.size());
        return answer;
    }
    // Transient codes have no branch of their own here: "-111" reads as -111 and ends as Rejected
    // without a message.
    const long value = ReadDecimal(body);
    if (value == 1) {
        return answerOf(kind, ServiceOutcome::Success, body);
    }
    if (value == -7) {
        return answerOf(kind, ServiceOutcome::WrongCode, body, msg::kWrongSmsCode);
    }
    return answerOf(kind, ServiceOutcome::Rejected, body);
}

ServiceAnswer readScore(const std::string& body) {
    const RequestKind kind = RequestKind::OperBeiScore;
    // The daily sign-in is formed anew on a transient code, so the scene must see it.
    if (HasTransientCode(body)) {
        return answerOf(kind, ServiceOutcome::Transient, body, msg::kServiceBusy);
    }
    auto document = ParseJsonObject(body);
    // Each access is guarded by the test before it, because reading a missing member or a value of
    // another type breaks RapidJSON's preconditions.
    if (document && document->HasMember("code") && (*document)["code"].IsInt()) {
        const int code = (*document)["code"].GetInt();
        if (code == 1) {
            ServiceAnswer answer = answerOf(kind, ServiceOutcome::Success, body);
            // The score is optional. A code of 1 without an integer score is still a success and
            // leaves the answer's score at its initial value.
            if (document->HasMember("score") && (*document)["score"].IsInt()) {
                answer.score = (*document)["score"].GetInt();
            }
            answer.json = std::move(document);
            return answer;
        }
        // 0 is an ordinary result, kept apart from a refusal so that the scene can tell the two
        // apart. Other codes and unreadable bodies fall through to Rejected.
        if (code == 0) {
            return answerOf(kind, ServiceOutcome::GivenBefore, body);
        }
    }
    return answerOf(kind, ServiceOutcome::Rejected, body);
}

// An empty body and a body that is no array are different outcomes, and only the second can carry
// a message. An empty array "[]" is a success with nothing in it.
ServiceAnswer readList(RequestKind kind, const std::string& body, bool showsPrompt) {
    if (body.empty()) {
        return answerOf(kind, ServiceOutcome::Empty, body);
    }
    auto document = ParseJsonArray(body);
    if (!document) {
        return answerOf(kind, ServiceOutcome::Unreadable, body,
                        showsPrompt ? msg::kListUnreadable : nullptr);
    }
    ServiceAnswer answer = answerOf(kind, ServiceOutcome::Success, body);
    answer.json = std::move(document);
    return answer;
}

ServiceAnswer readSmsCode(const std::string& body) {
    const RequestKind kind = RequestKind::UpdateMobileCode;
    if (body.empty()) {
        return answerOf(kind, ServiceOutcome::Empty, body, msg::kSmsCodeFailed);
    }
    if (HasTransientCode(body)) {
        return answerOf(kind, ServiceOutcome::Transient, body, msg::kServiceBusy);
    }
    // The length decides success and the first character decides the meaning: "482913" is stored
    // as the code itself, "K48291" as a ticket to be sent back along with the code the user types.
    // Transient codes are ruled out before this.
    if (body.size() >= 6 && body.size() <= 11) {
        ServiceAnswer answer = answerOf(kind, ServiceOutcome::Success, body, msg::kSmsCodeSent);
        if (isLetter(body.front())) {
            answer.smsTicket = body;
        } else {
            answer.smsCode = body;
        }
        return answer;
    }
    return answerOf(kind, ServiceOutcome::Rejected, body, msg::kConnectionFailed);
}

ServiceAnswer readFeedback(const std::string& body) {
    const RequestKind kind = RequestKind::Feedback;
    if (body.empty()) {
        // An empty body sets no message, so the sender learns neither success nor failure from it.
        return answerOf(kind, ServiceOutcome::Ignored, body);
    }
    // The number may stand anywhere in the body, so text around it does no harm.
    if (containsText(body, "501")) {
        return answerOf(kind, ServiceOutcome::Success, body, msg::kFeedbackTaken);
    }
    return answerOf(kind, ServiceOutcome::Rejected, body, msg::kFeedbackFailed);
}

// The document is shared because the answer carries it on to the handlers. Null means the text did
// not parse; the root type is left to the two callers that want an object or an array.
std::shared_ptr<rapidjson::Document> parseJson(const std::string& body) {
    auto document = std::make_shared<rapidjson::Document>();
    if (!engine::JsonReader::parse(*document, body)) {
        return nullptr;
    }
    return document;
}

}  // namespace

// The policy depends on the kind alone, so sending code can ask for it before a URL is formed.
RequestPolicy RequestPolicyFor(RequestKind kind) {
    switch (kind) {
        case RequestKind::Login:
        case RequestKind::BindingLogin:
        case RequestKind::Register:
        case RequestKind::GetUserInfo:
        case RequestKind::FindPasswordCheck:
        case RequestKind::ResetPassword:
            return {3, true};
        case RequestKind::IsBindQQ:
            return {3, false};
        // Resent after every failed transfer; bounded so a dead network does not spin.
        case RequestKind::GetEditionApps:
        case RequestKind::EditionList:
            return {5, false};
        // A kind that is not listed gets the lowest count. A new request has to be put in a group
        // above to get more.
        default:
            return {1, false};
    }
}

// The results are string literals and stay valid for the life of the program. The switch has no
// default, so a compiler that checks enum switches can point out a kind without a name; the return
// after it covers values outside the enum.
const char* RequestKindName(RequestKind kind) {
    switch (kind) {
        case RequestKind::Login:
            return "login";
        case RequestKind::BindingLogin:
            return "binding login";
        case RequestKind::IsBindQQ:
            return "isBindQQ";
        case RequestKind::Register:
            return "register";
        case RequestKind::GetUserInfo:
            return "getUserInfo";
        case RequestKind::FindPasswordCheck:
            return "getUserInfo (find password)";
        case RequestKind::ChangePassword:
            return "modifyPassword";
        case RequestKind::ResetPassword:
            return "modifyPassword (find password)";
        case RequestKind::ModifyUserMobile:
            return "modifyUserMobile";
        case RequestKind::OperBeiScore:
            return "operBeiScore";
        case RequestKind::GetTestList:
            return "getTestList";
        case RequestKind::SaveTested:
            return "saveTested";
        case RequestKind::GetEditionApps:
            return "getEditionApps";
        case RequestKind::UpdateMobileCode:
            return "updateMobileCode";
        case RequestKind::Feedback:
            return "feedback";
        case RequestKind::EditionList:
            return "edition list";
        case RequestKind::AdvertList:
            return "advert list";
        case RequestKind::ResultShareList:
            return "result-share list";
        case RequestKind::GameShareList:
            return "game-share list";
        case RequestKind::ExamShareList:
            return "exam-share list";
        case RequestKind::Logout:
            return "logout";
    }
    return "request";
}

// Signed is the default, so a new kind gets t and m filled in unless it is listed here. The listed
// ones have forms without those two places.
bool IsSignedRequest(RequestKind kind) {
    switch (kind) {
        case RequestKind::Feedback:
        case RequestKind::EditionList:
        case RequestKind::AdvertList:
        case RequestKind::ResultShareList:
        case RequestKind::GameShareList:
        case RequestKind::ExamShareList:
            return false;
        default:
            return true;
    }
}

std::string FormRequestUrl(RequestKind kind, const RequestValues& v, const std::string& token,
                           long long time, const ServiceEndpoints& endpoints) {
    std::string t;
    std::string m;
    // m is computed from exactly the text sent as t, so both must come from the same time value.
    // For unsigned kinds they stay empty and are not used.
    if (IsSignedRequest(kind)) {
        t = std::to_string(time);
        m = GetMD5Code(t);
    }
    const auto enc = [](const std::string& text) { return UrlEncode(text); };
    // The password goes through PasswordCode first and is URL-encoded last, so whatever characters
    // the first step yields fit into the query.
    const auto pass = [](const std::string& password) { return UrlEncode(PasswordCode(password)); };
    // An empty token means no session, and the optional parameter is then left out instead of
    // being sent without a value.
    const bool withToken = !token.empty();

    std::string url;
    url.reserve(256);
    // fill matches values to places by position and cannot notice a swap. When a form changes, its
    // value list below must change with it.
    switch (kind) {
        case RequestKind::Login:
            url = endpoints.ServiceBaseUrl;
            fill(url, kLogin, {t, m, enc(v.userName), pass(v.password)});
            break;
        case RequestKind::BindingLogin:
            url = endpoints.ServiceBaseUrl;
            fill(url, kBindingLogin, {t, m, enc(v.userName), pass(v.password), enc(v.openId)});
            break;
        case RequestKind::IsBindQQ:
            url = endpoints.ServiceBaseUrl;
            fill(url, kIsBindQQ, {t, m, enc(v.openId)});
            break;
        case RequestKind::Register:
            url = endpoints.ServiceBaseUrl;
            // The registration view has no phone box and no photo: both travel empty.
            fill(url, kRegister,
                 {t, m, enc(v.userName), pass(v.password), enc(v.mobile), "", enc(v.openId)});
            break;
        case RequestKind::GetUserInfo:
            url = endpoints.ServiceBaseUrl;
            fill(url, kGetUserInfo, {enc(v.userName), t, m});
            if (withToken) {
                addParameter(url, "token", token);
            }
            break;
        case RequestKind::FindPasswordCheck:
            // Asked for an account nobody is logged in to: no token of ours belongs here.
            url = endpoints.ServiceBaseUrl;
            fill(url, kGetUserInfo, {enc(v.userName), t, m});
            break;
        case RequestKind::ChangePassword:
            url = endpoints.ServiceBaseUrl;
            // The new password comes before the old one, as in the form. Both are coded the same
            // way, so a swap would not show in the URL's shape.
            fill(url, kModifyPassword,
                 {t, m, enc(v.userName), pass(v.password), pass(v.oldPassword)});
            if (withToken) {
                addParameter(url, "token", token);
            }
            break;
        case RequestKind::ResetPassword:
            url = endpoints.ServiceBaseUrl;
            // The old password is unknown in this case and travels empty; the ticket and the typed
            // code take its place below.
            fill(url, kModifyPassword, {t, m, enc(v.userName), pass(v.password), ""});
            // Ticket and code go together. Without a ticket the code is left out, even if one was
            // typed.
            if (!v.smsTicket.empty()) {
                addParameter(url, "sid", v.smsTicket);
                addParameter(url, "code", v.smsCode);
            }
            break;
        case RequestKind::ModifyUserMobile:
            url = endpoints.ServiceBaseUrl;
            fill(url, kModifyUserMobile, {t, m, enc(v.userName), enc(v.mobile)});
            if (withToken) {
                addParameter(url, "token", token);
            }
            // The same pair as for a password reset, but sent beside the session token, because
            // this change belongs to a logged-in account.
            if (!v.smsTicket.empty()) {
                addParameter(url, "sid", v.smsTicket);
                addParameter(url, "code", v.smsCode);
            }
            break;
        case RequestKind::OperBeiScore:
            url = endpoints.ServiceBaseUrl;
            fill(url, kOperBeiScore, {t, m, enc(v.userName), v.scoreRule, enc(v.scoreName)});
            if (withToken) {
                addParameter(url, "token", token);
            }
            break;
        case RequestKind::GetTestList:
            url = endpoints.ServiceBaseUrl;
            // The last two values fill rowsPerPage and curPage, so one request asks for page 1
            // with up to 100 rows.
            fill(url, kGetTestList,
                 {enc(v.userName), t, m, enc(v.edition), enc(v.grade), enc(v.book), "100", "1"});
            if (withToken) {
                addParameter(url, "token", token);
            }
            break;
        case RequestKind::SaveTested:
            url = endpoints.ServiceBaseUrl;
            // std::to_string makes a temporary that lasts until fill has returned, which is long
            // enough because fill copies the text into the URL.
            fill(url, kSaveTested, {t, m, enc(v.userName), std::to_string(v.testId)});
            if (withToken) {
                addParameter(url, "token", token);
            }
            break;
        case RequestKind::GetEditionApps:
            url = endpoints.ServiceBaseUrl;
            fill(url, kGetEditionApps, {t, m, enc(v.edition), "android"});
            break;
        case RequestKind::UpdateMobileCode:
            url = endpoints.ServiceBaseUrl;
            fill(url, kUpdateMobileCode, {enc(v.mobile), enc(service_messages::kAppName), t, m});
            // Name and purpose are appended only when given, so a plain code request carries just
            // the number and the app name besides t and m.
            if (!v.userName.empty()) {
                addParameter(url, "username", v.userName);
            }
            if (!v.smsPurpose.empty()) {
                addParameter(url, "purpose", v.smsPurpose);
            }
            // Binding and changing a number act on the logged-in account; finding a password
            // has no session yet.
            if (withToken && v.smsPurpose != "findpwd") {
                addParameter(url, "token", token);
            }
            break;
        case RequestKind::Feedback:
            // Goes to a base address of its own. The phone number and text are sent without t, m
            // or token.
            url = endpoints.FeedbackBaseUrl;
            fill(url, kFeedback, {enc(v.mobile), enc(v.content), enc(service_messages::kAppName)});
            break;
        case RequestKind::EditionList:
            url = endpoints.DownloadBaseUrl;
            // The empty value closes the gap in the form, giving "/ovra/getEditions.html".
            fill(url, kEditionList, {""});
            break;
        case RequestKind::AdvertList:
            url = endpoints.DownloadBaseUrl;
            // This path has no placeholders, so it is appended directly without going through
            // fill.
            url.append(kAdvertList);
            break;
        case RequestKind::ResultShareList:
            url = endpoints.DownloadBaseUrl;
            url.append(kResultShareList);
            break;
        case RequestKind::GameShareList:
            url = endpoints.DownloadBaseUrl;
            url.append(kGameShareList);
            break;
        case RequestKind::ExamShareList:
            url = endpoints.DownloadBaseUrl;
            url.append(kExamShareList);
            break;
        case RequestKind::Logout:
            url = endpoints.ServiceBaseUrl;
            // The token is a fixed part of this form. Without a session it is sent as an empty
            // "token=", unlike the optional parameter elsewhere.
            fill(url, kLogout, {t, m, enc(v.userName), enc(token)});
            break;
    }
    return url;
}

// A failed transfer is decided before the body is looked at, so a partial body never reaches a
// reader.
ServiceAnswer ReadServiceAnswer(RequestKind kind, bool transferred, const std::string& body) {
    if (!transferred) {
        return transferFailed(kind);
    }
    switch (kind) {
        case RequestKind::Login:
        case RequestKind::BindingLogin:
            return readLogin(kind, body);
        case RequestKind::IsBindQQ:
            return readIsBindQQ(body);
        case RequestKind::Register:
            return readRegister(body);
        case RequestKind::GetUserInfo:
        case RequestKind::FindPasswordCheck:
            return readUserInfo(kind, body);
        case RequestKind::ChangePassword:
        case RequestKind::ResetPassword:
            return readPasswordChange(kind, body);
        case RequestKind::ModifyUserMobile:
            return readMobileChange(body);
        case RequestKind::OperBeiScore:
            return readScore(body);
        case RequestKind::GetTestList:
            // The body is passed on unparsed and counts as a success even when empty; whoever
            // handles the answer has to check the text, as no JSON is attached.
            return answerOf(kind, ServiceOutcome::Success, body);
        case RequestKind::GetEditionApps:
        case RequestKind::EditionList:
            return readList(kind, body, true);
        case RequestKind::AdvertList:
        case RequestKind::ResultShareList:
        case RequestKind::GameShareList:
        case RequestKind::ExamShareList:
            return readList(kind, body, false);
        case RequestKind::UpdateMobileCode:
            return readSmsCode(body);
        case RequestKind::Feedback:
            return readFeedback(body);
        // Nothing in these answers is evaluated. They leave the switch and are returned as
        // Ignored, with the body kept.
        case RequestKind::SaveTested:
        case RequestKind::Logout:
            break;
    }
    return answerOf(kind, ServiceOutcome::Ignored, body);
}

// Looks for the codes anywhere in the body. Readers that search for shorter codes have to call it
// first, as these contain them.
bool HasTransientCode(const std::string& body) {
    return containsText(body, "-333") || containsText(body, "-111") || containsText(body, "-222");
}

// strtol skips leading white space, takes a sign and stops at the first character that is no
// digit: "-7 text" gives -7 and "text" gives 0. An empty body also gives 0, so callers that need
// to tell it apart test for it beforehand.
long ReadDecimal(const std::string& body) {
    // strtol sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would look like an overflow.
    errno = 0;
    const long value = std::strtol(body.c_str(), nullptr, 10);
    // An overlong number is no small code; keep it away from 1 and -7.
    return errno == ERANGE ? (value < 0 ? LONG_MIN : LONG_MAX) : value;
}

// Takes the text after the first marker up to the first character outside the token alphabet. A
// result of 16 to 128 characters is returned; a shorter or longer one counts as no token, and so
// does a body without the marker. Callers need only test for an empty string.
std::string ParseSessionToken(const std::string& body) {
    constexpr std::string_view kMarker = ";tk=";
    const auto at = body.find(kMarker);
    if (at == std::string::npos) {
        return {};
    }
    std::string token;
    // In "1;tk=" followed by 20 capitals and ";x", the second semicolon ends the loop and the 20
    // capitals are kept.
    for (std::size_t i = at + kMarker.size(); i < body.size() && isBase32(body[i]); ++i) {
        token.push_back(body[i]);
    }
    // Far longer than any token our service issues: not one.
    if (token.size() < 16 || token.size() > 128) {
        return {};
    }
    return token;
}

// Unparsable text and JSON of another type both give null, so one pointer test is enough before
// members are looked up.
std::shared_ptr<rapidjson::Document> ParseJsonObject(const std::string& body) {
    auto document = parseJson(body);
    return document && document->IsObject() ? document : nullptr;
}

// Handlers call GetArray on the result without a further type test, which RapidJSON permits only
// on an array. This check is what makes that valid.
std::shared_ptr<rapidjson::Document> ParseJsonArray(const std::string& body) {
    auto document = parseJson(body);
    return document && document->IsArray() ? document : nullptr;
}

bool IsAcceptedObject(const rapidjson::Value& object) {
    if (!object.IsObject()) {
        return false;
    }
    auto code = object.FindMember("code");
    // A missing code counts as accepted, so answers that send plain data pass. If it is present it
    // must be the integer 1; 0 or the string "1" is refused.
    return code == object.MemberEnd() || (code->value.IsInt() && code->value.GetInt() == 1);
}

std::string JsonText(const rapidjson::Value& object, const char* name,
                     const std::string& fallback) {
    // List elements can be of any JSON type, and FindMember may only be called on an object, so a
    // bare number or string in a list ends here with the fallback.
    if (!object.IsObject()) {
        return fallback;
    }
    auto member = object.FindMember(name);
    if (member == object.MemberEnd() || !member->value.IsString()) {
        return fallback;
    }
    // The length is passed explicitly, so a text with an embedded null character is copied whole
    // instead of being cut there.
    return std::string(member->value.GetString(), member->value.GetStringLength());
}

// Tells an absent member from an empty text, which JsonText with its fallback cannot. An empty
// string counts as present, so a list can clear a text on purpose.
bool HasJsonText(const rapidjson::Value& object, const char* name) {
    if (!object.IsObject()) {
        return false;
    }
    auto member = object.FindMember(name);
    return member != object.MemberEnd() && member->value.IsString();
}
