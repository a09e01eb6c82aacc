#pragma once

#include <httplib.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "SelfSignedCertificate.h"

// An HTTP (or, given a certificate, HTTPS) server on 127.0.0.1 at a free port. Routes are
// added to server() before start(). Requests to a route that calls waitAtGate() hang until the
// gate opens, which the destructor does so the server can stop.
class LoopbackServer {
  public:
    LoopbackServer();
    explicit LoopbackServer(const SelfSignedCertificate& certificate);
    ~LoopbackServer();

    httplib::Server& server() { return *server_; }
    bool start();
    int port() const { return port_; }
    std::string url(const std::string& path) const;

    void waitAtGate();
    // Blocks until `count` requests have arrived here (true) or a few seconds pass (false).
    bool arriveTogether(int count);
    void openGate();
    // Paths with their query, in order of arrival.
    void record(const httplib::Request& request);
    std::vector<std::string> recorded();

  private:
    std::unique_ptr<httplib::Server> server_;
    std::string scheme_;
    int port_ = -1;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable gateChanged_;
    bool gateOpen_ = false;
    int arrivals_ = 0;
    std::vector<std::string> recorded_;
};

// A loopback port that nothing listens on.
int closedLoopbackPort();
