// The service on PostgreSQL: the same answers as on SQLite, and several processes sharing
// one database.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "NginxFront.h"
#include "PostgresServer.h"
#include "ServiceTestSupport.h"

namespace {

// Each test gets a server of its own, built with the fixture. The services are locals of the test
// body, so they stop before the database does.
class OnPostgres : public ::testing::Test {
  protected:
    // A fatal failure in SetUp keeps the test body from running, and problem() explains it.
    void SetUp() override { ASSERT_TRUE(postgres.running()) << postgres.problem(); }
    PostgresServer postgres;
};

std::string smsUrl(const std::string& name, const std::string& number, const std::string& token) {
    return "/interface/sms?action=updateMobileCode&mobile=" + number + "&app=x&" + SignedNow() +
           "&username=" + name + "&purpose=bind&token=" + token;
}

// The session id and the code must belong together. The token may come from any valid login of the
// account, as the test with two processes shows.
std::string bindUrl(const std::string& name, const std::string& number, const std::string& token,
                    const std::string& sid, const std::string& code) {
    return UserUrl(SignedNow() + "&action=modifyUserMobile&username=" + name + "&mobile=" + number +
                   "&token=" + token + "&sid=" + sid + "&code=" + code);
}

TEST_F(OnPostgres, AccountsPointsAndCodesAnswerAsOnSqlite) {
    ServiceProcess service({"--database", postgres.uri()});
    ASSERT_TRUE(service.running());
    const int port = service.port();
    const std::string token = RegisterAccount(port, "Pavel");
    ASSERT_EQ(token.size(), 52u);
    // The name differs from the registered one only in case and must count as taken here too.
    EXPECT_EQ(Get(port, RegisterUrl("pavel", "secret1")).body, "-3");
    EXPECT_EQ(TokenOf(Get(port, LoginUrl("Pavel", "secret1")).body).size(), 52u);
    EXPECT_EQ(Get(port, LoginUrl("Pavel", "wrong")).body, "0");

    EXPECT_EQ(Get(port, ScoreUrl("Pavel", "study", "7-5-1", token)).body,
              "{\"code\":1,\"score\":50}");
    // Signed 30 seconds earlier, so this is a new request and not a retry. It is for the same
    // item, which has already earned its points.
    EXPECT_EQ(Get(port, ScoreUrl("Pavel", "study", "7-5-1", token, SignedAgo(30))).body,
              "{\"code\":0}");
    EXPECT_EQ(Get(port, ScoreUrl("Pavel", "sign", "", token)).body, "{\"code\":1,\"score\":10}");

    const std::string sid = Get(port, smsUrl("Pavel", "13855550000", token)).body;
    ASSERT_EQ(sid.size(), 11u) << sid;
    const std::string code = SmsCodesSent(service).back();
    // The guess switches to 111111 when the real code is 000000, so it is wrong in either case.
    EXPECT_EQ(Get(port, bindUrl("Pavel", "13855550000", token, sid,
                                code == "000000" ? "111111" : "000000"))
                  .body,
              "-7");
    // One wrong try must leave the code usable.
    EXPECT_EQ(Get(port, bindUrl("Pavel", "13855550000", token, sid, code)).body, "1");

    const std::string info =
        Get(port, UserUrl(SignedNow() + "&action=getUserInfo&username=Pavel&token=" + token)).body;
    // 50 for studying and 10 for signing in make 60, so the refused repeat added nothing.
    EXPECT_NE(info.find("\"score\":60"), std::string::npos) << info;
    EXPECT_NE(info.find("\"signCount\":1"), std::string::npos) << info;
    EXPECT_NE(info.find("13855550000"), std::string::npos) << info;
    EXPECT_EQ(Get(port, UserUrl(SignedNow() + "&action=logout&token=" + token)).body, "1");
    // A new item, so the refusal comes from the ended token and not from points already given.
    EXPECT_EQ(Get(port, ScoreUrl("Pavel", "study", "7-5-2", token)).body, "{\"code\":-1}");
}

TEST_F(OnPostgres, TwoProcessesShareAccountsTokensAndCodes) {
    ServiceProcess first({"--database", postgres.uri()});
    ASSERT_TRUE(first.running());
    // Codes are stored hashed, so the second process is given the first one's key file. With
    // different keys it could not check a code that the first one sent.
    ServiceProcess second(
        {"--database", postgres.uri(), "--code-key-file", first.dir() + "/data/sms-code.key"});
    ASSERT_TRUE(second.running());
    const std::string token = RegisterAccount(first.port(), "quinn");
    ASSERT_EQ(token.size(), 52u);
    // Registered on one, known to the other; a login on one, its token good on the other.
    EXPECT_EQ(Get(second.port(), RegisterUrl("quinn", "secret1")).body, "-3");
    // A second login does not end the first: both tokens are used further down.
    const std::string other = TokenOf(Get(second.port(), LoginUrl("quinn", "secret1")).body);
    ASSERT_EQ(other.size(), 52u);
    const std::string info =
        Get(first.port(),
            UserUrl(SignedNow() + "&action=getUserInfo&username=quinn&token=" + other))
            .body;
    EXPECT_NE(info.find("\"score\":"), std::string::npos) << info;
    // A code asked for on one is checked on the other.
    const std::string sid = Get(first.port(), smsUrl("quinn", "13766660000", token)).body;
    ASSERT_EQ(sid.size(), 11u) << sid;
    // Everything crosses over here: the code was requested on the first process with one token and
    // is confirmed on the second with the other.
    EXPECT_EQ(
        Get(second.port(), bindUrl("quinn", "13766660000", other, sid, SmsCodesSent(first).back()))
            .body,
        "1");
    // A retry that reaches the other process gets the first answer, not a second change.
    const std::string registration = RegisterUrl("ruth", "secret1");
    const std::string registered = Get(first.port(), registration).body;
    ASSERT_EQ(TokenOf(registered).size(), 52u);
    // By now ruth exists, so a registration carried out anew would be answered with -3. An equal
    // body can only be the kept answer.
    EXPECT_EQ(Get(second.port(), registration).body, registered);
    // Kept in the database sealed: no token in clear.
    const std::string kept = postgres.query("SELECT body FROM kept_answers");
    // Without a kept row the two searches below would pass without showing anything.
    EXPECT_FALSE(kept.empty());
    EXPECT_EQ(kept.find(TokenOf(registered)), std::string::npos) << kept;
    EXPECT_EQ(kept.find("tk="), std::string::npos) << kept;
    const std::string award = ScoreUrl("quinn", "study", "7-5-9", token);
    const std::string awarded = Get(first.port(), award).body;
    EXPECT_EQ(awarded, "{\"code\":1,\"score\":50}");
    // The identical request is a retry and repeats the award's answer. Judged anew, it would get
    // code 0, as the item has been paid.
    EXPECT_EQ(Get(second.port(), award).body, awarded);
    // Points are given once whichever process is asked.
    EXPECT_EQ(Get(first.port(), ScoreUrl("quinn", "test", "7-5-1", token)).body,
              "{\"code\":1,\"score\":50}");
    // The other token makes this a different request, so it does not match a kept answer and the
    // rule about points itself must refuse it.
    EXPECT_EQ(Get(second.port(), ScoreUrl("quinn", "test", "7-5-1", other)).body, "{\"code\":0}");
}

TEST_F(OnPostgres, RateLimitsAndLockoutsHoldAcrossProcesses) {
    ServiceProcess first({"--database", postgres.uri()});
    ASSERT_TRUE(first.running());
    ServiceProcess second(
        {"--database", postgres.uri(), "--code-key-file", first.dir() + "/data/sms-code.key"});
    ASSERT_TRUE(second.running());
    const std::string token = RegisterAccount(first.port(), "rosa", "rightpw1");
    // All five failures are counted by the first process. The second one sees none of them itself,
    // so it can refuse the right password only through the shared database.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Get(first.port(), LoginUrl("rosa", "typo" + std::to_string(i))).body, "0");
    }
    // The same account from the same address, on the other process: still locked.
    EXPECT_EQ(Get(second.port(), LoginUrl("rosa", "rightpw1")).body, "0");

