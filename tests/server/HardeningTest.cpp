// The service after an attack: each test reproduces one way in that once worked.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "ServiceTestSupport.h"

namespace {

// Sends one GET that names forwardedFor as the client address, so a single test program on
// loopback can pose as many clients. When no answer arrives it returns a value-initialised
// HttpResult, so the caller's own comparison reports the failure.
HttpResult GetFrom(int port, const std::string& target, const std::string& forwardedFor) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(15, 0);
    const auto res = client.Get(target.c_str(), {{"X-Forwarded-For", forwardedFor}});
    return res ? HttpResult{res->status, res->body} : HttpResult{};
}

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Counts matching lines, not matches: a line holding the part twice adds one. The file is read
// afresh on each call, so two calls around an action give the number of lines it added. A file
// that cannot be opened counts as 0.
int linesWith(const std::string& path, const std::string& part) {
    std::istringstream lines(readAll(path));
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
        count += line.find(part) != std::string::npos ? 1 : 0;
    }
    return count;
}

// Reads the first column of the first row straight from the service's database file. The -1 stays
// when opening, preparing or stepping fails, so a broken query cannot pass for a count of 0.
long long sqlNumber(const std::string& db, const std::string& sql) {
    sqlite3* h = nullptr;
    long long value = -1;
    if (sqlite3_open(db.c_str(), &h) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(h, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            value = sqlite3_column_int64(stmt, 0);
        }
        // Finalizing a null statement does nothing, so this also covers a failed prepare.
        sqlite3_finalize(stmt);
    }
    sqlite3_close(h);
    return value;
}

TEST(RetryCache, ValuesTheActionDoesNotReadMakeNoNewRequest) {
    ServiceProcess service;
    ASSERT_TRUE(service.running());
    RegisterAccount(service.port(), "hana");
    // Built once and reused, so the three requests below differ in n alone.
    const std::string login = LoginUrl("hana", "secret1");
    const std::string first = Get(service.port(), login + "&n=1").body;
    // Without this check three equal refusals would satisfy the comparisons below.
    ASSERT_EQ(TokenOf(first).size(), 52u);
    EXPECT_EQ(Get(service.port(), login + "&n=2").body, first);
    EXPECT_EQ(Get(service.port(), login).body, first);
}

TEST(RetryCache, APasswordChangeForgetsTheAccountsKeptLogins) {
    ServiceProcess service;
    ASSERT_TRUE(service.running());
    RegisterAccount(service.port(), "ivan", "oldpass1");
    const std::string login = LoginUrl("ivan", "oldpass1");
    const std::string token = TokenOf(Get(service.port(), login).body);
    ASSERT_EQ(token.size(), 52u);
    // The change is authorised by the token of the first login, and a 52-character token in its
    // answer marks success. Only then does repeating the old login prove anything.
    const std::string change = UserUrl(SignedNow() + "&action=modifyPassword&username=ivan" +
                                       "&oldpassword=" + Coded("oldpass1") +
                                       "&newpassword=" + Coded("newpass1") + "&token=" + token);
    ASSERT_EQ(TokenOf(Get(service.port(), change).body).size(), 52u);
    // The identical old login no longer brings back the revoked token.
    EXPECT_EQ(Get(service.port(), login).body, "0");
}

// Every address in these tests comes through the test's own "proxy", 127.0.0.1.
TEST(LoginLockout, KeyedByAccountAndAddressAndCountedBeforeHashing) {
    ServiceProcess service({"--trusted-proxy", "127.0.0.1"});
    ASSERT_TRUE(service.running());
    RegisterAccount(service.port(), "kid1", "rightpw1");
    RegisterAccount(service.port(), "kid2", "rightpw2");
    const std::string school = "203.0.113.7";
    // Five wrong tries use up the allowance. Each password differs, so none of the requests can be
    // answered as a retry of the one before.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(
            GetFrom(service.port(), LoginUrl("kid1", "typo" + std::to_string(i)), school).body,
            "0");
    }
    // The right password now gets the same "0" as a wrong one, so the answer does not tell a
    // lockout from a typo.
    EXPECT_EQ(GetFrom(service.port(), LoginUrl("kid1", "rightpw1"), school).body, "0");
    // Another child behind the same address, and the same child elsewhere, still log in.
    EXPECT_EQ(TokenOf(GetFrom(service.port(), LoginUrl("kid2", "rightpw2"), school).body).size(),
              52u);
    EXPECT_EQ(
        TokenOf(GetFrom(service.port(), LoginUrl("kid1", "rightpw1"), "198.51.100.2").body).size(),
        52u);

    // 60 parallel guesses from one address: at most five are hashed and compared.
    RegisterAccount(service.port(), "kid3", "rightpw3");
    // The log covers the whole test, so what it already holds is subtracted from the later count.
    const int hashedBefore = linesWith(service.dir() + "/service.log", "wrong name or password");
    std::vector<std::thread> guesses;
    for (int i = 0; i < 60; ++i) {
        // i is captured by value because the loop moves on while the thread starts. The service is
        // captured by reference and outlives the threads, which are joined below.
        guesses.emplace_back([&, i] {
            GetFrom(service.port(), LoginUrl("kid3", "guess" + std::to_string(i)), "192.0.2.9");
        });
    }
    // The log may be counted only after every guess has finished.
    for (auto& t : guesses) {
        t.join();
    }
    // If a try were counted only after its password had been hashed, many of the 60 could pass the
    // limit check together and this difference would exceed 5.
    EXPECT_EQ(linesWith(service.dir() + "/service.log", "wrong name or password") - hashedBefore,
              5);
}

