#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServiceTestSupport.h"

namespace {

std::string BindCodeUrl(const ServiceProcess& service, const std::string& name,
                        const std::string& mobile, const std::string& token) {
    return "/interface/sms?action=updateMobileCode&mobile=" + mobile + "&app=Veltaro&" +
           service.signedNow() + "&username=" + name + "&purpose=bind&token=" + token;
}

std::string BindUrl(const ServiceProcess& service, const std::string& name,
                    const std::string& mobile, const std::string& token, const std::string& sid,
                    const std::string& code) {
    return UserUrl(service.signedNow() + "&action=modifyUserMobile&username=" + name +
                   "&mobile=" + mobile + "&token=" + token + "&sid=" + sid + "&code=" + code);
}

bool IsTicket(const std::string& body) {
    return body.size() == 11 && body[0] == 'S';
}

// The sliding SMS windows, each counted per number (different accounts, one number) and per
// account (one account, different numbers): `allowed` codes spaced `spacing` seconds apart
// go out, the next one inside the window is refused and sends nothing, and once the first
// code has left the window another goes out.
TEST(SmsLimits, HourAndDayWindowsPerNumberAndPerAccount) {
    struct Case {
        const char* what;
        bool perNumber;
        long long spacing;
        int allowed;
        long long window;
    };
    const Case cases[] = {
        {"5 an hour per number", true, 61, 5, 3600},
        {"5 an hour per account", false, 61, 5, 3600},
        {"10 a day per number", true, 15 * 60, 10, 24 * 3600},
        {"10 a day per account", false, 15 * 60, 10, 24 * 3600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ServiceProcess service({}, true);
        ASSERT_TRUE(service.running());
        const int accounts = c.perNumber ? c.allowed + 2 : 1;
        std::vector<std::string> tokens;
        for (int i = 0; i < accounts; ++i) {
            tokens.push_back(RegisterAccount(service.port(), "limit_" + std::to_string(i)));
            ASSERT_EQ(tokens.back().size(), 52u);
        }
        // The i-th request: its own account or its own number.
        const auto request = [&](int i) {
            const int account = c.perNumber ? i : 0;
            const std::string mobile =
                c.perNumber ? "13900000000" : "1390000" + std::to_string(1000 + i);
            return Get(service.port(), BindCodeUrl(service, "limit_" + std::to_string(account),
                                                   mobile, tokens[account]))
                .body;
        };
        for (int i = 0; i < c.allowed; ++i) {
            EXPECT_TRUE(IsTicket(request(i))) << "request " << i + 1;
            service.advanceClock(c.spacing);
        }
        EXPECT_EQ(request(c.allowed), "-429");
        EXPECT_EQ(SmsCodesSent(service).size(), static_cast<std::size_t>(c.allowed));
        // The first code leaves the window.
        service.advanceClock(c.window - c.allowed * c.spacing + 1);
        EXPECT_TRUE(IsTicket(request(c.allowed + 1)));
    }
}

// A code holds for five minutes from its sending, then is refused even when right.
TEST(SmsCodes, ExpireAfterFiveMinutes) {
    ServiceProcess service({}, true);
    ASSERT_TRUE(service.running());
    const std::string early = RegisterAccount(service.port(), "early");
    const std::string late = RegisterAccount(service.port(), "late_");
    const std::string earlySid =
        Get(service.port(), BindCodeUrl(service, "early", "13911110000", early)).body;
    const std::string lateSid =
        Get(service.port(), BindCodeUrl(service, "late_", "13922220000", late)).body;
    ASSERT_TRUE(IsTicket(earlySid) && IsTicket(lateSid));
    const std::vector<std::string> codes = SmsCodesSent(service);
    ASSERT_EQ(codes.size(), 2u);

    service.advanceClock(290);
    EXPECT_EQ(
        Get(service.port(), BindUrl(service, "early", "13911110000", early, earlySid, codes[0]))
            .body,
        "1");
    service.advanceClock(10);
    EXPECT_EQ(
        Get(service.port(), BindUrl(service, "late_", "13922220000", late, lateSid, codes[1])).body,
        "-7");
    const std::string info =
        Get(service.port(), "/interface/user?action=getUserInfo&username=late_&" +
                                service.signedNow() + "&token=" + late)
            .body;
    EXPECT_NE(info.find("\"mobile\":\"\""), std::string::npos) << info;
}

// A token lives 30 days from its last use (refreshed at most once an hour), not from its
// issue.
TEST(Tokens, ExpireThirtyDaysAfterLastUse) {
    ServiceProcess service({}, true);
    ASSERT_TRUE(service.running());
    const std::string used = RegisterAccount(service.port(), "used_");
    const std::string unused = RegisterAccount(service.port(), "unused");
    const auto full = [&](const std::string& name, const std::string& token) {
        const std::string body =
            Get(service.port(), "/interface/user?action=getUserInfo&username=" + name + "&" +
                                    service.signedNow() + "&token=" + token)
                .body;
        return body.find("\"score\"") != std::string::npos;
    };
    const long long day = 24 * 3600;
    service.advanceClock(20 * day);
    EXPECT_TRUE(full("used_", used));
    service.advanceClock(10 * day + 60);
    EXPECT_FALSE(full("unused", unused));  // 30 days after its issue
    EXPECT_TRUE(full("used_", used));      // 10 days after its last use
    service.advanceClock(30 * day + 60);
    EXPECT_FALSE(full("used_", used));
}

// A clock file that does not hold a number moves nothing: requests signed with the real
// time still pass the time window.
TEST(TestClock, UnreadableFileMeansNoOffset) {
    ServiceProcess service({}, true);
    ASSERT_TRUE(service.running());
    std::ofstream(service.clockFile()) << "soon\n";
    EXPECT_EQ(RegisterAccount(service.port(), "clock").size(), 52u);
}

}  // namespace
