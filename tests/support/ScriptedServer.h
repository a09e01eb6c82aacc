#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "SelfSignedCertificate.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

// An HTTP (or, given a certificate, HTTPS) server on 127.0.0.1 at a free port whose answers
// a test writes itself: for the answers the reference service never gives (transient codes,
// broken JSON, slow or held answers) and for counting what a client sent. It listens from
// construction on and records every request, in order of arrival.
//
// The answer to a path (without the query) is, in this order: its handler, the next of the
// bodies queued for it (each used once), its script or standing body, the fallback script;
// a path with none of these gets 404.
class ScriptedServer {
  public:
    struct Request {
        std::string method;
        std::string path;
        std::string target;                         // path and query as sent
        std::map<std::string, std::string> params;  // decoded query values
        std::string body;
    };
    struct Reply {
        int status = 200;
        std::string body;
        std::string contentType = "text/plain; charset=utf-8";
    };
    // Called on one of the server's threads.
    using Script = std::function<Reply(const Request& request)>;
    // For answers a Reply cannot express: redirects, chunked bodies, held requests.
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    ScriptedServer();
    explicit ScriptedServer(const SelfSignedCertificate& certificate);
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    void handle(const std::string& path, Handler handler);
    void script(const std::string& path, std::vector<std::string> bodies);
    void on(const std::string& path, Script script);
    void always(const std::string& path, const std::string& body);
    void otherwise(Script script);
    // Paths without an answer of their own are relayed to a server on that loopback port
    // (a real service), so that hold() can stand between a client and it.
    void relayTo(int port);
    // Seconds the server waits before answering that path.
    void delay(const std::string& path, double seconds);
    // Requests of a held path wait unanswered until release() (or the destructor), so a
    // test can look at the state between sending and answering without racing the answer.
    void hold(const std::string& path);
    void release(const std::string& path);
    // Waits until count(path, action) reaches `count` (held requests count); false when
    // half a minute of real time passes first.
    bool waitForRequests(int count, const std::string& path, const std::string& action = {});

    int port() const { return port_; }
    // "http://127.0.0.1:PORT" (or https).
    std::string base() const;
    std::string url(const std::string& target) const { return base() + target; }

    std::vector<Request> requests() const;
    // The targets of every request, or of those for one path.
    std::vector<std::string> recorded(const std::string& path = {}) const;
    // Requests for one path (every path when empty) and, when given, one value of "action".
    int count(const std::string& path = {}, const std::string& action = {}) const;
    // Requests of the path that arrived and were not answered yet, now and at most.
    int inFlight(const std::string& path) const;
    int maxInFlight(const std::string& path) const;

    // A handler that calls waitAtGate() holds its request until openGate(), which the
    // destructor calls so the server can stop; arriveTogether(n) holds it until n requests
    // have called it (true) or a few seconds pass (false).
    void waitAtGate();
    bool arriveTogether(int count);
    void openGate();

    // A loopback port nothing listens on: every transfer to it is refused at once.
    static int closedPort();

  private:
    int countLocked(const std::string& path, const std::string& action) const;
    void start();
    void waitUntilListening();
    void answer(const httplib::Request& request, httplib::Response& response);

    std::unique_ptr<httplib::Server> server_;
    std::string scheme_;
    std::thread thread_;
    int port_ = -1;

    mutable std::mutex mutex_;
    std::map<std::string, Handler> handlers_;
    std::map<std::string, std::deque<std::string>> queued_;
    std::map<std::string, Script> scripts_;
    Script fallback_;
    std::map<std::string, double> delays_;
    std::map<std::string, int> inFlight_;
    std::map<std::string, int> maxInFlight_;
    std::vector<Request> requests_;
    std::set<std::string> held_;
    bool stopping_ = false;

    std::condition_variable gateChanged_;
    bool gateOpen_ = false;
    int arrivals_ = 0;
};
