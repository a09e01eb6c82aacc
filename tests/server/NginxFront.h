#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// A throw-away nginx in front of service processes on loopback, as a school would run it:
// round robin over the upstreams, kept-alive upstream connections, the client's address in
// X-Forwarded-For. Runs in the foreground of a child process, in a temporary folder.
class NginxFront {
  public:
    explicit NginxFront(const std::vector<int>& upstreamPorts);
    ~NginxFront();
    NginxFront(const NginxFront&) = delete;
    NginxFront& operator=(const NginxFront&) = delete;

    bool running() const { return pid_ > 0; }
    const std::string& problem() const { return problem_; }
    int port() const { return port_; }
    // The lines of nginx's access log so far.
    std::vector<std::string> accessLog() const;

  private:
    enum class Start { Listening, PortTaken, Failed };
    Start start(const std::string& binary, const std::vector<int>& upstreamPorts, bool root);

    std::string dir_;
    std::string problem_;
    pid_t pid_ = -1;
    int port_ = 0;
};
