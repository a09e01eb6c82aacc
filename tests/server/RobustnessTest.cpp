/*
 * Puts the running service under bad input and load: malformed requests, slow and idle clients, a
 * kill in the middle of writes, pipelining and a client that waits for permission to send its
 * body. Tests that need control over bytes or open connections use raw sockets from connectTo or
 * RawExchange; the others use an HTTP client. Each test starts its own service, often with small
 * limits on the command line, so that a limit is reached with few connections. Where timing
 * depends on the machine, the loops poll up to a generous bound.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "ServiceTestSupport.h"
#include "common/RequestSignature.h"

namespace {

TEST(Robustness, MalformedRequestsAllGetAnAnswer) {
    ServiceProcess service;
    ASSERT_TRUE(service.running());
    const std::string token = RegisterAccount(service.port(), "gina");
    // One signature serves nearly all cases, so the whole table has to run while this time is
    // still accepted.
    const std::string ok = SignedNow();
    const long long now = GetTime();
    // The body is compared exactly, and it differs by action: a stale operBeiScore expects a JSON
    // refusal where a stale login expects a plain 0.
    struct Case {
        std::string target;
        int status;
        std::string body;  // empty: any body
    };
    // The cases follow the checks a request passes. A target that cannot be parsed, or a time that
    // is missing or not a plain number, gives 400. A readable time with a wrong or missing m, or
    // one an hour off in either direction, gives 403. Signed requests with bad values mostly get
    // 200 and a refusal in the body. Length alone is no error at 5000 characters, but 9000 gives
    // 414.
    const std::vector<Case> cases = {
        {"/interface/user", 400, "0"},
        {"/interface/user?", 400, "0"},
        {"/interface/user?action=", 400, "0"},
        {"/interface/user?" + ok + "&action=dance", 400, "0"},
        {"/interface/user?" + ok + "&action=login&action=login&username=gina", 400, "0"},
        {"/interface/user?" + ok + "&action=login&username=gina&username=x", 400, "0"},
        {"/interface/user?" + ok + "&action=login&username=%G1", 400, "0"},
        {"/interface/user?" + ok + "&action=login&username=%4", 400, "0"},
        {"/interface/user?" + ok + "&action=login&username=%", 400, "0"},
        {"/interface/user?" + ok + "&action=login&username=%FF%FE", 400, "0"},
        {"/interface/user?" + ok + "&action=login&username=%C0%AF", 400, "0"},     // overlong
        {"/interface/user?" + ok + "&action=login&username=%ED%A0%80", 400, "0"},  // surrogate
        {"/interface/user?" + ok + "&action=login&username=a%00b", 400, "0"},
        {"/interface/user?action=login&username=gina", 400, "0"},  // no t, no m
        {"/interface/user?t=abc&m=x&action=login", 400, "0"},
        {"/interface/user?t=-5&m=x&action=login", 400, "0"},
        {"/interface/user?t=99999999999999999999999&m=x&action=login", 400, "0"},
        {"/interface/user?t=1e9&m=x&action=login", 400, "0"},
        {"/interface/user?t= 1&m=x&action=login", 400, "0"},
        {"/interface/user?t=" + std::to_string(now) + "&m=000000000000000000000000&action=login",
         403, "0"},
        {"/interface/user?t=" + std::to_string(now) + "&action=login", 403, "0"},
        {"/interface/user?" + Signed(now - 3600) + "&action=login&username=gina", 403, "0"},
        {"/interface/user?" + Signed(now + 3600) + "&action=register&username=abc", 403, "0"},
        {"/interface/user?" + Signed(now - 3600) + "&action=operBeiScore&token=" + token, 403,
         "{\"code\":-1}"},
        {"/interface/user?" + ok + "&action=getUserInfo&username=" + std::string(5000, 'a'), 200,
         "{\"code\":-1}"},
        {"/interface/user?" + ok + "&action=register&username=" + std::string(3000, 'b'), 200,
         "-1"},
        {"/interface/user?" + ok + "&action=saveTested&testId=999999999999&token=" + token, 200,
         "{\"code\":-1}"},
        {"/interface/user?" + ok + "&action=getTestList&rowsPerPage=100000&token=" + token, 200,
         "{\"code\":-1}"},
        {"/interface/sms?" + ok + "&action=login", 400, "0"},
        {"/interface/sms?" + ok + "&action=updateMobileCode&mobile=1", 200, "0"},
        {"/interface/user?" + ok + "&action=modifyUserMobile&mobile=abc&token=" + token, 200, "0"},
        {"/add.do?content=%ZZ", 400, "0"},
        {"/wx/unittest.asp?results=%%", 400, ""},
        {"/wx/unittest.asp?app=x&unit=y&results=99999999999999", 200, ""},
        {"/interface/user?" + std::string(9000, 'x'), 414, ""},
        {"/nothing/here", 404, ""},
    };
    for (const auto& c : cases) {
        const auto r = Get(service.port(), c.target);
        // The target is cut to 120 characters in the message, as some are thousands long.
        EXPECT_EQ(r.status, c.status) << c.target.substr(0, 120);
        if (!c.body.empty()) {
            EXPECT_EQ(r.body, c.body) << c.target.substr(0, 120);
        }
    }
    // Still serving after all of them.
    EXPECT_EQ(TokenOf(Get(service.port(), LoginUrl("gina", "secret1")).body).size(), 52u);
    // A request that is not HTTP at all.
    EXPECT_NE(RawExchange(service.port(), "\x01\x02garbage\r\n\r\n").find("400"),
              std::string::npos);
}

// Returns a connected socket that the caller must close, or -1 when the connection fails. Success
// means only that the kernel completed the connection; the service may not have accepted it yet,
// which is why callers that count connections retry.
int connectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Both halves wait for what they expect with a generous bound instead of a fixed pause: on a
// loaded machine the service can take a while to accept a connection or see it closed.
TEST(Robustness, SlowHeadersAreCutAndConnectionsPerAddressCapped) {
    using Clock = std::chrono::steady_clock;
    {
        ServiceProcess service({"--header-timeout", "1"});
        ASSERT_TRUE(service.running());
        // A client that keeps sending header bytes, slowly, is still cut off at the deadline.
        const int slow = connectTo(service.port());
        ASSERT_GE(slow, 0);
        bool closed = false;
        // The blank line that ends the headers is never sent, so the request stays incomplete
        // however many bytes follow.
        const std::string partial = "GET /ovra/getEditions.html HTTP/1.1\r\nX-Slow: ";
        (void)::send(slow, partial.data(), partial.size(), MSG_NOSIGNAL);
        const auto giveUp = Clock::now() + std::chrono::seconds(30);
        // Sends one byte about every quarter of a second, the time poll waits. A limit on silence
        // between bytes would never trigger, so being cut off within this loop shows a deadline
        // for the headers as a whole.
        while (!closed && Clock::now() < giveUp) {
            (void)::send(slow, "a", 1, MSG_NOSIGNAL);
            pollfd p{slow, POLLIN, 0};
            if (::poll(&p, 1, 250) > 0) {
                char buffer[1024];
                // Zero means that the service closed the connection and a negative value that it
                // was reset; both count as cut off. Received bytes, such as an error answer, keep
                // the loop going until the close itself is seen.
                closed = ::recv(slow, buffer, sizeof buffer, 0) <= 0;
            }
        }
        EXPECT_TRUE(closed) << "slow client was not cut off";
        ::close(slow);
    }

    // Header deadline far off, so that only the cap can refuse while the idle ones are open.
    ServiceProcess service({"--header-timeout", "120", "--max-connections-per-address", "3"});
    ASSERT_TRUE(service.running());
    // These connections send nothing and stay open on purpose: they fill the cap of three for this
    // address.
    std::vector<int> idle;
    for (int i = 0; i < 3; ++i) {
        idle.push_back(connectTo(service.port()));
        ASSERT_GE(idle.back(), 0);
    }
    // Until the service has taken in all three, a fourth may still be answered.
    std::string refused;
    for (const auto giveUp = Clock::now() + std::chrono::seconds(30);
         refused.find("503") == std::string::npos && Clock::now() < giveUp;) {
        // An attempt that is answered normally may hold its connection until RawExchange has seen
        // 3 seconds of silence, so one round can take that long. Any 503 in the answer ends the
        // loop.
        refused = RawExchange(service.port(), "GET /app HTTP/1.1\r\n\r\n", 3000);
    }
    EXPECT_NE(refused.find("503"), std::string::npos) << refused;
    for (int fd : idle) {
        ::close(fd);
    }
    // Once the idle ones are closed, service resumes.
    int status = 0;
    for (const auto giveUp = Clock::now() + std::chrono::seconds(30);
         status != 200 && Clock::now() < giveUp;) {
        // The service notices the closed sockets in its own time, so early attempts may still be
        // refused; a short sleep keeps the retries from spinning.
        status = Get(service.port(), "/app").status;
        if (status != 200) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    EXPECT_EQ(status, 200);
}

TEST(Robustness, KillDuringWritesLosesNoAnsweredSuccess) {
    // Both sets hold just what the service confirmed to a client. A write that was stored but
    // whose answer got lost in the kill is in neither, so the checks below run one way: what was
    // answered must be stored, while extra rows are allowed.
    std::set<std::string> registered;
    std::set<std::string> awarded;
    std::string dbPath;
    {
        ServiceProcess service;
        ASSERT_TRUE(service.running());
        dbPath = service.databasePath();
        const std::string token = RegisterAccount(service.port(), "hank");
        ASSERT_FALSE(token.empty());
        std::mutex mutex;
        std::atomic<bool> stop{false};
        std::vector<std::thread> workers;
        for (int w = 0; w < 4; ++w) {
            // The worker number is captured by value, because the loop variable changes and ends
            // while the threads run; the rest is shared by reference and outlives them through the
            // join.
            workers.emplace_back([&, w] {
                for (int i = 0; !stop; ++i) {
                    // Worker and counter together make each name unique, for example u2_15, so no
                    // two requests compete for the same account. The award keys below are built
                    // alike, as 7-2-15.
                    const std::string name = "u" + std::to_string(w) + "_" + std::to_string(i);
                    if (TokenOf(Get(service.port(), RegisterUrl(name, "secret1")).body).size() ==
                        52) {
                        // The lock is taken after the answer has come, so the workers' requests
                        // overlap and the service sees concurrent writes.
                        std::lock_guard lock(mutex);
                        registered.insert(name);
                    }
                    const std::string award = "7-" + std::to_string(w) + "-" + std::to_string(i);
                    if (Get(service.port(), ScoreUrl("hank", "study", award, token)).body ==
                        "{\"code\":1,\"score\":50}") {
                        std::lock_guard lock(mutex);
                        awarded.insert(award);
                    }
                }
            });
        }
        // Killed while the writes go on, once plenty have been answered (a loaded machine
        // answers fewer: then as many as came in a second and a half).
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
        // Reads both sets under the lock, since the workers are still inserting.
        auto answered = [&] {
            std::lock_guard lock(mutex);
            return registered.size() >= 50 && awarded.size() >= 50;
        };
        while (!answered() && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The kill comes before the stop flag, so that writes are still under way when the process
        // dies. In the other order the workers could finish first and nothing would be
        // interrupted.
        service.kill9();
        stop = true;
        // From here on no thread touches the sets, so they are read without the lock.
        for (auto& t : workers) {
            t.join();
        }
        // Without at least one confirmed entry of each kind, the loops below would pass without
        // checking anything.
        ASSERT_GT(registered.size(), 0u);
        ASSERT_GT(awarded.size(), 0u);

        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dbPath.c_str(), &db), SQLITE_OK);
        std::string check;
        // The check reads the database, which makes SQLite first recover from whatever journal the
        // killed process left. A sound file gives the single row ok; several problem rows would be
        // joined into one string and fail the comparison.
        sqlite3_exec(
            db, "PRAGMA integrity_check",
            [](void* out, int, char** values, char**) {
                *static_cast<std::string*>(out) += values[0];
                return 0;
            },
            &check, nullptr);
        EXPECT_EQ(check, "ok");
        // Takes a query with one placeholder and tells whether it returns a row. The statement is
        // prepared anew and finalized on each call, so none is left open when the database is
        // closed.
        const auto present = [&](const char* sql, const std::string& value) {
            sqlite3_stmt* stmt = nullptr;
            sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
            sqlite3_bind_text(stmt, 1, value.c_str(), -1, SQLITE_TRANSIENT);
            const bool found = sqlite3_step(stmt) == SQLITE_ROW;
            sqlite3_finalize(stmt);
            return found;
        };
        for (const auto& name : registered) {
            EXPECT_TRUE(present("SELECT 1 FROM users WHERE name = ?", name)) << name;
        }
        for (const auto& award : awarded) {
            EXPECT_TRUE(present("SELECT 1 FROM awards WHERE award_key = ?", award)) << award;
        }
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT score FROM users WHERE name = 'hank'", -1, &stmt, nullptr);
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        // Each confirmed award gave 50 points, so 60 of them require at least 3000. The total may
        // be higher, because an award can be stored without its answer arriving.
        const auto score = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        // The points total agrees with the award rows (one transaction each).
        EXPECT_GE(score, static_cast<long long>(awarded.size()) * 50);
    }
}

}  // namespace

namespace {

// Moves on by one character after each hit, so overlapping occurrences count too: aa is found
// twice in aaa.
int countOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

TEST(Robustness, PipelinedRequestsAndIdleConnectionsOnFewThreads) {
    ServiceProcess service({"--threads", "2"});
    ASSERT_TRUE(service.running());
    // Two requests in one packet: both answered, in order.
    const std::string both = RawExchange(service.port(),
                                         "GET /app HTTP/1.1\r\nHost: a\r\n\r\n"
                                         "GET /ovra/getEditions.html HTTP/1.1\r\nHost: a\r\n"
                                         "Connection: close\r\n\r\n",
                                         3000);
    EXPECT_EQ(countOf(both, "HTTP/1.1 200"), 2) << both;
    // The heading from the first answer's page must come before the last status line, which
    // belongs to the second answer; this proves the order.
    EXPECT_LT(both.find("<h1>Veltaro</h1>"), both.rfind("HTTP/1.1 200"));

    // Two idle keep-alive connections hold both threads; a third client is still answered
    // (well before their keep-alive time runs out), because they give their threads up.
    std::vector<int> idle;
    for (int i = 0; i < 2; ++i) {
        const int fd = connectTo(service.port());
        ASSERT_GE(fd, 0);
        const std::string request = "GET /app HTTP/1.1\r\nHost: a\r\n\r\n";
        (void)::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        pollfd p{fd, POLLIN, 0};
        char buffer[1024];
        // Waiting for the answer makes sure that the service has really taken up this connection
        // before the next step; a mere connect could still be waiting in the queue.
        ASSERT_TRUE(::poll(&p, 1, 3000) > 0 && ::recv(fd, buffer, sizeof buffer, 0) > 0);
        idle.push_back(fd);
    }
    httplib::Client client("127.0.0.1", service.port());
    // This bound is the actual test: a third client that had to wait for a thread longer than 3
    // seconds would get no result.
    client.set_read_timeout(3, 0);
    const auto third = client.Get("/app");
    ASSERT_TRUE(third);
    EXPECT_EQ(third->status, 200);
    for (const int fd : idle) {
        ::close(fd);
    }
}

// Answers are gathered and sent whole, but what was written goes out before the service
// waits for the client: a client that asks to continue hears so before it sends its body.
TEST(Robustness, ContinueIsSentBeforeTheBodyIsAwaited) {
    ServiceProcess service;
    ASSERT_TRUE(service.running());
    const int fd = connectTo(service.port());
    ASSERT_GE(fd, 0);
    const std::string head =
        "POST /add.do HTTP/1.1\r\nHost: a\r\nContent-Length: 5\r\nExpect: 100-continue\r\n\r\n";
    (void)::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
    // Makes a single read of at most 1024 bytes after waiting up to 3 seconds. An empty string
    // stands for silence, a closed connection or an error alike, and fails both checks below.
    const auto readSome = [fd] {
        pollfd p{fd, POLLIN, 0};
        char buffer[1024];
        if (::poll(&p, 1, 3000) <= 0) {
            return std::string();
        }
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
    };
    // The body has not been sent yet, so this can only pass if the service speaks first. If it
    // held the line back until the body came, both sides would wait.
    EXPECT_NE(readSome().find("100 Continue"), std::string::npos);
    (void)::send(fd, "hello", 5, MSG_NOSIGNAL);
    // Any status will do: what matters is that a final answer begins right here, after the body.
    EXPECT_EQ(readSome().rfind("HTTP/1.1 ", 0), 0u);
    ::close(fd);
}

}  // namespace
