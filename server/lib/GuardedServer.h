#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "server/lib/WorkerPool.h"

// An HTTP server that cuts off a client whose request headers take longer than a deadline
// in total (not only between two reads) and caps the open connections per address. A
// keep-alive connection gives its worker thread up (answers with "Connection: close", or
// stops waiting for its next request) while other connections wait for a thread, so a few
// busy or idle clients cannot starve the rest.
class GuardedServer : public httplib::Server {
  public:
    // Connections from `uncapped` addresses (the proxies in front) are not capped.
    GuardedServer(std::chrono::seconds headerDeadline, std::size_t maxConnectionsPerAddress,
                  std::size_t threads, std::vector<std::string> uncapped);

  private:
    bool process_and_close_socket(socket_t sock) override;
    bool enter(const std::string& address);
    void leave(const std::string& address);
    bool othersWaiting() const;
    // True when the next request is `buffered` or starts arriving within the keep-alive
    // time, and no other connection needs this thread meanwhile.
    bool nextRequestArrives(int sock, bool buffered) const;

    std::chrono::seconds headerDeadline_;
    std::size_t maxPerAddress_;
    std::vector<std::string> uncapped_;
    // The pool the library runs this server's connections on (it owns it while listening).
    std::atomic<WorkerPool*> pool_{nullptr};
    std::map<std::string, std::size_t> open_;
    std::mutex mutex_;
};
