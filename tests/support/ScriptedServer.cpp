/*
 * Runs an httplib server on a background thread and answers from tables that a test fills in, even
 * while requests are arriving. Both constructors bind a free port and start the listener; each
 * request then goes through answer(), which logs it, waits while its path is held, chooses a reply
 * under the lock and produces it with the lock released. One mutex guards the tables, log and
 * counters, and one condition variable signals arrivals, releases, the gate and shutdown.
 * Destruction frees waiting requests before it stops the server and joins the thread.
 */
#include "ScriptedServer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

ScriptedServer::ScriptedServer() : server_(std::make_unique<httplib::Server>()), scheme_("http") {
    start();
}

ScriptedServer::ScriptedServer(const SelfSignedCertificate& certificate)
    : server_(std::make_unique<httplib::SSLServer>(certificate.certificate.c_str(),
                                                   certificate.privateKey.c_str())),
      scheme_("https") {
    start();
}

void ScriptedServer::start() {
    auto answer = [this](const httplib::Request& request, httplib::Response& response) {
        this->answer(request, response);
    };
    // The pattern matches any path, so httplib does no routing of its own; answer() looks up the
    // exact path.
    server_->Get(".*", answer);
    server_->Post(".*", answer);
    // One request per connection, so that stopping never waits for an idle keep-alive.
    server_->set_keep_alive_max_count(1);
    // Binding happens on the constructing thread, so port_ is final before the listener starts and
    // base() can be used as soon as the constructor returns.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        return;
    }
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    waitUntilListening();
}

// A stop() that comes before the listening thread has begun is lost, and the thread then
// waits in accept for ever; on a loaded machine the thread can take seconds to start.
void ScriptedServer::waitUntilListening() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!server_->is_running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

ScriptedServer::~ScriptedServer() {
    {
        // Set under the mutex so that a held request cannot miss it between testing its condition
        // and going to sleep. The notify_all in openGate() then wakes held requests too, since
        // they wait on the same condition variable.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    openGate();
    if (thread_.joinable()) {
        waitUntilListening();
    }
    server_->stop();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void ScriptedServer::answer(const httplib::Request& request, httplib::Response& response) {
    Request seen{request.method, request.path, request.target, {}, request.body};
    for (const auto& [name, value] : request.params) {
        // Plain assignment, so the last value of a repeated name wins: "?a=1&a=2" is recorded as a
        // = 2.
        seen.params[name] = value;
    }
    const std::string& path = request.path;
    Handler handler;
    Script script;
    // A queued body leaves both `handler` and `script` empty; this flag keeps it from ending as a
    // 404 below.
    bool queued = false;
    double wait = 0;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // Logged before any waiting, so waitForRequests() and count() see a request that is still
        // held or delayed.
        requests_.push_back(seen);
        const int now = ++inFlight_[path];
        // The peak is taken on arrival and never lowered: two overlapping requests leave it at 2
        // after inFlight_ has returned to 0.
        maxInFlight_[path] = std::max(maxInFlight_[path], now);
        gateChanged_.notify_all();
        // The wait gives up the mutex, so other paths are still answered and the test can call
        // release().
        gateChanged_.wait(lock, [&] { return stopping_ || held_.count(path) == 0; });
        // A path without a delay gets an entry of 0 here. Reading it after the hold means a delay
        // set while the request was held still applies.
        wait = delays_[path];
        if (auto it = handlers_.find(path); it != handlers_.end()) {
            // Copied so that it runs after the lock is released; a handler that calls waitAtGate()
            // or arriveTogether() locks the same mutex and would otherwise deadlock.
            handler = it->second;
        } else if (auto& queue = queued_[path]; !queue.empty()) {
            // With "x" and "y" queued, the first request gets "x", the second "y", and the third
            // falls through to the script or fallback.
            response.set_content(queue.front(), "application/octet-stream");
            queue.pop_front();
            queued = true;
        } else if (auto found = scripts_.find(path); found != scripts_.end()) {
            script = found->second;
        } else {
            script = fallback_;
        }
    }
    if (wait > 0) {
        // Seconds become whole milliseconds, so 0.25 sleeps 250 ms and anything under 0.001 does
        // not sleep. The lock is not held, so slow paths do not delay others.
        std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(wait * 1000)));
    }
    if (handler) {
        handler(request, response);
    } else if (script) {
        const Reply reply = script(seen);
        response.status = reply.status;
        response.set_content(reply.body, reply.contentType);
    } else if (!queued) {
        response.status = 404;
    }
    // httplib sends the response after this function returns, so a count of 0 means the reply is
    // ready, not that the client has received it.
    std::lock_guard<std::mutex> lock(mutex_);
    --inFlight_[path];
}

