/*
 * Runs the real service and checks over HTTP what it refuses: requests with wrong tokens, wrong or
 * used SMS codes, and code requests or logins that come too often. Each test gets a fresh service
 * from the fixture, registers accounts and sends signed URLs through the fixture's get, which
 * records the answer. Codes are read from the service's SMS log, which stands in for the phone,
 * and some states are set by writing SQL into the running service's database. After a test,
 * TearDown compares the logged codes with the recorded answers, so a request sent by other means
 * than get escapes that check.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "ServiceTestSupport.h"

namespace {

// A file that cannot be opened gives an empty string, not an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every six-digit code the SMS sink has received.
std::vector<std::string> codesSent(const ServiceProcess& service) {
    std::vector<std::string> codes;
    const std::string log = readFile(service.smsLog());
    // A non-digit is required on both sides, so an eleven-digit mobile number in the log is not
    // taken for a code. Both neighbours belong to the match, so a code at the very start or end of
    // the log would not be found.
    static const std::regex six("[^0-9]([0-9]{6})[^0-9]");
    for (std::sregex_iterator it(log.begin(), log.end(), six), end; it != end; ++it) {
        codes.push_back((*it)[1]);
    }
    return codes;
}

// Success means that the statement ran, not that a row matched: an UPDATE that changes nothing
// also returns true.
bool sqlExec(const std::string& db, const std::string& sql) {
    sqlite3* h = nullptr;
    const bool ok = sqlite3_open(db.c_str(), &h) == SQLITE_OK &&
                    sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    // SQLite may hand out a handle even when opening fails, so it is closed on both paths; closing
    // a null handle does nothing.
    sqlite3_close(h);
    return ok;
}

class ProtocolSafety : public ::testing::Test {
  protected:
    ServiceProcess service;
    std::vector<std::string> bodies;  // every answer body of the test
    int port() const { return service.port(); }
    std::string get(const std::string& url) {
        auto r = Get(port(), url);
        bodies.push_back(r.body);
        return r.body;
    }
    // Runs while the service member still exists, so its log can still be read. Each code is
    // compared with each body, whatever the order in which they came.
    void TearDown() override {
        for (const std::string& code : codesSent(service)) {
            for (const std::string& body : bodies) {
                EXPECT_EQ(body.find(code), std::string::npos) << "code leaked in " << body;
            }
        }
    }
    // Name, mobile and token go into the URL as they are; a caller with special characters, such
    // as the asterisks of a masked number, encodes them first.
    std::string smsUrl(const std::string& purpose, const std::string& name,
                       const std::string& mobile, const std::string& token) {
        return "/interface/sms?action=updateMobileCode&mobile=" + mobile +
               "&app=" + UrlEncode("Veltaro少儿英语") + "&" + SignedNow() + "&username=" + name +
               "&purpose=" + purpose + "&token=" + token;
    }
    std::string mobileUrl(const std::string& name, const std::string& mobile,
                          const std::string& token, const std::string& sid,
                          const std::string& code) {
        return UserUrl(SignedNow() + "&action=modifyUserMobile&username=" + name +
                       "&mobile=" + mobile + "&token=" + token + "&sid=" + sid + "&code=" + code);
    }
};

TEST_F(ProtocolSafety, AuthorisationMatrix) {
    const std::string alice = RegisterAccount(port(), "alice");
    const std::string bob = RegisterAccount(port(), "bobby");
    // Two more logins give alice tokens of her own to spoil. The one to expire must be the later
    // login, because the SQL below finds it as the highest rowid of user 1, and alice must be
    // registered first to be that user.
    const std::string revoked = TokenOf(get(LoginUrl("alice", "secret1")));
    const std::string expired = TokenOf(get(LoginUrl("alice", "secret1")));
    ASSERT_FALSE(alice.empty() || bob.empty() || revoked.empty() || expired.empty());
    get(UserUrl(SignedNow() + "&action=logout&token=" + revoked));
    ASSERT_TRUE(sqlExec(service.databasePath(),
                        "UPDATE tokens SET expires_at = 1 WHERE token_hash <> '' AND rowid = "
                        "(SELECT MAX(rowid) FROM tokens WHERE user_id = 1)"));

    struct Request {
        const char* what;
        std::function<std::string(const std::string& token, int round)> url;
        std::function<bool(const std::string& body)> success;
    };
    // A password change answers with a new token, known by its length of 52.
    const auto isToken = [](const std::string& b) { return TokenOf(b).size() == 52; };
    const std::vector<Request> requests = {
        {"operBeiScore",
         [](const std::string& t, int round) {
             // The round makes each award key new, so no request repeats an earlier one: rounds 0
             // to 5 give 7-5-1 to 7-5-6, and the valid token, sixth in the list, sends 7-5-6.
             return ScoreUrl("alice", "study", "7-5-" + std::to_string(round + 1), t);
         },
         [](const std::string& b) { return b.rfind("{\"code\":1,", 0) == 0; }},
        {"saveTested",
         [](const std::string& t, int round) {
             // Rounds go on from the previous request, so the test ids here run from 7 to 12.
             return UserUrl("action=saveTested&" + SignedNow() +
                            "&username=alice&testId=" + std::to_string(round + 1) + "&token=" + t);
         },
         [](const std::string& b) { return b == "{\"code\":1}"; }},
        {"getTestList",
         [](const std::string& t, int) {
             return UserUrl("username=alice&" + SignedNow() +
                            "&action=getTestList&edition=e&grade=g&book=b&rowsPerPage=100&"
                            "curPage=1&totalRows=&token=" +
                            t);
         },
         [](const std::string& b) { return b == "[]"; }},
        {"getUserInfo full",
         [](const std::string& t, int) {
             return "/interface/user?action=getUserInfo&username=alice&" + SignedNow() +
                    "&token=" + t;
         },
         [](const std::string& b) { return b.find("\"score\"") != std::string::npos; }},
        {"modifyPassword",
         [](const std::string& t, int) {
             // Old and new password are the same, so alice's password stays secret1. This request
             // stands last because it revokes tokens that the others would still need.
             return UserUrl(SignedNow() + "&action=modifyPassword&username=alice&newpassword=" +
                            Coded("secret1") + "&oldpassword=" + Coded("secret1") + "&token=" + t);
         },
         isToken},
    };
    // The valid token comes last: a password change revokes the account's other tokens.
    const std::vector<std::pair<const char*, std::string>> tokens = {
        {"none", ""},
        {"other account", bob},
        {"expired", expired},
        {"revoked", revoked},
        {"malformed", std::string(52, 'A')},
        {"valid", alice}};
    int round = 0;
    for (const auto& request : requests) {
        for (const auto& [kind, token] : tokens) {
            const std::string body = get(request.url(token, round++));
            // One comparison covers both directions: the valid token must succeed and the five
            // others must not. The predicate looks at the body alone, so the HTTP status plays no
            // part.
            EXPECT_EQ(request.success(body), std::string(kind) == "valid")
                << request.what << " with " << kind << " token: " << body;
            if (std::string(kind) != "valid") {
                // A refusal must also not look like one of these two other answers, even though
                // the predicate above already counts it as no success.
                EXPECT_EQ(body.find("{\"code\":0"), std::string::npos);
                EXPECT_EQ(body.find("-111"), std::string::npos);
            }
        }
    }
}

TEST_F(ProtocolSafety, BindChangeAndFindPasswordWithServiceCheckedCodes) {
    const std::string token = RegisterAccount(port(), "carol");
    // Binding a first number: the ticket comes back, the code goes to the sink only.
    const std::string sid = get(smsUrl("bind", "carol", "13812345678", token));
    // The ticket is an S and ten characters of the Base32 alphabet, eleven in all; later checks
    // look at that length only.
    ASSERT_TRUE(std::regex_match(sid, std::regex("S[A-Z2-7]{10}"))) << sid;
    ASSERT_EQ(codesSent(service).size(), 1u);
    // The newest code is the last match in the log, so it must be read before another one is
    // requested.
    const std::string code = codesSent(service).back();
    EXPECT_EQ(
        get(mobileUrl("carol", "13812345678", token, sid, "000000" == code ? "111111" : "000000")),
        "-7");
    EXPECT_EQ(get(mobileUrl("carol", "13900000000", token, sid, code)), "-7");  // other number
    // Built once and sent twice, because building it again could put a later time into the
    // signature, and then it would no longer be the identical request.
    const std::string bindUrl = mobileUrl("carol", "13812345678", token, sid, code);
    EXPECT_EQ(get(bindUrl), "1");
    EXPECT_EQ(get(bindUrl), "1");  // the identical retry
    // The time 30 seconds back makes this a different request from the one answered above, with
    // the same ticket and code, so it shows that the code itself is spent.
    EXPECT_EQ(get(UserUrl(SignedAgo(30) + "&action=modifyUserMobile&username=carol&mobile=" +
                          "13812345678&token=" + token + "&sid=" + sid + "&code=" + code)),
              "-7");  // a used code

    // Without a token only the masked number, no e-mail.
    const std::string limited =
        get("/interface/user?action=getUserInfo&username=carol&" + SignedNow());
    // The first three and last four digits stay: 13812345678 becomes 138****5678.
    EXPECT_EQ(limited, "{\"username\":\"carol\",\"mobile\":\"138****5678\"}");

    // Find password: sent to the bound number whatever number the request names. (Another
    // account and number: the one above may not have a second code within the minute.)
    RegisterAccount(port(), "dina");
    // Writes the number straight into the database, so that dina has a bound number without using
    // up a code request.
    ASSERT_TRUE(sqlExec(service.databasePath(),
                        "UPDATE users SET mobile = '13812340000' WHERE name = 'dina'"));
    const std::string fsid = get(smsUrl("findpwd", "dina", UrlEncode("138****5678"), ""));
    ASSERT_EQ(fsid.size(), 11u) << fsid;
    // The request named another masked number, yet the log must show the number stored for dina.
    // The trailing space ends the match at the full number.
    EXPECT_NE(readFile(service.smsLog()).rfind("13812340000 "), std::string::npos);
    const std::string fcode = codesSent(service).back();
    const std::string reset = UserUrl(
        SignedNow() + "&action=modifyPassword&username=carol&newpassword=" + Coded("newpass1") +
        "&oldpassword=&sid=" + fsid);
    // Five wrong codes void the code: the sixth try fails even with the right one.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(get(reset + "&code=99999" + std::to_string(i)), "-7");
    }
    EXPECT_EQ(get(reset + "&code=" + fcode), "-7");
    // The old protocol's empty old password resets nothing.
    EXPECT_EQ(get(UserUrl(SignedNow() + "&action=modifyPassword&username=carol&newpassword=" +
                          Coded("hacked1") + "&oldpassword=")),
              "0");
    // Both accounts still log in with their first password, so none of the refused resets above
    // changed anything.
    EXPECT_EQ(TokenOf(get(LoginUrl("carol", "secret1"))).size(), 52u);
    EXPECT_EQ(TokenOf(get(LoginUrl("dina", "secret1"))).size(), 52u);

    // A fresh code (a minute later in real use; here another account) does reset it.
    RegisterAccount(port(), "ella");
    ASSERT_TRUE(sqlExec(service.databasePath(),
                        "UPDATE users SET mobile = '13812349999' WHERE name = 'ella'"));
    // The mobile and token are empty: the account name is enough, since the code goes to the bound
    // number.
    const std::string esid = get(smsUrl("findpwd", "ella", "", ""));
    const std::string ecode = codesSent(service).back();
    const std::string eReset = UserUrl(
        SignedNow() + "&action=modifyPassword&username=ella&newpassword=" + Coded("newpass2") +
        "&oldpassword=&sid=" + esid + "&code=" + ecode);
    // A successful reset answers with a token, as a login does. The next two lines prove the
    // change from both sides: the new password logs in and the old one does not.
    EXPECT_EQ(TokenOf(get(eReset)).size(), 52u);
    EXPECT_EQ(TokenOf(get(LoginUrl("ella", "newpass2"))).size(), 52u);
    EXPECT_EQ(get(LoginUrl("ella", "secret1")), "0");
}

TEST_F(ProtocolSafety, SmsAndLoginRateLimits) {
    const std::string token = RegisterAccount(port(), "dave");
    EXPECT_EQ(get(smsUrl("bind", "dave", "13700000001", token)).size(), 11u);
    // Same account and number, but signed 30 seconds back, so that it differs from the first
    // request and cannot pass as its retry.
    EXPECT_EQ(get("/interface/sms?action=updateMobileCode&mobile=13700000001&app=x&" +
                  SignedAgo(30) + "&username=dave&purpose=bind&token=" + token),
              "-429");
    EXPECT_EQ(get(smsUrl("bind", "dave", "13700000002", token)), "-429");  // per account
    // Both refused requests sent nothing: the log still holds just the first code.
    EXPECT_EQ(codesSent(service).size(), 1u);

    // Five wrong passwords come first, so the correct one as sixth try gets the same answer as a
    // wrong one.
    RegisterAccount(port(), "erin", "rightpw");
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(get(LoginUrl("erin", "wrong" + std::to_string(i))), "0");
    }
    EXPECT_EQ(get(LoginUrl("erin", "rightpw")), "0");  // slowed down: refused for a while
}

TEST_F(ProtocolSafety, StoredPasswordsAreArgon2id) {
    RegisterAccount(port(), "fred");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(service.databasePath().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT password_hash FROM users", -1, &stmt, nullptr);
    int rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++rows;
        // Copied into a string at once, because SQLite's pointer is good only until the next step
        // or finalize.
        const std::string hash = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u) << hash;
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    // Only fred is registered, so one row is expected. The count also keeps the test from passing
    // when the query returns nothing and the loop never runs.
    EXPECT_EQ(rows, 1);
    // Nothing secret in the access log.
    const std::string log = readFile(service.dir() + "/service.log");
    EXPECT_EQ(log.find("password="), std::string::npos);
    // A question mark would mean that a query string, with its tokens and coded passwords, had
    // been logged.
    EXPECT_EQ(log.find("?"), std::string::npos);
}

}  // namespace
