#include "data/SMSVerification.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Check = SMSVerification::Check;

TEST(SMSVerification, TheWaitLastsItsSecondsFromTheAnswer) {
    SMSVerification sms;
    EXPECT_FALSE(sms.waiting());
    EXPECT_FALSE(sms.tick());
    sms.requested("13800000000");
    // Asking does not start the wait; only a code that was sent does.
    EXPECT_FALSE(sms.waiting());
    sms.received("", "246810");
    EXPECT_EQ(sms.secondsLeft(), 120);
    for (int second = 1; second < 120; ++second) {
        ASSERT_TRUE(sms.tick());
    }
    EXPECT_TRUE(sms.waiting());
    EXPECT_EQ(sms.secondsLeft(), 1);
    EXPECT_TRUE(sms.tick());
    EXPECT_EQ(sms.secondsLeft(), 0);
    EXPECT_FALSE(sms.waiting());
    EXPECT_FALSE(sms.tick());
    EXPECT_EQ(sms.secondsLeft(), 0);

    // A used code leaves the wait running; a finished confirmation ends it.
    sms.received("", "246810");
    sms.tick();
    sms.forget();
    EXPECT_EQ(sms.secondsLeft(), 119);
    sms.stopWait();
    EXPECT_FALSE(sms.waiting());
}

TEST(SMSVerification, ACodeSentBackMustBeTypedExactly) {
    SMSVerification sms;
    sms.requested("13800000000");
    sms.received("", "246810");
    const std::pair<std::string, Check> cases[] = {
        {"", Check::Empty},        {"246810", Check::Ok},    {"24681", Check::Wrong},
        {"2468100", Check::Wrong}, {"246811", Check::Wrong}, {" 246810", Check::Wrong},
    };
    for (const auto& [typed, expected] : cases) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(sms.check(typed), expected);
    }
    EXPECT_EQ(sms.ticket(), "");
    EXPECT_EQ(sms.number(), "13800000000");
}

TEST(SMSVerification, WithATicketTheServiceChecksTheCode) {
    SMSVerification sms;
    sms.requested("138****5678");
    sms.received("SABCDEFG", "");
    EXPECT_EQ(sms.ticket(), "SABCDEFG");
    EXPECT_EQ(sms.check(""), Check::Empty);
    EXPECT_EQ(sms.check("123456"), Check::Ok);
    EXPECT_EQ(sms.secondsLeft(), 120);
}

TEST(SMSVerification, NothingTypedMatchesWhenNoCodeCame) {
    struct Case {
        const char* what;
        void (*setUp)(SMSVerification&);
    };
    const Case cases[] = {
        {"never asked", [](SMSVerification&) {}},
        {"asked, no answer yet", [](SMSVerification& s) { s.requested("13800000000"); }},
        {"answer without a code", [](SMSVerification& s) { s.received("", ""); }},
        // The longest code there is, plus one: cutting it would let its prefix pass.
        {"overlong code", [](SMSVerification& s) { s.received("", "123456789012"); }},
        {"code forgotten",
         [](SMSVerification& s) {
             s.received("", "246810");
             s.forget();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SMSVerification sms;
        c.setUp(sms);
        for (const char* typed : {"246810", "12345678901", "123456789012", "x"}) {
            EXPECT_EQ(sms.check(typed), Check::Wrong) << typed;
        }
        EXPECT_EQ(sms.ticket(), "");
    }
}

TEST(SMSVerification, ACodeConfirmsOnlyTheNumberItWasSentTo) {
    SMSVerification sms;
    sms.requested("13800000001");
    sms.received("", "111111");
    EXPECT_EQ(sms.number(), "13800000001");

    // A second request for another number: the first code is void at once, and if that
    // request fails nothing is left that could confirm the second number.
    sms.requested("13800000002");
    EXPECT_EQ(sms.check("111111"), Check::Wrong);
    EXPECT_EQ(sms.number(), "");

    sms.received("", "222222");
    EXPECT_EQ(sms.number(), "13800000002");
    EXPECT_EQ(sms.check("222222"), Check::Ok);
    // A ticket replaces a code that came before it.
    sms.requested("13800000002");
    sms.received("STICKET1", "");
    EXPECT_EQ(sms.check("999999"), Check::Ok);
    sms.requested("13800000002");
    sms.received("", "333333");
    EXPECT_EQ(sms.ticket(), "");
    EXPECT_EQ(sms.check("999999"), Check::Wrong);
}

}  // namespace
