/*
 * Drives HttpClient against a plain and a TLS server on this machine, covering delivery, failed
 * transfers, size and redirect limits, certificates, parallel transfers and lifetimes. send()
 * starts a transfer, and its answer is held in the client until dispatchResponses() runs the
 * handler; waitForPending() returns once the handlers have run. requestInto() copies an answer
 * into an Outcome, and fetch() makes one whole round trip with it. Where the order of events
 * matters, the server holds requests at a gate or until a group is complete, so the tests need not
 * rely on timing.
 */
#include "engine/io/HttpClient.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ScriptedServer.h"
#include "tests/support/SelfSignedCertificate.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;

// Taken from the client, so the size cases stay exactly on the boundary if the default changes.
constexpr std::size_t kLimit = HttpClient::kDefaultBodyLimit;

// Copy of what the handler saw, to be checked after it has returned. The called flag tells a
// failed transfer, which still reaches the handler, from a handler that never ran.
struct Outcome {
    bool called = false;
    bool succeeded = false;
    long status = 0;
    std::string body;
    std::string error;
    std::string effectiveUrl;
    std::thread::id thread;
};

// The handler keeps a reference to outcome, so the Outcome must stay at its address until the
// answer has been delivered or dropped.
std::shared_ptr<HttpRequest> requestInto(Outcome& outcome, const std::string& url) {
    return HttpRequest::create(HttpRequest::Type::Get, url,
                               [&outcome](HttpRequest&, HttpResponse& response) {
                                   outcome.called = true;
                                   outcome.succeeded = response.succeeded();
                                   outcome.status = response.statusCode();
                                   outcome.body = response.body();
                                   outcome.error = response.errorText();
                                   outcome.effectiveUrl = response.effectiveUrl();
                                   outcome.thread = std::this_thread::get_id();
                               });
}

// Uses EXPECT rather than ASSERT because a fatal assertion can only stand in a function that
// returns void.
Outcome fetch(HttpClient& client, const std::string& url) {
    Outcome outcome;
    EXPECT_TRUE(client.send(requestInto(outcome, url)));
    EXPECT_TRUE(client.waitForPending(20));
    EXPECT_TRUE(outcome.called);
    return outcome;
}