void ScriptedServer::handle(const std::string& path, Handler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    handlers_[path] = std::move(handler);
}

void ScriptedServer::script(const std::string& path, std::vector<std::string> bodies) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto& queue = queued_[path];
    for (auto& body : bodies) {
        // Adds to whatever is still queued for the path, whereas handle() and on() replace the
        // earlier entry.
        queue.push_back(std::move(body));
    }
}

void ScriptedServer::on(const std::string& path, Script script) {
    std::lock_guard<std::mutex> lock(mutex_);
    scripts_[path] = std::move(script);
}

void ScriptedServer::always(const std::string& path, const std::string& body) {
    on(path, [body](const Request&) { return Reply{200, body}; });
}

void ScriptedServer::otherwise(Script script) {
    std::lock_guard<std::mutex> lock(mutex_);
    fallback_ = std::move(script);
}

void ScriptedServer::relayTo(int port) {
    otherwise([port](const Request& request) {
        // A client for each request, because the fallback may run on several server threads at
        // once.
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(60, 0);
        const auto answer =
            request.method == "POST"
                ? client.Post(request.target, request.body, "application/x-www-form-urlencoded")
                : client.Get(request.target);
        // Empty only when the transfer itself failed; an error status from the other server is
        // passed on unchanged.
        if (!answer) {
            return Reply{502, ""};
        }
        return Reply{answer->status, answer->body, answer->get_header_value("Content-Type")};
    });
}

void ScriptedServer::delay(const std::string& path, double seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    delays_[path] = seconds;
}

void ScriptedServer::hold(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    held_.insert(path);
}

void ScriptedServer::release(const std::string& path) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        held_.erase(path);
    }
    gateChanged_.notify_all();
}

bool ScriptedServer::waitForRequests(int count, const std::string& path,
                                     const std::string& action) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The condition is tested before sleeping, so requests that arrived earlier count too.
    return gateChanged_.wait_for(lock, std::chrono::seconds(30),
                                 [&] { return countLocked(path, action) >= count; });
}

std::string ScriptedServer::base() const {
    return scheme_ + "://127.0.0.1:" + std::to_string(port_);
}

std::vector<ScriptedServer::Request> ScriptedServer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

std::vector<std::string> ScriptedServer::recorded(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> targets;
    for (const Request& request : requests_) {
        if (path.empty() || request.path == path) {
            targets.push_back(request.target);
        }
    }
    return targets;
}

int ScriptedServer::count(const std::string& path, const std::string& action) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return countLocked(path, action);
}

// The caller must hold mutex_; waitForRequests() already does, and calling count() there would
// lock it twice. An empty path or action matches everything, while a given action needs a
// parameter "action" with exactly that value.
int ScriptedServer::countLocked(const std::string& path, const std::string& action) const {
    return static_cast<int>(
        std::count_if(requests_.begin(), requests_.end(), [&](const Request& request) {
            if (!path.empty() && request.path != path) {
                return false;
            }
            auto it = request.params.find("action");
            return action.empty() || (it != request.params.end() && it->second == action);
        }));
}

int ScriptedServer::inFlight(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = inFlight_.find(path);
    return it == inFlight_.end() ? 0 : it->second;
}

int ScriptedServer::maxInFlight(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = maxInFlight_.find(path);
    return it == maxInFlight_.end() ? 0 : it->second;
}

void ScriptedServer::waitAtGate() {
    std::unique_lock<std::mutex> lock(mutex_);
    // The gate never closes again, so later callers pass at once. After 20 seconds the handler
    // goes on regardless.
    gateChanged_.wait_for(lock, std::chrono::seconds(20), [this] { return gateOpen_; });
}

bool ScriptedServer::arriveTogether(int count) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Never reset: once two requests have met, a third caller asking for 2 returns true
    // immediately.
    ++arrivals_;
    gateChanged_.notify_all();
    return gateChanged_.wait_for(lock, std::chrono::seconds(5),
                                 [this, count] { return arrivals_ >= count; });
}

void ScriptedServer::openGate() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        gateOpen_ = true;
    }
    gateChanged_.notify_all();
}

int ScriptedServer::closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = -1;
    // The port in the zeroed address is 0, so the system picks a free one and getsockname() reads
    // it back. On failure the result stays -1.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    // Bound but never listening: connections to it are refused.
    ::close(fd);
    return port;
}