TEST(LoginLockout, ForwardedAddressesCountOnlyFromATrustedProxy) {
    ServiceProcess service;
    ASSERT_TRUE(service.running());
    RegisterAccount(service.port(), "lena", "rightpw1");
    for (int i = 0; i < 5; ++i) {
        GetFrom(service.port(), LoginUrl("lena", "typo" + std::to_string(i)),
                "10.0.0." + std::to_string(i));
    }
    // The header names a fresh address, but the peer is no trusted proxy: still locked.
    EXPECT_EQ(GetFrom(service.port(), LoginUrl("lena", "rightpw1"), "10.9.9.9").body, "0");
}

TEST(Accounts, NamesDifferingInCaseAreOneNameAndMissingOnesLookUnbound) {
    ServiceProcess service;
    ASSERT_TRUE(service.running());
    EXPECT_EQ(RegisterAccount(service.port(), "Casex").size(), 52u);
    EXPECT_EQ(Get(service.port(), RegisterUrl("casex", "secret1")).body, "-3");
    EXPECT_EQ(Get(service.port(), RegisterUrl("CASEX", "secret1")).body, "-3");

    // Without a token an account without a number and a missing one read the same.
    const auto info = [&](const std::string& name) {
        return Get(service.port(), UserUrl(SignedNow() + "&action=getUserInfo&username=" + name))
            .body;
    };
    // Whole bodies are compared: any extra field for the registered name would tell it apart from
    // the one that was not registered.
    EXPECT_EQ(info("Casex"), "{\"username\":\"Casex\",\"mobile\":\"\"}");
    EXPECT_EQ(info("nobody1"), "{\"username\":\"nobody1\",\"mobile\":\"\"}");
}

TEST(SmsCodes, ParallelGuessesEachUseOneOfTheFiveTriesAndCodesAreKeptHashed) {
    ServiceProcess service;
    ASSERT_TRUE(service.running());
    const std::string token = RegisterAccount(service.port(), "mona");
    const std::string sid =
        Get(service.port(), "/interface/sms?action=updateMobileCode&mobile=13811112222&app=x&" +
                                SignedNow() + "&username=mona&purpose=bind&token=" + token)
            .body;
    // A session id has 11 characters, while a refusal is a short code such as -429, so the length
    // tells them apart.
    ASSERT_EQ(sid.size(), 11u) << sid;
    const std::string code = SmsCodesSent(service).back();
    // The database holds no code in clear.
    EXPECT_EQ(sqlNumber(service.databasePath(),
                        "SELECT count(*) FROM sms_codes WHERE code = '" + code + "'"),
              0);
    std::vector<std::thread> guesses;
    for (int i = 0; i < 64; ++i) {
        guesses.emplace_back([&, i] {
            // The guesses run from 100000 to 100063. If the real code lies in that range, the
            // thread that would hit it sends 999999 instead: with code 100007, thread 7 does so.
            // Hence all 64 guesses are wrong.
            const std::string wrong =
                std::to_string(100000 + i) == code ? "999999" : std::to_string(100000 + i);
            // The answer is ignored because the counter in the database is what gets checked.
            Get(service.port(),
                UserUrl(SignedNow() + "&action=modifyUserMobile&username=mona&mobile=13811112222" +
                        "&token=" + token + "&sid=" + sid + "&code=" + wrong));
        });
    }
    for (auto& t : guesses) {
        t.join();
    }
    // One code was requested, so the first row is the one guessed at. Exactly 5 after 64 parallel
    // guesses means that no counted try was lost and that the counter stops at the limit.
    EXPECT_EQ(sqlNumber(service.databasePath(), "SELECT wrong_tries FROM sms_codes"), 5);
    // Even the right code is refused once the tries are used up.
    EXPECT_EQ(
        Get(service.port(),
            UserUrl(SignedNow() + "&action=modifyUserMobile&username=mona&mobile=13811112222" +
                    "&token=" + token + "&sid=" + sid + "&code=" + code))
            .body,
        "-7");
}

