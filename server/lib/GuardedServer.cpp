#include "server/lib/GuardedServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

std::string peerAddress(int sock, int& port) {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    char text[INET6_ADDRSTRLEN] = "";
    port = 0;
    if (getpeername(sock, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
        if (addr.ss_family == AF_INET) {
            const auto* in = reinterpret_cast<const sockaddr_in*>(&addr);
            inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
            port = ntohs(in->sin_port);
        } else if (addr.ss_family == AF_INET6) {
            const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&addr);
            inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
            port = ntohs(in6->sin6_port);
        }
    }
    return text;
}

bool waitFor(int sock, short events, int timeoutMs) {
    pollfd p{sock, events, 0};
    int rc = 0;
    do {
        rc = ::poll(&p, 1, timeoutMs);
    } while (rc < 0 && errno == EINTR);
    return rc > 0;
}

// A socket stream whose reads stop at a deadline while a request's headers are arriving.
class DeadlineStream : public httplib::Stream {
  public:
    DeadlineStream(int sock, std::string address, int port)
        : sock_(sock), address_(std::move(address)), port_(port) {}

    void arm(Clock::time_point deadline) {
        deadline_ = deadline;
        armed_ = true;
    }
    void disarm() { armed_ = false; }
    // Still armed after a request: its headers never arrived in time.
    bool headersLate() const { return armed_ && Clock::now() >= deadline_; }

    bool is_readable() const override {
        // Past the deadline nothing more is read, however steadily bytes trickle in.
        if (armed_ && Clock::now() >= deadline_) {
            return false;
        }
        return waitFor(sock_, POLLIN, timeoutMs());
    }
    bool is_writable() const override { return waitFor(sock_, POLLOUT, 5000); }
    ssize_t read(char* ptr, size_t size) override {
        if (!is_readable()) {
            return -1;
        }
        ssize_t n = 0;
        do {
            n = ::recv(sock_, ptr, size, 0);
        } while (n < 0 && errno == EINTR);
        return n;
    }
    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) {
            return -1;
        }
        ssize_t n = 0;
        do {
            n = ::send(sock_, ptr, size, MSG_NOSIGNAL);
        } while (n < 0 && errno == EINTR);
        return n;
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = address_;
        port = port_;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip.clear();
        port = 0;
    }
    socket_t socket() const override { return sock_; }

  private:
    int timeoutMs() const {
        constexpr int kReadTimeoutMs = 10000;
        if (!armed_) {
            return kReadTimeoutMs;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
        return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, kReadTimeoutMs));
    }

    int sock_;
    std::string address_;
    int port_;
    Clock::time_point deadline_{};
    bool armed_ = false;
};

}  // namespace

GuardedServer::GuardedServer(std::chrono::seconds headerDeadline,
                             std::size_t maxConnectionsPerAddress)
    : headerDeadline_(headerDeadline), maxPerAddress_(maxConnectionsPerAddress) {}

bool GuardedServer::enter(const std::string& address) {
    std::lock_guard lock(mutex_);
    auto& count = open_[address];
    if (count >= maxPerAddress_) {
        return false;
    }
    ++count;
    return true;
}

void GuardedServer::leave(const std::string& address) {
    std::lock_guard lock(mutex_);
    const auto it = open_.find(address);
    if (it != open_.end() && --it->second == 0) {
        open_.erase(it);
    }
}

bool GuardedServer::process_and_close_socket(socket_t sock) {
    int port = 0;
    const std::string address = peerAddress(sock, port);
    bool ok = false;
    if (!enter(address)) {
        static constexpr char kBusy[] =
            "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        (void)::send(sock, kBusy, sizeof kBusy - 1, MSG_NOSIGNAL);
    } else {
        DeadlineStream stream(sock, address, port);
        // Keep-alive: a few requests per connection, each with its own header deadline.
        for (std::size_t count = keep_alive_max_count_; count > 0 && svr_sock_ != INVALID_SOCKET;
             --count) {
            if (count != keep_alive_max_count_ &&
                !waitFor(sock, POLLIN, static_cast<int>(keep_alive_timeout_sec_ * 1000))) {
                break;
            }
            stream.arm(Clock::now() + headerDeadline_);
            bool closed = false;
            ok = process_request(stream, count == 1, closed,
                                 [&stream](httplib::Request&) { stream.disarm(); });
            if (!ok || closed || stream.headersLate()) {
                break;
            }
        }
        leave(address);
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
}
