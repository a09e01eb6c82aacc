#include "server/lib/GuardedServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>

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
// Reads are buffered: the library reads the head one byte at a time.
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
    // Bytes of a next (pipelined) request already read from the socket.
    bool buffered() const { return begin_ < end_; }

    bool is_readable() const override {
        // Past the deadline nothing more is read, however steadily bytes trickle in.
        if (armed_ && Clock::now() >= deadline_) {
            return false;
        }
        return buffered() || waitFor(sock_, POLLIN, timeoutMs());
    }
    bool is_writable() const override { return waitFor(sock_, POLLOUT, kWriteTimeoutMs); }
    ssize_t read(char* ptr, size_t size) override {
        if (!buffered()) {
            // Bytes already buffered arrived in time; only reading more is refused late.
            if (armed_ && Clock::now() >= deadline_) {
                return -1;
            }
            // Most reads find data waiting; only an empty socket costs a poll.
            ssize_t n = receive(MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                if (!waitFor(sock_, POLLIN, timeoutMs())) {
                    return -1;
                }
                n = receive(0);
            }
            if (n <= 0) {
                return n;
            }
            begin_ = 0;
            end_ = static_cast<std::size_t>(n);
        }
        const std::size_t count = std::min(size, end_ - begin_);
        std::memcpy(ptr, buffer_.data() + begin_, count);
        begin_ += count;
        return static_cast<ssize_t>(count);
    }
    ssize_t write(const char* ptr, size_t size) override {
        // The socket's send timeout (set once) bounds a write to a client that reads nothing.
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

    static constexpr int kWriteTimeoutMs = 5000;

  private:
    ssize_t receive(int flags) {
        ssize_t n = 0;
        do {
            n = ::recv(sock_, buffer_.data(), buffer_.size(), flags);
        } while (n < 0 && errno == EINTR);
        return n;
    }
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
    std::array<char, 4096> buffer_{};
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
};

}  // namespace

GuardedServer::GuardedServer(std::chrono::seconds headerDeadline,
                             std::size_t maxConnectionsPerAddress, std::size_t threads)
    : headerDeadline_(headerDeadline), maxPerAddress_(maxConnectionsPerAddress) {
    // The library takes ownership of the queue it is handed and ends it after listening.
    new_task_queue = [this, threads] {
        auto pool = std::make_unique<WorkerPool>(threads);
        pool_ = pool.get();
        return pool.release();
    };
}

bool GuardedServer::othersWaiting() const {
    const WorkerPool* pool = pool_.load();
    return pool != nullptr && pool->waiting() > 0;
}

bool GuardedServer::nextRequestArrives(int sock, bool buffered) const {
    if (buffered) {
        return true;
    }
    constexpr int kSliceMs = 100;
    for (long long waited = 0; waited < keep_alive_timeout_sec_ * 1000; waited += kSliceMs) {
        if (waitFor(sock, POLLIN, kSliceMs)) {
            return true;
        }
        if (othersWaiting()) {
            return false;
        }
    }
    return false;
}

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
        // Answers go out in two writes (head, body); without this the second waits for
        // the client's delayed acknowledgement of the first.
        const int one = 1;
        ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        const timeval sendTimeout{DeadlineStream::kWriteTimeoutMs / 1000, 0};
        ::setsockopt(sock, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout);
        DeadlineStream stream(sock, address, port);
        // Keep-alive: a few requests per connection, each with its own header deadline.
        for (std::size_t count = keep_alive_max_count_; count > 0 && svr_sock_ != INVALID_SOCKET;
             --count) {
            if (count != keep_alive_max_count_ && !nextRequestArrives(sock, stream.buffered())) {
                break;
            }
            stream.arm(Clock::now() + headerDeadline_);
            const bool last = count == 1 || othersWaiting();
            bool closed = false;
            ok = process_request(stream, last, closed,
                                 [&stream](httplib::Request&) { stream.disarm(); });
            if (!ok || closed || last || stream.headersLate()) {
                break;
            }
        }
        leave(address);
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
}