    // The first request is accepted and gets a session id, which starts the limit for this number.
    EXPECT_EQ(Get(first.port(), smsUrl("rosa", "13700001111", token)).body.size(), 11u);
    // Signed 30 seconds earlier so that it is not a retry of the request above, which would get
    // the first session id back instead of -429.
    EXPECT_EQ(
        Get(second.port(), "/interface/sms?action=updateMobileCode&mobile=13700001111&app=x&" +
                               SignedAgo(30) + "&username=rosa&purpose=bind&token=" + token)
            .body,
        "-429");
}

// A file that cannot be opened reads as empty.
std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// As a school runs it: nginx in front of two processes on one PostgreSQL.
TEST_F(OnPostgres, TwoProcessesBehindNginx) {
    // nginx connects from loopback, so both services must trust that address to see the client
    // address it forwards.
    ServiceProcess first({"--database", postgres.uri(), "--trusted-proxy", "127.0.0.1"});
    ASSERT_TRUE(first.running());
    ServiceProcess second({"--database", postgres.uri(), "--trusted-proxy", "127.0.0.1",
                           "--code-key-file", first.dir() + "/data/sms-code.key"});
    ASSERT_TRUE(second.running());
    // Declared after the services, so nginx is stopped before the processes it forwards to.
    NginxFront front({first.port(), second.port()});
    ASSERT_TRUE(front.running()) << front.problem();
    const int port = front.port();

    const std::string token = RegisterAccount(port, "sven", "rightpw1");
    ASSERT_EQ(token.size(), 52u);
    // Round robin: the token is good whichever process answers.
    for (int i = 0; i < 4; ++i) {
        const std::string info =
            Get(port, UserUrl(SignedNow() + "&action=getUserInfo&username=sven&token=" + token))
                .body;
        EXPECT_NE(info.find("\"score\":"), std::string::npos) << info;
    }
    // Taking turns spreads the five failures over both processes, so neither has seen all of them
    // itself. The lockout below therefore depends on the shared count.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Get(port, LoginUrl("sven", "typo" + std::to_string(i))).body, "0");
    }
    EXPECT_EQ(Get(port, LoginUrl("sven", "rightpw1")).body, "0");
    EXPECT_EQ(Get(port, smsUrl("sven", "13600001111", token)).body.size(), 11u);
    // A different signing time again makes this a new request, and the limit must hold whichever
    // process nginx picks.
    EXPECT_EQ(Get(port, "/interface/sms?action=updateMobileCode&mobile=13600001111&app=x&" +
                            SignedAgo(30) + "&username=sven&purpose=bind&token=" + token)
                  .body,
              "-429");

    // A request hidden in a GET's body never runs on either process.
    const std::string hidden = "GET /app HTTP/1.1\r\nHost: a\r\n\r\n";
    // Content-Length covers the hidden text exactly, so it is the body of the first request. A
    // server that left the body unread on the connection would take it for the next request.
    RawExchange(port,
                "GET /ovra/getEditions.html HTTP/1.1\r\nHost: a\r\nContent-Length: " +
                    std::to_string(hidden.size()) + "\r\n\r\n" + hidden,
                2000);
    // Both logs are searched because either process may have been given the request.
    for (const ServiceProcess* service : {&first, &second}) {
        EXPECT_EQ(fileText(service->dir() + "/service.log").find(" GET /app "), std::string::npos);
    }
    // Neither log holds a query string.
    for (const std::string& line : front.accessLog()) {
        EXPECT_EQ(line.find("password"), std::string::npos) << line;
    }
    // Keeps the loop above from passing on an empty log. The requests come to at least 14: one
    // registration, four lookups, six logins, two for codes and the raw one; the bound of 12
    // leaves some room.
    EXPECT_GE(front.accessLog().size(), 12u);
}

}  // namespace