// Polls until count answers have reached the client, without running their handlers as
// waitForPending() does. Tests use it to look at the state between arrival and delivery. It gives
// up after 20 seconds, measured on the steady clock so that a change of system time has no effect.
bool waitForArrivals(HttpClient& client, std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (client.arrivedCount() < count) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// One plain and one TLS server with the routes every test uses.
class HttpClientTest : public ::testing::Test {
  protected:
    // The order matters: the certificate is written into the tls_ folder, and the TLS server needs
    // it on construction, which is why https_ is a pointer filled here. The client is then told to
    // accept that certificate, as no system store knows it. A failed ASSERT here keeps the test
    // body from running.
    void SetUp() override {
        certificate_ = SelfSignedCertificate::create(tls_.path());
        ASSERT_FALSE(certificate_.certificate.empty());
        https_ = std::make_unique<ScriptedServer>(certificate_);
        addRoutes(http_);
        addRoutes(*https_);
        ASSERT_GT(http_.port(), 0);
        ASSERT_GT(https_->port(), 0);
        client_.setCaFile(certificate_.certificate.string());
    }

    void addRoutes(ScriptedServer& server) {
        // The route handlers run long after this call has returned, so they hold a copy of the
        // pointer. Each server thereby uses its own gate and its own group.
        ScriptedServer* self = &server;
        server.handle("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello world", "text/plain");
        });
        server.handle("/echo", [](const httplib::Request& req, httplib::Response& res) {
            // A POST gets its body back behind a prefix, which proves the method as well as the
            // content. Other requests get the target with its query, exactly as it was received.
            if (req.method == "POST") {
                res.set_content("posted:" + req.body, "text/plain");
            } else {
                res.set_content(req.target, "text/plain");
            }
        });
        server.handle("/gate", [self](const httplib::Request&, httplib::Response& res) {
            // Without a call to openGate() the request stays in flight, which the timeout and
            // shutdown tests rely on.
            self->waitAtGate();
            res.set_content("late", "text/plain");
        });
        server.handle("/together", [self](const httplib::Request&, httplib::Response& res) {
            res.set_content(self->arriveTogether(5) ? "together" : "alone", "text/plain");
        });
        server.handle("/bytes", [](const httplib::Request& req, httplib::Response& res) {
            // set_content announces the length in a header, so the client can know the size before
            // the body comes.
            res.set_content(std::string(std::stoul(req.get_param_value("n")), 'x'),
                            "application/octet-stream");
        });
        server.handle("/chunked", [](const httplib::Request& req, httplib::Response& res) {
            const std::size_t total = std::stoul(req.get_param_value("n"));
            // The provider is called again with the offset reached so far, and no length is
            // announced. For n = 65537 it sends 65536 bytes, then 1, then finishes at offset
            // 65537.
            res.set_chunked_content_provider(
                "application/octet-stream", [total](std::size_t offset, httplib::DataSink& sink) {
                    if (offset >= total) {
                        sink.done();
                        return true;
                    }
                    const std::string chunk(std::min<std::size_t>(65536, total - offset), 'y');
                    return sink.write(chunk.data(), chunk.size());
                });
        });
        // /hop?n=K&to=URL redirects K times to itself, then to URL.
        server.handle("/hop", [](const httplib::Request& req, httplib::Response& res) {
            // The count includes the final step: n = 2 leads to n = 1, then n = 0, then the
            // target, which makes three redirects.
            const int left = std::stoi(req.get_param_value("n"));
            const std::string to = req.get_param_value("to");
            if (left <= 0) {
                res.set_redirect(to);
                return;
            }
            httplib::Params params{{"n", std::to_string(left - 1)}, {"to", to}};
            res.set_redirect(httplib::append_query_params("/hop", params));
        });
        server.handle("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
    }

    // Builds an address that takes exactly count redirects to reach the target. /hop makes one
    // more redirect than its n, hence the minus one: count 5 starts at n = 4 and passes 3, 2, 1
    // and 0 before the target. The target is encoded as a single parameter, so it may be another
    // hops() address with a query of its own.
    std::string hops(ScriptedServer& server, int count, const std::string& to) {
        httplib::Params params{{"n", std::to_string(count - 1)}, {"to", to}};
        return server.url(httplib::append_query_params("/hop", params));
    }

    TempFolder tls_{"http-tls"};
    SelfSignedCertificate certificate_;
    ScriptedServer http_;
    std::unique_ptr<ScriptedServer> https_;
    HttpClient client_;  // declared last: shut down before the servers stop
};

TEST_F(HttpClientTest, AnswerIsDeliveredOnTheMainThreadOnlyWhenDispatched) {
    Outcome outcome;
    ASSERT_TRUE(client_.send(requestInto(outcome, http_.url("/hello"))));
    ASSERT_TRUE(waitForArrivals(client_, 1));
    EXPECT_FALSE(outcome.called) << "answers wait for the main loop";
    // An answer that has arrived still counts as pending until it is dispatched.
    EXPECT_EQ(client_.pendingCount(), 1u);

    EXPECT_EQ(client_.dispatchResponses(), 1u);
    ASSERT_TRUE(outcome.called);
    EXPECT_EQ(outcome.thread, std::this_thread::get_id());
    EXPECT_TRUE(outcome.succeeded);
    EXPECT_EQ(outcome.status, 200);
    EXPECT_EQ(outcome.body, "hello world");
    EXPECT_TRUE(outcome.error.empty());
    EXPECT_EQ(client_.pendingCount(), 0u);
    EXPECT_EQ(client_.dispatchResponses(), 0u);
}

TEST_F(HttpClientTest, StatusCodeIsReportedAsItCame) {
    const Outcome outcome = fetch(client_, http_.url("/missing"));
    // succeeded() speaks of the transfer, not of the status, so a 404 with its body is a success
    // here.
    EXPECT_TRUE(outcome.succeeded);
    EXPECT_EQ(outcome.status, 404);
    EXPECT_EQ(outcome.body, "not here");
}

