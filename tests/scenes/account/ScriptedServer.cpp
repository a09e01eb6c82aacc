/*
 * Runs an httplib server on its own thread and answers each GET with the script registered for its
 * path, or with 404. Every request is recorded before its script runs, so a test can count what
 * arrived even for unknown paths. The mutex guards the scripts and the recorded requests, which
 * the test and the server's threads share.
 */
#include "ScriptedServer.h"

#include <httplib.h>

#include <chrono>

ScriptedServer::ScriptedServer() : server_(std::make_unique<httplib::Server>()) {
    server_->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
        Request request;
        request.path = req.path;
        for (const auto& [name, value] : req.params) {
            // A parameter given twice keeps only its last value.
            request.params[name] = value;
        }
        // The script is copied under the lock but called after its release, so a slow script does
        // not block on(), count() or requests().
        Script script;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(request);
            auto it = scripts_.find(req.path);
            if (it != scripts_.end()) {
                script = it->second;
            }
        }
        if (!script) {
            res.status = 404;
            return;
        }
        Reply reply = script(request);
        res.status = reply.status;
        res.set_content(reply.body, reply.contentType.c_str());
    });
    // One request per connection, so that stopping never waits for an idle keep-alive.
    server_->set_keep_alive_max_count(1);
    // Binding comes before the thread starts, so the port is known once the constructor returns.
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Waits at most about a second (500 times 2 ms).
    for (int i = 0; i < 500 && !server_->is_running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

ScriptedServer::~ScriptedServer() {
    // Stopping ends listen_after_bind, without which the join would never return.
    server_->stop();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void ScriptedServer::on(const std::string& path, Script script) {
    std::lock_guard<std::mutex> lock(mutex_);
    scripts_[path] = std::move(script);
}

void ScriptedServer::always(const std::string& path, const std::string& body) {
    on(path, [body](const Request&) { return Reply{200, body}; });
}

std::string ScriptedServer::base() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

std::vector<ScriptedServer::Request> ScriptedServer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

int ScriptedServer::count(const std::string& path, const std::string& action) const {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const Request& request : requests_) {
        if (request.path != path) {
            continue;
        }
        auto it = request.params.find("action");
        // An empty action counts every request for the path.
        if (action.empty() || (it != request.params.end() && it->second == action)) {
            ++n;
        }
    }
    return n;
}