// Binding a stranger's number to one's own account once took only a code to one's own.
TEST(PhoneNumbers, AChangeIsBoundOnlyWithACodeSentToTheNewNumber) {
    ServiceProcess service({}, true);
    ASSERT_TRUE(service.running());
    const int port = service.port();
    const std::string token = RegisterAccount(port, "nina");
    // Signed through service.signedNow(), because the test moves the service's clock between two
    // of these calls.
    const auto sms = [&](const std::string& purpose, const std::string& number) {
        return Get(port, "/interface/sms?action=updateMobileCode&mobile=" + number + "&app=x&" +
                             service.signedNow() + "&username=nina&purpose=" + purpose +
                             "&token=" + token)
            .body;
    };
    // Raised by each change() call, so the requests are signed 10, 20, 30 seconds ago and so on,
    // and no two are identical.
    int step = 0;
    const auto change = [&](const std::string& number, const std::string& sid,
                            const std::string& code) {
        // Each its own request, not a retry of the one before.
        return Get(port, UserUrl(SignedAgo(10 * ++step) + "&action=modifyUserMobile" +
                                 "&username=nina&mobile=" + number + "&token=" + token +
                                 "&sid=" + sid + "&code=" + code))
            .body;
    };
    const std::string own = "13811110001";
    const std::string victims = "13922220002";
    const std::string bindSid = sms("bind", own);
    ASSERT_EQ(change(own, bindSid, SmsCodesSent(service).back()), "1");
    // The same number is about to be sent a second code, which would be refused if asked for too
    // soon.
    service.advanceClock(120);

    // The first half of a change: this code goes to the number bound now and proves that its
    // holder agrees.
    const std::string changeSid = sms("change", own);
    const std::string oldCode = SmsCodesSent(service).back();
    const std::string confirm = change(victims, changeSid, oldCode);
    // rfind with position 0 matches only at the start of the string. The leading 2 means that a
    // second code is still needed, unlike the 1 of a finished binding.
    ASSERT_EQ(confirm.rfind("2;sid=S", 0), 0u) << confirm;
    // "2;sid=" is six characters long, so the rest is the session id, beginning with its S.
    const std::string confirmSid = confirm.substr(6);
    // The code went to the new number; the old one is still bound.
    EXPECT_NE(readAll(service.smsLog()).rfind(victims + " "), std::string::npos);
    // Must be read after the change() call above, which caused this newest code to be sent.
    const std::string victimsCode = SmsCodesSent(service).back();
    // Asks the service again on each call, so every check sees the current binding.
    const auto bound = [&] {
        return Get(port, UserUrl(SignedNow() + "&action=getUserInfo&username=nina&token=" + token))
            .body;
    };
    EXPECT_NE(bound().find(own), std::string::npos) << bound();
    // A guess does not confirm the new number, nor does the used code of the old one.
    EXPECT_EQ(change(victims, confirmSid, victimsCode == "000000" ? "111111" : "000000"), "-7");
    // This session was spent by the first change() call. The new signing time makes this a new
    // request, so it is judged again.
    EXPECT_EQ(change(victims, changeSid, oldCode), "-7");
    EXPECT_NE(bound().find(own), std::string::npos);
    // The new number's code binds it.
    EXPECT_EQ(change(victims, confirmSid, victimsCode), "1");
    EXPECT_NE(bound().find(victims), std::string::npos) << bound();
}