TEST_F(HttpClientTest, PostSendsItsBody) {
    Outcome outcome;
    auto request = requestInto(outcome, http_.url("/echo"));
    request->setType(HttpRequest::Type::Post);
    request->setBody("a=1&b=2");
    ASSERT_TRUE(client_.send(request));
    ASSERT_TRUE(client_.waitForPending(20));
    EXPECT_EQ(outcome.body, "posted:a=1&b=2");
}

TEST_F(HttpClientTest, RefusedConnectionAndTimeOutAreFailedTransfers) {
    // Keeps the /gate case short: nobody opens the gate in this test, so only the timeout can end
    // that transfer. The closed port fails earlier, while connecting.
    client_.setTransferTimeout(0.3);
    const std::vector<std::string> urls = {
        "http://127.0.0.1:" + std::to_string(ScriptedServer::closedPort()) + "/hello",
        http_.url("/gate"),
    };
    for (const auto& url : urls) {
        SCOPED_TRACE(url);
        const Outcome outcome = fetch(client_, url);
        EXPECT_FALSE(outcome.succeeded);
        EXPECT_TRUE(outcome.body.empty());
        EXPECT_FALSE(outcome.error.empty());
    }
}

TEST_F(HttpClientTest, BodyLimitFailsTheTransferWithoutAPartialBody) {
    struct Case {
        std::string path;
        std::size_t size;
        bool succeeds;
    };
    const std::vector<Case> cases = {
        {"/bytes", kLimit, true},
        {"/bytes", kLimit + 1, false},  // refused on its announced length
        {"/chunked", kLimit, true},
        {"/chunked", kLimit + 1, false},  // no length announced: cut while arriving
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " " + std::to_string(c.size));
        const Outcome outcome = fetch(client_, http_.url(c.path + "?n=" + std::to_string(c.size)));
        EXPECT_EQ(outcome.succeeded, c.succeeds);
        // The limit itself still passes and one byte more fails. After a failure the body is
        // empty, not cut off at the limit.
        EXPECT_EQ(outcome.body.size(), c.succeeds ? c.size : 0u);
        if (!c.succeeds) {
            EXPECT_NE(outcome.error.find("larger than"), std::string::npos) << outcome.error;
        }
    }
}

TEST_F(HttpClientTest, RedirectsNeverLeadFromHttpsToHttpAndStopAfterFive) {
    struct Case {
        std::string name;
        std::string url;
        bool succeeds;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"http to https", hops(http_, 1, https_->url("/hello")), true, "hello world"},
        {"https to https", hops(*https_, 1, https_->url("/hello")), true, "hello world"},
        {"relative", hops(http_, 1, "/hello"), true, "hello world"},
        {"https to http", hops(*https_, 1, http_.url("/hello")), false, ""},
        {"http to https to http", hops(http_, 1, hops(*https_, 1, http_.url("/hello"))), false, ""},
        {"five redirects", hops(http_, 5, "/hello"), true, "hello world"},
        {"six redirects", hops(http_, 6, "/hello"), false, ""},
        // Plain http elsewhere is refused at every hop, not only after https.
        {"http to plain http elsewhere", hops(http_, 1, "http://192.0.2.1/hello"), false, ""},
        {"http to https to plain http elsewhere",
         hops(http_, 1, hops(*https_, 1, "http://192.0.2.1/hello")), false, ""},
        {"a hop with a user in the address",
         hops(http_, 1, "http://user@127.0.0.1:" + std::to_string(http_.port()) + "/hello"), false,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = fetch(client_, c.url);
        EXPECT_EQ(outcome.succeeded, c.succeeds) << outcome.error;
        EXPECT_EQ(outcome.body, c.body);
        if (c.url.find("192.0.2.1") != std::string::npos ||
            c.url.find("user@") != std::string::npos) {
            EXPECT_NE(outcome.error.find("refuse"), std::string::npos) << outcome.error;
        }
    }
    // The effective address is where the redirects ended, not the one that was sent.
    EXPECT_EQ(fetch(client_, hops(http_, 1, https_->url("/hello"))).effectiveUrl,
              https_->url("/hello"));
}

