#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

// A small HTTP server on a free loopback port whose answers a test writes itself, for the
// answers the reference service never gives (transient codes, broken JSON, a service that
// sends the SMS code back). It records every request it was sent.
class ScriptedServer {
  public:
    struct Request {
        std::string path;
        std::map<std::string, std::string> params;  // decoded query values
    };
    struct Reply {
        int status = 200;
        std::string body;
        std::string contentType = "text/plain; charset=utf-8";
    };
    // The answer to one request; called on the server's thread.
    using Script = std::function<Reply(const Request& request)>;

    ScriptedServer();
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    // Answers requests for the path (without the query); unknown paths get 404.
    void on(const std::string& path, Script script);
    // The same answer every time.
    void always(const std::string& path, const std::string& body);

    int port() const { return port_; }
    std::string base() const;
    std::vector<Request> requests() const;
    // Requests for one path (and, when given, one value of "action").
    int count(const std::string& path, const std::string& action = {}) const;

  private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::string, Script> scripts_;
    std::vector<Request> requests_;
};
