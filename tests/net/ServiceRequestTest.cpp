/*
 * Checks how a service request is formed, sent, repeated and read. exchange() sends one request to
 * the scripted server and runs frames until the handler is called, so a test sees the whole path
 * from the values through the address to the ServiceAnswer and, when an AccountData is passed, the
 * changes made to it. A script gives one body per transfer, in order, so it has to match the
 * repeats and any login that goes ahead of the request. Tests of the address alone call
 * FormRequestUrl with a fixed time and need no server.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "NetTestEnvironment.h"
#include "common/PasswordCode.h"
#include "common/RequestSignature.h"
#include "common/TextUtil.h"
#include "data/AccountData.h"
#include "engine/io/Settings.h"
#include "net/AccountInfo.h"
#include "net/RequestCatalogue.h"
#include "net/ServiceMessages.h"
#include "net/ServiceRequest.h"

namespace msg = service_messages;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// 52 characters from A to Z and 2 to 7, none of which percent-encoding changes, so it can be
// compared directly with a parameter that has not been decoded.
const std::string kToken = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567ABCDEFGHIJKLMNOPQRST";

// The path part of an address: after the authority, before the query.
std::string pathOf(const std::string& url) {
    auto start = url.find('/', url.find("://") + 3);
    auto query = url.find('?', start);
    return url.substr(start, query == std::string::npos ? std::string::npos : query - start);
}

// The value of one query parameter, still percent-encoded.
std::optional<std::string> parameter(const std::string& url, const std::string& name) {
    // A missing parameter gives nullopt and one without a value gives an empty string. Tests
    // depend on the difference, since some parameters must be sent empty and others not at all.
    auto query = url.find('?');
    if (query == std::string::npos) {
        return std::nullopt;
    }
    std::string rest = url.substr(query + 1);
    std::size_t pos = 0;
    // For "a=1&b=2" the pairs end at 3 and 7; after the last one pos is 8, past the size of 7,
    // which ends the loop.
    while (pos <= rest.size()) {
        auto end = std::min(rest.find('&', pos), rest.size());
        std::string pair = rest.substr(pos, end - pos);
        auto eq = pair.find('=');
        // Without a "=" eq is npos, so the whole pair is compared as the name. The first match
        // wins, and a later "=" stays part of the value.
        if (pair.substr(0, eq) == name) {
            return eq == std::string::npos ? std::string() : pair.substr(eq + 1);
        }
        pos = end + 1;
    }
    return std::nullopt;
}

std::string percentDecode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The bound needs both hex digits to be there: in "%26" i is 0 and 2 is below the size of
        // 3, so the result is "&". An escape cut short at the end is copied as it stands.
        if (text[i] == '%' && i + 2 < text.size()) {
            out.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
            i += 2;
        } else {
            // In a query a plus stands for a space; a real plus arrives as %2B and is handled
            // above.
            out.push_back(text[i] == '+' ? ' ' : text[i]);
        }
    }
    return out;
}

class ServiceRequestTest : public ::testing::Test {
  protected:
    // Sends one request and waits for its one answer; fails the test when a second comes.
    ServiceAnswer exchange(RequestKind kind, const RequestValues& values,
                           AccountData* account = nullptr) {
        // The handler writes to these two by reference. They are declared before the request and
        // so outlive it.
        int answers = 0;
        ServiceAnswer got;
        ServiceRequest request(
            kind,
            [&](const ServiceAnswer& answer) {
                ++answers;
                got = answer;
            },
            nullptr, account);
        request.send(values);
        // Kept for tests that compare the address the request reports with the one the server
        // recorded.
        lastUrl = request.url();
        EXPECT_TRUE(env.stage.waitFor([&] { return answers > 0; }, 20));
        // Frames go on for a moment after the first answer, so that a second one would be counted
        // before the check.
        env.stage.advance(0.1);
        EXPECT_EQ(answers, 1);
        return got;
    }

    NetTestEnvironment env;
    std::string lastUrl;
};

// message and errorText are separate results: a refused login fills errorText alone, while one
// that stays transient fills both. The number of bodies is also the number of attempts the answer
// must report.
struct Row {
    RequestKind kind;
    std::vector<std::string> bodies;  // one per transfer the row expects
    ServiceOutcome outcome;
    std::string message;
    std::string errorText;
};

TEST_F(ServiceRequestTest, EveryOutcomeRowReadsItsBodies) {
    // The rows keep near misses apart. For a password change "01" is the number 1 and succeeds,
    // while "11" is eleven and does not. "-222-22" has seven bytes, a length an SMS code may have,
    // and still reads as transient.
    const std::string busy = msg::kServiceBusy;
    const std::string failed = msg::kConnectionFailed;
    // The bodies also show which kinds repeat on a transient code: Login, BindingLogin, Register
    // and FindPasswordCheck report it after three such answers, ChangePassword, UpdateMobileCode
    // and OperBeiScore after the first. A different answer on the way ends the repeats and decides
    // the outcome.
    const std::vector<Row> rows = {
        // Login: transient codes first (they hold a "1"), then "contains 1".
        {RequestKind::Login, {"1"}, ServiceOutcome::Success, "", ""},
        {RequestKind::Login, {"1;tk=" + kToken}, ServiceOutcome::Success, "", ""},
        {RequestKind::Login, {"0"}, ServiceOutcome::Rejected, "", msg::kWrongAccount},
        {RequestKind::Login, {""}, ServiceOutcome::Rejected, "", msg::kWrongAccount},
        {RequestKind::Login, {"-111", "-222", "-333"}, ServiceOutcome::Transient, busy, failed},
        {RequestKind::Login, {"-222", "1"}, ServiceOutcome::Success, "", ""},
        {RequestKind::BindingLogin, {"x-333", "-111", "-111"}, ServiceOutcome::Transient, busy, ""},
        {RequestKind::BindingLogin, {"no"}, ServiceOutcome::Rejected, "", msg::kWrongAccount},
        {RequestKind::BindingLogin, {"1"}, ServiceOutcome::Success, "", ""},
        // Registration: "-1" before "-2" before "-3" before "0" before "1".
        {RequestKind::Register, {"-10"}, ServiceOutcome::InvalidName, "", msg::kInvalidName},
        {RequestKind::Register, {"-2"}, ServiceOutcome::ForbiddenWords, "", msg::kForbiddenWords},
        {RequestKind::Register, {"-3"}, ServiceOutcome::NameTaken, "", msg::kNameTaken},
        {RequestKind::Register, {"10"}, ServiceOutcome::RegisterFailed, "", msg::kRegisterFailed},
        {RequestKind::Register, {"1"}, ServiceOutcome::Success, "", ""},
        {RequestKind::Register, {"ok"}, ServiceOutcome::Ignored, "", ""},
        {RequestKind::Register, {""}, ServiceOutcome::Empty, "", msg::kRegisterFailed},
        {RequestKind::Register, {"-111", "-111", "-111"}, ServiceOutcome::Transient, busy, failed},
        // Password change: the body read as a decimal integer.
        {RequestKind::ChangePassword, {" 1"}, ServiceOutcome::Success, msg::kPasswordChanged, ""},
        {RequestKind::ChangePassword, {"1\n"}, ServiceOutcome::Success, msg::kPasswordChanged, ""},
        {RequestKind::ChangePassword, {"01"}, ServiceOutcome::Success, msg::kPasswordChanged, ""},
        {RequestKind::ChangePassword,
         {"11"},
         ServiceOutcome::Rejected,
         msg::kPasswordNotChanged,
         ""},
        {RequestKind::ChangePassword, {""}, ServiceOutcome::Empty, msg::kPasswordNotChanged, ""},
        {RequestKind::ChangePassword, {"-111"}, ServiceOutcome::Transient, busy, ""},
        {RequestKind::ChangePassword, {"-7"}, ServiceOutcome::WrongCode, msg::kWrongSmsCode, ""},
        {RequestKind::ChangePassword,
         {"99999999999999999999999"},
         ServiceOutcome::Rejected,
         msg::kPasswordNotChanged,
         ""},
        {RequestKind::ResetPassword,
         {"-111", "-111", "1;tk=" + kToken},
         ServiceOutcome::Success,
         msg::kPasswordChanged,
         ""},
        // Mobile change: transient codes read as a failure.
        {RequestKind::ModifyUserMobile, {"1"}, ServiceOutcome::Success, "", ""},
        {RequestKind::ModifyUserMobile, {"-111"}, ServiceOutcome::Rejected, "", ""},
        {RequestKind::ModifyUserMobile, {""}, ServiceOutcome::Empty, failed, ""},
        {RequestKind::ModifyUserMobile, {"-7"}, ServiceOutcome::WrongCode, msg::kWrongSmsCode, ""},
        // Our service's change of number: a code went to the new number, with its ticket.
        {RequestKind::ModifyUserMobile,
         {"2;sid=SABCDEFGHJK"},
         ServiceOutcome::ConfirmNewNumber,
         msg::kSmsCodeSent,
         ""},
        {RequestKind::ModifyUserMobile, {"2;sid=123456"}, ServiceOutcome::Rejected, "", ""},
        {RequestKind::ModifyUserMobile, {"2"}, ServiceOutcome::Rejected, "", ""},
        // SMS: 6 to 11 bytes carry the code or our service's ticket.
        {RequestKind::UpdateMobileCode, {"12345"}, ServiceOutcome::Rejected, failed, ""},
        {RequestKind::UpdateMobileCode, {"123456"}, ServiceOutcome::Success, msg::kSmsCodeSent, ""},
        {RequestKind::UpdateMobileCode,
         {"SABCDEFGHIJ"},
         ServiceOutcome::Success,
         msg::kSmsCodeSent,
         ""},
        {RequestKind::UpdateMobileCode, {"123456789012"}, ServiceOutcome::Rejected, failed, ""},
        {RequestKind::UpdateMobileCode, {"-429"}, ServiceOutcome::Rejected, failed, ""},
        {RequestKind::UpdateMobileCode, {""}, ServiceOutcome::Empty, msg::kSmsCodeFailed, ""},
        {RequestKind::UpdateMobileCode, {"-222-22"}, ServiceOutcome::Transient, busy, ""},
        // Feedback: "501" anywhere.
        {RequestKind::Feedback, {"thanks 501"}, ServiceOutcome::Success, msg::kFeedbackTaken, ""},
        {RequestKind::Feedback, {"500"}, ServiceOutcome::Rejected, msg::kFeedbackFailed, ""},
        {RequestKind::Feedback, {""}, ServiceOutcome::Ignored, "", ""},
        // Points.
        {RequestKind::OperBeiScore, {R"({"code":1,"score":50})"}, ServiceOutcome::Success, "", ""},
        {RequestKind::OperBeiScore, {R"({"code":0})"}, ServiceOutcome::GivenBefore, "", ""},
        {RequestKind::OperBeiScore, {R"({"code":-1})"}, ServiceOutcome::Rejected, "", ""},
        {RequestKind::OperBeiScore, {R"({"score":5})"}, ServiceOutcome::Rejected, "", ""},
        {RequestKind::OperBeiScore, {"-111"}, ServiceOutcome::Transient, busy, ""},
        // Open id binding: no transient test, "code" read by value.
        {RequestKind::IsBindQQ,
         {R"({"code":1,"username":"tom"})"},
         ServiceOutcome::Success,
         "",
         ""},
        {RequestKind::IsBindQQ, {R"({"code":0})"}, ServiceOutcome::NotBound, "", ""},
        {RequestKind::IsBindQQ, {R"({"code":"1"})"}, ServiceOutcome::NotBound, "", ""},
        {RequestKind::IsBindQQ, {R"({"username":"tom"})"}, ServiceOutcome::Ignored, "", ""},
        {RequestKind::IsBindQQ, {"[1]"}, ServiceOutcome::Ignored, "", ""},
        {RequestKind::IsBindQQ, {"-111"}, ServiceOutcome::Ignored, "", ""},
        // Find-password check: an 11-character bound number (ours is masked).
        {RequestKind::FindPasswordCheck,
         {R"({"username":"tom","mobile":"138****5678"})"},
         ServiceOutcome::Success,
         "",
         ""},
        {RequestKind::FindPasswordCheck,
         {R"({"mobile":"1381234"})"},
         ServiceOutcome::NoBoundMobile,
         msg::kNoBoundMobile,
         ""},
        {RequestKind::FindPasswordCheck,
         {R"({"code":2,"mobile":"13812345678"})"},
         ServiceOutcome::NoBoundMobile,
         msg::kNoBoundMobile,
         ""},
        {RequestKind::FindPasswordCheck,
         {"-111", "-111", "-111"},
         ServiceOutcome::Transient,
         busy,
         ""},
        // Lists.
        {RequestKind::EditionList, {"[]"}, ServiceOutcome::Success, "", ""},
        {RequestKind::EditionList, {""}, ServiceOutcome::Empty, "", ""},
        {RequestKind::EditionList, {"{}"}, ServiceOutcome::Unreadable, msg::kListUnreadable, ""},
        {RequestKind::GetEditionApps,
         {"[{]"},
         ServiceOutcome::Unreadable,
         msg::kListUnreadable,
         ""},
        {RequestKind::AdvertList, {"[{}]"}, ServiceOutcome::Success, "", ""},
        {RequestKind::AdvertList, {"oops"}, ServiceOutcome::Unreadable, "", ""},
        {RequestKind::SaveTested, {"{}"}, ServiceOutcome::Ignored, "", ""},
    };
    // One set of values serves all rows; the answer decides the outcome, and a kind takes from the
    // set what its address needs.
    RequestValues values{.userName = "tom", .password = "secret", .mobile = "13812345678"};
    for (const Row& row : rows) {
        // Names the kind and the last body when a check fails, as all rows share the same lines.
        SCOPED_TRACE(std::string(RequestKindName(row.kind)) + " answered \"" + row.bodies.back() +
                     "\"");
        // The path depends on the kind and not on the time or the token, so an address formed with
        // time 1 and no token shows where to place the script. It must be in place before the
        // request is sent.
        std::string path = pathOf(FormRequestUrl(row.kind, values, {}, 1, GetServiceEndpoints()));
        env.server.script(path, row.bodies);
        ServiceAnswer answer = exchange(row.kind, values);
        EXPECT_EQ(answer.outcome, row.outcome);
        EXPECT_EQ(answer.message, row.message);
        EXPECT_EQ(answer.errorText, row.errorText);
        // A repeat too many or too few fails here even when the outcome is right.
        EXPECT_EQ(answer.attempts, static_cast<int>(row.bodies.size()));
        // After repeats the answer carries the body of the last transfer, not of the first.
        EXPECT_EQ(answer.body, row.bodies.back());
    }
}

TEST_F(ServiceRequestTest, AnswersCarryWhatTheScenesKeep) {
    // One script serves two requests: the first takes "123456" and the second "SABCDEFGHIJ". The
    // digits land in smsCode and the ticket in smsTicket, and the other field stays empty, so a
    // scene can tell which it was given.
    env.server.script("/interface/sms", {"123456", "SABCDEFGHIJ"});
    ServiceAnswer code = exchange(RequestKind::UpdateMobileCode, {.mobile = "13812345678"});
    EXPECT_EQ(code.smsCode, "123456");
    EXPECT_EQ(code.smsTicket, "");
    ServiceAnswer ticket = exchange(RequestKind::UpdateMobileCode, {.mobile = "13812345678"});
    EXPECT_EQ(ticket.smsTicket, "SABCDEFGHIJ");
    EXPECT_EQ(ticket.smsCode, "");

    // Points and open id binding share this path, so the two calls below must keep the order of
    // the bodies.
    env.server.script(
        "/interface/user",
        {R"({"code":1,"score":50})", R"({"code":1,"username":"tom","token":")" + kToken + R"("})"});
    EXPECT_EQ(exchange(RequestKind::OperBeiScore, {.userName = "tom"}).score, 50);
    ServiceAnswer bound = exchange(RequestKind::IsBindQQ, {.openId = "ABC"});
    EXPECT_EQ(bound.userName, "tom");
    EXPECT_EQ(bound.token, kToken);
}

TEST_F(ServiceRequestTest, ResendRepeatsTheFirstAddressExactly) {
    env.server.script("/interface/user", {"-111", "-111", "-111"});
    ServiceAnswer answer = exchange(RequestKind::Login, {.userName = "汤姆", .password = "pw"});
    ASSERT_EQ(answer.outcome, ServiceOutcome::Transient);
    auto recorded = env.server.recorded();
    // Three transient answers use up the attempts of a login, so three transfers are on record.
    // The size is asserted because the elements are read next.
    ASSERT_EQ(recorded.size(), 3u);
    // The address holds a time and a password value formed for the request, so equal records show
    // that a repeat reuses the first address instead of forming a new one.
    EXPECT_EQ(recorded[0], recorded[1]);
    EXPECT_EQ(recorded[1], recorded[2]);
    // The server records the path with its query, so putting its base in front must give the
    // address the request reports.
    EXPECT_EQ(lastUrl, env.server.base() + recorded[0]);
}

TEST_F(ServiceRequestTest, NoNetworkReportsOnlyAfterTheLastAttempt) {
    // Nothing listens on this port, so the transfers fail by themselves and no body has to be
    // scripted.
    SetServiceEndpoints(ServiceEndpoints::withBase("http://127.0.0.1:" +
                                                   std::to_string(ScriptedServer::closedPort())));
    struct Case {
        RequestKind kind;
        int attempts;
        std::string message;
    };
    // The number of attempts belongs to the kind: a password change is tried once, a login three
    // times and the edition list five times. The advert list fails without a message.
    for (const Case& c : {Case{RequestKind::Login, 3, msg::kNetworkUnavailable},
                          Case{RequestKind::IsBindQQ, 3, msg::kNetworkUnavailable},
                          Case{RequestKind::ResetPassword, 3, msg::kNetworkUnavailable},
                          Case{RequestKind::ChangePassword, 1, msg::kNetworkUnavailable},
                          Case{RequestKind::Feedback, 1, msg::kNetworkUnavailable},
                          Case{RequestKind::EditionList, 5, msg::kNetworkUnavailable},
                          Case{RequestKind::AdvertList, 1, ""}}) {
        SCOPED_TRACE(RequestKindName(c.kind));
        // exchange() also checks that the handler ran once, so the four earlier failures of the
        // edition list must stay unreported.
        ServiceAnswer answer = exchange(c.kind, {.userName = "tom"});
        EXPECT_EQ(answer.outcome, ServiceOutcome::TransferFailed);
        EXPECT_EQ(answer.attempts, c.attempts);
        EXPECT_EQ(answer.message, c.message);
    }
    ServiceAnswer registration = exchange(RequestKind::Register, {.userName = "tom"});
    // Registration puts its connection failure in errorText, the field its refusals use as well.
    EXPECT_EQ(registration.errorText, msg::kConnectionFailed);
}

TEST_F(ServiceRequestTest, TheFormedAddressFollowsTheCatalogue) {
    ServiceEndpoints endpoints = ServiceEndpoints::withBase("https://svc.example");
    const long long t = 1700000000;
    // With the time fixed, the m parameter is known beforehand: it is the MD5 of the time written
    // in decimal.
    const std::string m = GetMD5Code("1700000000");
    std::string login = FormRequestUrl(RequestKind::Login,
                                       {.userName = "小明 a", .password = "p&w"}, {}, t, endpoints);
    // Compared up to the password, whose coded value is not fixed. The user name holds Chinese
    // characters and a space, so the encoding is checked too.
    EXPECT_EQ(login.substr(0, login.find("&password=")),
              "https://svc.example/interface/user?t=1700000000&m=" + m +
                  "&action=login&username=" + UrlEncode("小明 a"));
    // CodePassword also turns a coded value back into the password, but the percent-encoding has
    // to come off first.
    EXPECT_EQ(CodePassword(percentDecode(*parameter(login, "password"))), "p&w");

    // A password value is formed afresh for every request.
    std::string again =
        FormRequestUrl(RequestKind::Login, {.userName = "x", .password = "pw"}, {}, t, endpoints);
    std::string other =
        FormRequestUrl(RequestKind::Login, {.userName = "x", .password = "pw"}, {}, t, endpoints);
    EXPECT_EQ(CodePassword(percentDecode(*parameter(again, "password"))), "pw");
    EXPECT_EQ(CodePassword(percentDecode(*parameter(other, "password"))), "pw");

    // The whole text is compared, so the order of the parameters counts: the user name stands
    // before t here and after the action in a login. The page size and page number are fixed, and
    // totalRows is sent empty.
    EXPECT_EQ(
        FormRequestUrl(RequestKind::GetTestList,
                       {.userName = "tom", .edition = "人教版", .grade = "三年级", .book = "上册"},
                       {}, t, endpoints),
        "https://svc.example/interface/user?username=tom&t=1700000000&m=" + m +
            "&action=getTestList&edition=" + UrlEncode("人教版") + "&grade=" + UrlEncode("三年级") +
            "&book=" + UrlEncode("上册") + "&rowsPerPage=100&curPage=1&totalRows=");
    // ScoreName joins its three numbers with dashes, so 3, 8 and 2 become "3-8-2".
    EXPECT_EQ(
        FormRequestUrl(RequestKind::OperBeiScore,
                       {.userName = "tom", .scoreRule = "study", .scoreName = ScoreName(3, 8, 2)},
                       {}, t, endpoints),
        "https://svc.example/interface/user?t=1700000000&m=" + m +
            "&action=operBeiScore&username=tom&scoreRule=study&name=3-8-2");
    // Feedback goes to its own path without t and m. The phone is sent even when empty, and the
    // "&" in the text must be encoded or it would end the parameter.
    EXPECT_EQ(FormRequestUrl(RequestKind::Feedback, {.mobile = "", .content = "很好 & good"}, {}, t,
                             endpoints),
              "https://svc.example/add.do?phone=&content=" + UrlEncode("很好 & good") +
                  "&product=" + UrlEncode("Veltaro少儿英语"));
    // A list page is asked for by its path alone, with no query at all.
    EXPECT_EQ(FormRequestUrl(RequestKind::EditionList, {}, {}, t, endpoints),
              "https://svc.example/ovra/getEditions.html");
    std::string reg =
        FormRequestUrl(RequestKind::Register,
                       {.userName = "tom", .password = "pw", .openId = "OID"}, {}, t, endpoints);
    // Values that were not given still appear as empty parameters, in their usual place.
    EXPECT_THAT(reg, HasSubstr("&mobile=&from=OvraAndroid&photo=&qqOpenId=OID"));
}

TEST_F(ServiceRequestTest, SafetyParametersGoOnlyWhereTheyBelong) {
    ServiceEndpoints endpoints = ServiceEndpoints::withBase("https://svc.example");
    // Fills the fields that the checks below look for, so a parameter missing from an address
    // comes from the rule for its kind and not from an empty value.
    RequestValues v{.userName = "tom",
                    .password = "n",
                    .oldPassword = "o",
                    .mobile = "13812345678",
                    .smsPurpose = "bind",
                    .smsTicket = "SABCDEFGHIJ",
                    .smsCode = "123456"};
    // These kinds act for the account that is logged in, so they carry its token.
    for (RequestKind kind :
         {RequestKind::GetUserInfo, RequestKind::ChangePassword, RequestKind::ModifyUserMobile,
          RequestKind::OperBeiScore, RequestKind::GetTestList, RequestKind::SaveTested,
          RequestKind::UpdateMobileCode, RequestKind::Logout}) {
        SCOPED_TRACE(RequestKindName(kind));
        EXPECT_EQ(parameter(FormRequestUrl(kind, v, kToken, 1, endpoints), "token"), kToken);
    }
    // These kinds are offered the same token and must leave it out, so that it does not travel
    // with requests that have no use for it.
    for (RequestKind kind : {RequestKind::Login, RequestKind::Register, RequestKind::IsBindQQ,
                             RequestKind::FindPasswordCheck, RequestKind::ResetPassword,
                             RequestKind::Feedback, RequestKind::AdvertList}) {
        SCOPED_TRACE(RequestKindName(kind));
        EXPECT_EQ(parameter(FormRequestUrl(kind, v, kToken, 1, endpoints), "token"), std::nullopt);
    }
    // No token held: no empty parameter either.
    EXPECT_EQ(parameter(FormRequestUrl(RequestKind::GetUserInfo, v, {}, 1, endpoints), "token"),
              std::nullopt);

    std::string sms = FormRequestUrl(RequestKind::UpdateMobileCode, v, kToken, 1, endpoints);
    EXPECT_EQ(parameter(sms, "username"), "tom");
    EXPECT_EQ(parameter(sms, "purpose"), "bind");
    // For an SMS request the purpose decides: "bind" above is sent with the token, "findpwd"
    // without it, though the token is passed in both cases.
    v.smsPurpose = "findpwd";
    EXPECT_EQ(
        parameter(FormRequestUrl(RequestKind::UpdateMobileCode, v, kToken, 1, endpoints), "token"),
        std::nullopt);

    std::string reset = FormRequestUrl(RequestKind::ResetPassword, v, {}, 1, endpoints);
    // The values hold an old password, yet a reset sends the parameter empty. It must be there all
    // the same: an empty string is expected here, not nullopt.
    EXPECT_EQ(parameter(reset, "oldpassword"), "");
    EXPECT_EQ(parameter(reset, "sid"), "SABCDEFGHIJ");
    EXPECT_EQ(parameter(reset, "code"), "123456");
    // A change of number carries the ticket and the code like a reset, so the service can match it
    // with the SMS sent before.
    std::string mobile = FormRequestUrl(RequestKind::ModifyUserMobile, v, kToken, 1, endpoints);
    EXPECT_EQ(parameter(mobile, "sid"), "SABCDEFGHIJ");
    EXPECT_EQ(parameter(mobile, "code"), "123456");
}

TEST_F(ServiceRequestTest, TheSessionTokenIsKeptSentAndNeverLogged) {
    AccountData account;
    account.userName = "tom";
    // Four bodies for three requests: the login takes "-111" and, when repeated, the one with the
    // token; the account information takes the third and the logout the last.
    env.server.script("/interface/user",
                      {"-111", "1;tk=" + kToken, R"({"username":"tom","score":7})", "1"});
    ASSERT_EQ(exchange(RequestKind::Login, {.userName = "tom", .password = "pw"}, &account).outcome,
              ServiceOutcome::Success);
    // The token is what follows "tk=" in the login's answer, and it is stored in the account
    // without help from the handler.
    EXPECT_EQ(account.token, kToken);

    ASSERT_EQ(exchange(RequestKind::GetUserInfo, {.userName = "tom"}, &account).outcome,
              ServiceOutcome::Success);
    // The test passes no token itself; the request takes it from the account.
    EXPECT_EQ(parameter(env.server.recorded().back(), "token"), kToken);
    EXPECT_EQ(account.points, 7);

    exchange(RequestKind::Logout, {.userName = "tom"}, &account);
    EXPECT_EQ(parameter(env.server.recorded().back(), "action"), "logout");
    EXPECT_EQ(parameter(env.server.recorded().back(), "token"), kToken);

    // A login without a token forgets the earlier session's.
    env.server.script("/interface/user", {"1"});
    exchange(RequestKind::Login, {.userName = "tom", .password = "pw"}, &account);
    // Were the old token kept, later requests would go out with one that does not belong to this
    // login.
    EXPECT_EQ(account.token, "");

    // Checked at the end, so that the log covers the logins, the private request and the logout.
    // Looking for "password=" also catches a login address written out in full.
    EXPECT_THAT(env.allLog(), Not(HasSubstr(kToken)));
    EXPECT_THAT(env.allLog(), Not(HasSubstr("password=")));
}

// Logged in while the service was away, so without a session: a private request logs in
// unseen first instead of being refused, and says so when that login is refused.
TEST_F(ServiceRequestTest, APrivateRequestWithoutASessionRenewsItFirst) {
    AccountData account;
    // Logged in with an empty token is the state under test. The name and password kept in the
    // account are what the unseen login has to work with.
    account.isLoggedIn = true;
    account.userName = "tom";
    account.password = "pw";
    // The first body answers the unseen login, the second the points request that waited for it.
    env.server.script("/interface/user", {"1;tk=" + kToken, R"({"code":1,"score":50})"});
    // exchange() allows one answer, so the handler must hear of the points and not of the login
    // that went before.
    const ServiceAnswer points = exchange(RequestKind::OperBeiScore, {.userName = "tom"}, &account);
    EXPECT_EQ(points.outcome, ServiceOutcome::Success);
    EXPECT_EQ(points.score, 50);
    EXPECT_EQ(account.token, kToken);
    std::vector<std::string> sent = env.server.recorded("/interface/user");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(parameter(sent[0], "action"), "login");
    EXPECT_EQ(parameter(sent[1], "token"), kToken);

    // With the session there, nothing more is asked first.
    env.server.script("/interface/user", {R"({"code":0})"});
    exchange(RequestKind::OperBeiScore, {.userName = "tom"}, &account);
    // The record keeps growing: two transfers from before and one now. A further login would make
    // it four.
    EXPECT_EQ(env.server.recorded("/interface/user").size(), 3u);

    // A password the service no longer takes: told, and the private request is not sent.
    account.token.clear();
    env.server.script("/interface/user", {"0"});
    const ServiceAnswer refused =
        exchange(RequestKind::OperBeiScore, {.userName = "tom"}, &account);
    // The outcome is SessionRefused and not the Rejected of an ordinary login, so a scene can tell
    // that its own request was not judged.
    EXPECT_EQ(refused.outcome, ServiceOutcome::SessionRefused);
    EXPECT_EQ(refused.message, msg::kSessionRefused);
    sent = env.server.recorded("/interface/user");
    // Three transfers from before and the refused login make four; a fifth would be the points
    // request sent without a session.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(parameter(sent[3], "action"), "login");
    EXPECT_TRUE(account.token.empty());
    EXPECT_THAT(env.allLog(), Not(HasSubstr(kToken)));
}

TEST_F(ServiceRequestTest, AccountInformationAppliesOnlyToTheLoggedInAccount) {
    AccountData account;
    account.userName = "tom";
    account.points = 3;
    // The answers in order: one for another user, one without a user name, and one with an error
    // code. The second alone may change the account.
    env.server.script("/interface/user",
                      {R"({"username":"jerry","score":99,"email":"j@x"})",
                       R"({"score":12,"level":2,"signCount":4,"mobile":"13812345678",)"
                       R"("email":"t@x"})",
                       R"({"code":-1,"score":1000})"});

    ServiceAnswer other = exchange(RequestKind::GetUserInfo, {.userName = "tom"}, &account);
    // The name in the answer differs from the account's, so nothing is taken from it.
    EXPECT_EQ(other.outcome, ServiceOutcome::Ignored);
    EXPECT_EQ(account.points, 3);
    EXPECT_EQ(account.email, "");
    // The copy is stored under "UserInfo" and the user name. Getting the default "none" back shows
    // that nothing was written.
    EXPECT_EQ(engine::Settings::instance().getString("UserInfotom", "none"), "none");

    exchange(RequestKind::GetUserInfo, {.userName = "tom"}, &account);
    // This answer holds no user name and is accepted; a name is compared when the answer has one.
    EXPECT_EQ(account.points, 12);
    EXPECT_EQ(account.level, 2);
    EXPECT_EQ(account.signInCount, 4);
    EXPECT_EQ(account.mobile, "13812345678");
    EXPECT_EQ(account.email, "t@x");
    // An accepted answer is also stored, which the offline part below depends on.
    const std::string stored = engine::Settings::instance().getString("UserInfotom", "");
    EXPECT_THAT(stored, HasSubstr("\"score\":12"));

    // A code of -1 rules the answer out although it holds a score, so 1000 must reach neither the
    // account nor the stored copy.
    EXPECT_EQ(exchange(RequestKind::GetUserInfo, {.userName = "tom"}, &account).outcome,
              ServiceOutcome::Ignored);
    EXPECT_EQ(account.points, 12);

    // Unreachable: the stored copy stands in, silently.
    account.points = 0;
    // Points and email are emptied first, so the values found at the end can come from the stored
    // copy alone.
    account.email.clear();
    SetServiceEndpoints(ServiceEndpoints::withBase("http://127.0.0.1:" +
                                                   std::to_string(ScriptedServer::closedPort())));
    ServiceAnswer offline = exchange(RequestKind::GetUserInfo, {.userName = "tom"}, &account);
    // The outcome still reports the failed transfer, so a caller can tell stored values from fresh
    // ones.
    EXPECT_EQ(offline.outcome, ServiceOutcome::TransferFailed);
    EXPECT_EQ(offline.message, "");
    EXPECT_EQ(account.points, 12);
    EXPECT_EQ(account.email, "t@x");
}

TEST_F(ServiceRequestTest, AnAddressBreakingTheSchemeRuleIsNeverSent) {
    // Plain http to a host that is not loopback breaks the scheme rule, so the request is refused
    // before anything is sent.
    SetServiceEndpoints(ServiceEndpoints::withBase("http://svc.example"));
    int answers = 0;
    ServiceAnswer got;
    ServiceRequest request(RequestKind::Login, [&](const ServiceAnswer& a) {
        ++answers;
        got = a;
    });
    // The refusal is told twice: by the false returned here and by the one answer to the handler,
    // so code that waits for the handler is not left hanging.
    EXPECT_FALSE(request.send({.userName = "tom", .password = "pw"}));
    EXPECT_EQ(answers, 0);  // reported at the next frame, not inside send()
    env.stage.frame();
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(got.outcome, ServiceOutcome::TransferFailed);
    EXPECT_EQ(got.message, msg::kNetworkUnavailable);
    // The log names the host, which helps to find a wrong setting, and leaves out the query with
    // the password.
    EXPECT_THAT(env.allLog(), HasSubstr("svc.example"));
    EXPECT_THAT(env.allLog(), Not(HasSubstr("password")));
}

TEST_F(ServiceRequestTest, ARequestDroppedBeforeItsAnswerIsQuiet) {
    // The delay keeps the answer back long enough for the request to be gone when it arrives.
    env.server.delay("/interface/user", 0.2);
    env.server.always("/interface/user", "1");
    int answers = 0;
    {
        // The inner block destroys the request right after sending. The counter lives outside it,
        // so a late call would still be counted.
        ServiceRequest request(RequestKind::Login, [&](const ServiceAnswer&) { ++answers; });
        request.send({.userName = "tom"});
    }
    // Waits until the transfer has reached the server, so the silence afterwards is not that of a
    // request that was never sent.
    env.stage.waitFor([&] { return env.server.count("/interface/user") > 0; });
    // The condition is never met, so this simply runs frames for half a second, longer than the
    // delay of 0.2, and a late answer would come within it.
    env.stage.waitFor([] { return false; }, 0.5);
    EXPECT_EQ(answers, 0);
}

}  // namespace