TEST_F(HttpClientTest, CertificatesAreVerified) {
    HttpClient untrusting;  // the system's store does not know the test certificate
    const Outcome outcome = fetch(untrusting, https_->url("/hello"));
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_TRUE(outcome.body.empty());
    // The same server answers a client that knows the certificate, so the failure above comes from
    // missing trust and not from the server.
    EXPECT_EQ(fetch(client_, https_->url("/hello")).body, "hello world");
}

TEST_F(HttpClientTest, TransfersRunSideBySideAndAnswersComeInOrderOfArrival) {
    std::vector<std::string> order;
    auto note = [&order](HttpRequest& request, HttpResponse&) { order.push_back(request.tag()); };
    // The first one is held at the server until the second one's answer has been handed on.
    auto slow = HttpRequest::create(HttpRequest::Type::Get, http_.url("/gate"), note);
    slow->setTag("slow");
    // Handing on the fast answer is what opens the gate, so the slow one cannot finish before it.
    // A client that ran one transfer at a time would be stuck on the slow request.
    auto fast = HttpRequest::create(HttpRequest::Type::Get, http_.url("/hello"),
                                    [&](HttpRequest& request, HttpResponse& response) {
                                        note(request, response);
                                        http_.openGate();
                                    });
    fast->setTag("fast");
    ASSERT_TRUE(client_.send(slow));
    ASSERT_TRUE(client_.send(fast));
    ASSERT_TRUE(client_.waitForPending(20));
    EXPECT_EQ(order, (std::vector<std::string>{"fast", "slow"}));

    // Five held at the server until all five are there: only transfers side by side get there.
    std::vector<Outcome> outcomes(5);
    // The vector has its full size before the loop and must not grow, because the handlers hold
    // references to its elements.
    for (auto& outcome : outcomes) {
        ASSERT_TRUE(client_.send(requestInto(outcome, http_.url("/together"))));
    }
    ASSERT_TRUE(client_.waitForPending(20));
    for (const auto& outcome : outcomes) {
        EXPECT_EQ(outcome.body, "together");
    }
}

TEST_F(HttpClientTest, AResentRequestRepeatsItsUrl) {
    int attempts = 0;
    auto request = HttpRequest::create();
    request->setUrl(http_.url("/echo?t=1700000000&m=abc"));
    request->setHandler([&](HttpRequest& self, HttpResponse& response) {
        EXPECT_TRUE(response.succeeded());
        // The first and second answers send the request again and the third does not. The handler
        // has only a reference, so shared_from_this() supplies the owning pointer that send()
        // takes. A request sent from inside a handler counts as pending too, so the single wait
        // below covers all three rounds.
        if (++attempts < 3) {
            client_.send(self.shared_from_this());
        }
    });
    ASSERT_TRUE(client_.send(request));
    ASSERT_TRUE(client_.waitForPending(20));
    EXPECT_EQ(attempts, 3);
    EXPECT_EQ(http_.recorded("/echo"), std::vector<std::string>(3, "/echo?t=1700000000&m=abc"));

    // A new address replaces the old one for the next send. The handler is still set and raises
    // attempts to 4, so it does not send again.
    request->setUrl(http_.url("/echo?t=1700000001"));
    ASSERT_TRUE(client_.send(request));
    ASSERT_TRUE(client_.waitForPending(20));
    EXPECT_EQ(http_.recorded("/echo").back(), "/echo?t=1700000001");
}

