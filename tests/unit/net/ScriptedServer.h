#pragma once

#include <httplib.h>

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// An HTTP server on 127.0.0.1 at a free port whose answers a test scripts per path: each
// scripted body is used once, in order, then the path's standing body. Every request is
// recorded with its query, in order of arrival.
class ScriptedServer {
  public:
    ScriptedServer();
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    // "http://127.0.0.1:PORT".
    std::string base() const;
    int port() const { return port_; }

    void script(const std::string& path, std::vector<std::string> bodies);
    void standing(const std::string& path, std::string body);
    // Seconds the server waits before answering that path.
    void delay(const std::string& path, double seconds);

    std::vector<std::string> recorded();
    std::size_t requestCount(const std::string& path);
    // Requests of the path that arrived and were not answered yet.
    int inFlight(const std::string& path);
    int maxInFlight(const std::string& path);

  private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
    std::mutex mutex_;
    std::map<std::string, std::deque<std::string>> scripts_;
    std::map<std::string, std::string> standing_;
    std::map<std::string, double> delays_;
    std::map<std::string, int> inFlight_;
    std::map<std::string, int> maxInFlight_;
    std::vector<std::string> recorded_;
};

// A loopback port nothing listens on: every transfer to it fails.
int ClosedPort();
