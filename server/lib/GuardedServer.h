#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>

// An HTTP server that cuts off a client whose request headers take longer than a deadline
// in total (not only between two reads) and caps the open connections per address.
class GuardedServer : public httplib::Server {
  public:
    GuardedServer(std::chrono::seconds headerDeadline, std::size_t maxConnectionsPerAddress);

  private:
    bool process_and_close_socket(socket_t sock) override;
    bool enter(const std::string& address);
    void leave(const std::string& address);

    std::chrono::seconds headerDeadline_;
    std::size_t maxPerAddress_;
    std::map<std::string, std::size_t> open_;
    std::mutex mutex_;
};
