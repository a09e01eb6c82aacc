/*
 * Runs an HTTP server on its own thread and answers GET requests from tables that a test fills in
 * by path. One catch-all handler logs the request, picks its body and counts it as in flight until
 * the response is filled in. The handler runs on the server's threads while the test calls the
 * other methods, so the tables, counters and log they share are guarded by mutex_.
 */
#include "ScriptedServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

ScriptedServer::ScriptedServer() {
    server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        double wait = 0;
        std::string body;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            recorded_.push_back(request.target);
            const std::string& path = request.path;
            int now = ++inFlight_[path];
            // The peak outlasts the requests: after two overlapping ones finish, the current count
            // is 0 but this stays 2.
            maxInFlight_[path] = std::max(maxInFlight_[path], now);
            wait = delays_[path];
            auto& queue = scripts_[path];
            if (!queue.empty()) {
                // The body is chosen on arrival, before the delay, so a later script() call does
                // not change an answer already waiting.
                body = queue.front();
                queue.pop_front();
            } else if (auto it = standing_.find(path); it != standing_.end()) {
                body = it->second;
            } else {
                response.status = 404;
            }
        }
        // Sleeping happens outside the lock, so delayed requests can overlap and the test can read
        // the counters meanwhile.
        if (wait > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(wait * 1000)));
        }
        response.set_content(body, "application/octet-stream");
        std::lock_guard<std::mutex> lock(mutex_);
        --inFlight_[request.path];
    });
    // One request per connection, so stopping never waits for an idle keep-alive.
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

ScriptedServer::~ScriptedServer() {
    // Stopping makes listen_after_bind() return, which lets the join finish.
    server_.stop();
    if (thread_.joinable()) {
        thread_.join();
    }
}

std::string ScriptedServer::base() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

void ScriptedServer::script(const std::string& path, std::vector<std::string> bodies) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto& queue = scripts_[path];
    for (auto& body : bodies) {
        queue.push_back(std::move(body));
    }
}

void ScriptedServer::standing(const std::string& path, std::string body) {
    std::lock_guard<std::mutex> lock(mutex_);
    standing_[path] = std::move(body);
}

void ScriptedServer::delay(const std::string& path, double seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    delays_[path] = seconds;
}

std::vector<std::string> ScriptedServer::recorded() {
    std::lock_guard<std::mutex> lock(mutex_);
    return recorded_;
}

std::size_t ScriptedServer::requestCount(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(recorded_.begin(), recorded_.end(), [&](const std::string& target) {
            // The match must end at the target's end or at its query: "/a" counts "/a" and
            // "/a?x=1" but not "/ab".
            return target.compare(0, path.size(), path) == 0 &&
                   (target.size() == path.size() || target[path.size()] == '?');
        }));
}

int ScriptedServer::inFlight(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    return inFlight_[path];
}

int ScriptedServer::maxInFlight(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    return maxInFlight_[path];
}

int ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = -1;
    // The zeroed address asks for port 0, so the system picks a free port and getsockname() reads
    // it back.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    // Bound but never listening: connections to it are refused.
    ::close(fd);
    return port;
}