TEST_F(HttpClientTest, TargetLivesUntilItsAnswerIsHandledAndNoLonger) {
    auto target = std::make_shared<int>(7);
    std::weak_ptr<int> watch = target;
    bool aliveInHandler = false;
    // The last argument ties target to the request, while the handler watches it through a weak
    // pointer that cannot keep it alive itself.
    auto request = HttpRequest::create(
        HttpRequest::Type::Get, http_.url("/hello"),
        [&](HttpRequest&, HttpResponse&) { aliveInHandler = !watch.expired(); }, target);
    ASSERT_TRUE(client_.send(request));
    target.reset();  // the sender lets go, as a scene that replaced itself would
    EXPECT_FALSE(watch.expired());
    ASSERT_TRUE(client_.waitForPending(20));
    EXPECT_TRUE(aliveInHandler);
    // The request is still in scope here, so the expiry shows that the target is released once its
    // answer is handled, not when the request is destroyed.
    EXPECT_TRUE(watch.expired());
}

TEST_F(HttpClientTest, ShutdownWithRequestsInFlightDeliversNothingAndReleasesEverything) {
    auto sentinel = std::make_shared<int>(0);
    std::weak_ptr<int> handlerCapture = sentinel;
    std::vector<std::weak_ptr<int>> targets;
    std::atomic<int> delivered{0};
    // Each handler holds its own copy of sentinel, and each request holds a target that is
    // otherwise dropped when this lambda returns. The weak pointers can therefore expire only when
    // the client has let go of both handlers and targets.
    auto sendOne = [&](HttpClient& client, const std::string& url) {
        auto target = std::make_shared<int>(1);
        targets.push_back(target);
        auto request = HttpRequest::create(
            HttpRequest::Type::Get, url,
            [&delivered, sentinel](HttpRequest&, HttpResponse&) { ++delivered; }, target);
        return client.send(request);
    };
    {
        HttpClient client;
        ASSERT_TRUE(sendOne(client, http_.url("/gate")));
        ASSERT_TRUE(sendOne(client, http_.url("/gate")));
        ASSERT_TRUE(sendOne(client, http_.url("/hello")));
        // Only /hello can arrive, as the other two wait at the gate. The shutdown thus meets an
        // undelivered answer and running transfers at the same time.
        ASSERT_TRUE(waitForArrivals(client, 1));
        client.shutdown();
        EXPECT_EQ(client.dispatchResponses(), 0u);
        // A send after shutdown is refused, and the target of the refused request must be released
        // as well.
        EXPECT_FALSE(sendOne(client, http_.url("/hello")));
        EXPECT_EQ(client.pendingCount(), 0u);

        HttpClient dropped;  // the destructor does the same
        ASSERT_TRUE(sendOne(dropped, http_.url("/gate")));
    }
    // Gives up the test's own copy, so that a handler still held somewhere would keep
    // handlerCapture from expiring.
    sentinel.reset();
    EXPECT_EQ(delivered.load(), 0);
    EXPECT_TRUE(handlerCapture.expired());
    for (const auto& target : targets) {
        EXPECT_TRUE(target.expired());
    }
}

TEST_F(HttpClientTest, HandlerThatShutsTheClientDownEndsDelivery) {
    int delivered = 0;
    auto handler = [&](HttpRequest&, HttpResponse&) {
        ++delivered;
        client_.shutdown();
    };
    ASSERT_TRUE(
        client_.send(HttpRequest::create(HttpRequest::Type::Get, http_.url("/hello"), handler)));
    ASSERT_TRUE(
        client_.send(HttpRequest::create(HttpRequest::Type::Get, http_.url("/hello"), handler)));
    // Both answers must be waiting before the dispatch, or the second could be missing merely
    // because it came late.
    ASSERT_TRUE(waitForArrivals(client_, 2));
    // The first handler shuts the client down in the middle of the delivery, so the second answer
    // is dropped and not counted.
    EXPECT_EQ(client_.dispatchResponses(), 1u);
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(client_.dispatchResponses(), 0u);
}

// Neither a null request nor one without a URL is queued. No server is needed, so this test does
// without the fixture.
TEST(HttpClientSend, RequestWithoutAddressIsRefused) {
    HttpClient client;
    EXPECT_FALSE(client.send(nullptr));
    EXPECT_FALSE(client.send(HttpRequest::create()));
    EXPECT_EQ(client.pendingCount(), 0u);
}

}  // namespace