TEST(StaticFiles, SeveralRangesAreRefusedAndOneIsServed) {
    ServiceProcess service;
    ASSERT_TRUE(service.running());
    // "bytes=0-" has 8 characters and each ",0-" adds 3, so the loop stops at exactly 8000 after
    // 2664 additions. That asks for the whole picture 2665 times.
    std::string ranges = "bytes=0-";
    while (ranges.size() < 8000) {
        ranges += ",0-";
    }
    // Left without its closing blank line, so that each request below can add its own headers.
    const std::string picture = "GET /ovra/cj/band_100.png HTTP/1.1\r\nHost: a\r\n";
    const std::string many = RawExchange(service.port(), picture + "Range: " + ranges + "\r\n\r\n");
    EXPECT_EQ(many.rfind("HTTP/1.1 416 ", 0), 0u) << many.substr(0, 100);
    // The size bound shows that the refusal does not carry copies of the picture.
    EXPECT_LT(many.size(), 1000u);
    const std::string one =
        RawExchange(service.port(), picture + "Range: bytes=0-9\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(one.rfind("HTTP/1.1 206 ", 0), 0u) << one.substr(0, 100);
    // Both ends of a range are inclusive, so 0-9 is ten bytes.
    EXPECT_NE(one.find("Content-Length: 10\r\n"), std::string::npos) << one.substr(0, 300);
}

// Runs the service binary with the arguments for at most `seconds`; its exit status, or -2
// when it was still running (it is then stopped). Its output goes to `out`.
// The bound is generous (a sanitizer build on a loaded machine starts slowly); a service
// that ends sooner is not waited for.
int exitStatusOf(const std::vector<std::string>& args, std::string* out = nullptr,
                 int seconds = 60) {
    // Named after this process: other test programs may run the same test at the same time.
    const std::string capture =
        ::testing::TempDir() + "/veltaro-service-out-" + std::to_string(::getpid()) + ".txt";
    // Forks and executes without a shell, so the arguments arrive unchanged and pid is the service
    // itself, which the kill below relies on.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Redirected in the child only: the service inherits these streams, while the test program
        // keeps its own.
        std::freopen(capture.c_str(), "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        std::vector<std::string> all = {VELTARO_SERVICE_BINARY};
        all.insert(all.end(), args.begin(), args.end());
        // The pointers refer to the strings in all, which must be complete before this loop and
        // must not change before execv.
        std::vector<char*> argv;
        for (auto& a : all) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        // Reached only when execv fails. _Exit leaves without running the exit handlers copied
        // from the test program.
        std::_Exit(127);
    }
    int status = 0;
    pid_t done = 0;
    // WNOHANG returns 0 while the service runs. At 20 polls a second, the default 60 seconds make
    // 1200 polls.
    for (int i = 0; i < seconds * 20 && (done = ::waitpid(pid, &status, WNOHANG)) == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Still 0 means that time ran out. After the kill, a blocking wait reaps the child.
    if (done == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    // Read only after the child has ended, so the output is complete.
    if (out != nullptr) {
        *out = readAll(capture);
    }
    std::remove(capture.c_str());
    // -2 stands for a timeout and -1 for an end by signal, so neither can be mistaken for an exit
    // status.
    return done == 0 ? -2 : WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CommandLine, HelpUnknownOptionsAndConfigFiles) {
    std::string out;
    EXPECT_EQ(exitStatusOf({"--help"}, &out), 0);
    EXPECT_NE(out.find("usage: veltaro-service"), std::string::npos) << out;
    // Status 2 marks a command line that is refused, while a port that cannot be taken gives 1 in
    // the test below.
    EXPECT_EQ(exitStatusOf({"--data-dir", "/nonexistent", "--frobnicate"}), 2);
    EXPECT_EQ(exitStatusOf({"--port"}), 2);
    EXPECT_EQ(exitStatusOf({"--data-dir", "d", "--content-dir", "c", "stray"}), 2);

    // The settings of a file, overridden by later flags: here a port already taken.
    ServiceProcess first;
    ASSERT_TRUE(first.running());
    const std::string config = first.dir() + "/service.conf";
    // Covers a comment and both ways of writing a setting, with and without the equals sign. The
    // temporary stream closes at the end of the statement, so the file is complete before the
    // service reads it.
    std::ofstream(config) << "# a school's service\nlog-level = warning\nthreads 4\n";
    ServiceProcess fromFile({"--config", config});
    EXPECT_TRUE(fromFile.running());
    // Opening the file again truncates it, so the bad line is its only content.
    std::ofstream(config) << "threads = lots\n";
    ServiceProcess badFile({"--config", config});
    EXPECT_FALSE(badFile.running());
}

TEST(Listening, ASecondServiceOnTheSamePortIsRefused) {
    ServiceProcess first;
    ASSERT_TRUE(first.running());
    std::string out;
    // The second service gets a data folder of its own, so the port is what the two compete for.
    EXPECT_EQ(
        exitStatusOf({"--port", std::to_string(first.port()), "--data-dir", first.dir() + "/second",
                      "--content-dir", first.contentDir(), "--fast-hash-for-tests"},
                     &out),
        1)
        << out;
    EXPECT_EQ(out.find("listening"), std::string::npos) << out;
    // The refused start must leave the first service answering.
    EXPECT_EQ(Get(first.port(), "/app").status, 200);
}

}  // namespace
