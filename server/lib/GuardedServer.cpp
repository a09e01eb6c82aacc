#include "server/lib/GuardedServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "server/lib/RequestHeadCheck.h"
#include "server/lib/ServiceLog.h"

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
        answerStatus_ = 0;
    }
    void disarm() { armed_ = false; }
    // Still armed after a request: its headers never arrived in time.
    bool headersLate() const { return armed_ && Clock::now() >= deadline_; }
    // Bytes of a next (pipelined) request already read from the socket.
    bool buffered() const { return begin_ < buffer_.size(); }
    // The status of the answer written since the last arm(), 0 before one.
    int answerStatus() const { return answerStatus_; }

    // Reads until the whole head of the next request is buffered, without consuming it.
    // Gives the head, or a refusal's status (414, 431) when it grows too long, or 0 with no
    // head when the client left or missed its deadline.
    std::string_view readHead(int& tooLong) {
        tooLong = 0;
        for (;;) {
            const std::string_view pending(buffer_.data() + begin_, buffer_.size() - begin_);
            const std::size_t end = RequestHeadCheck::headEnd(pending);
            if (end != std::string_view::npos && end <= RequestHeadCheck::kMaxHead) {
                return pending.substr(0, end);
            }
            const std::size_t lineEnd = std::min(pending.find('\n'), pending.size());
            if (lineEnd > RequestHeadCheck::kMaxRequestLine) {
                tooLong = 414;
                return {};
            }
            if (pending.size() > RequestHeadCheck::kMaxHead || end != std::string_view::npos) {
                tooLong = 431;
                return {};
            }
            if (fill() <= 0) {
                return {};
            }
        }
    }

    bool is_readable() const override {
        // Past the deadline nothing more is read, however steadily bytes trickle in.
        if (armed_ && Clock::now() >= deadline_) {
            return false;
        }
        return buffered() || waitFor(sock_, POLLIN, timeoutMs());
    }
    // Writes are gathered (see write()): room in the buffer is all a write needs.
    bool is_writable() const override {
        return !writeFailed_ &&
               (out_.size() < kFlushAt || waitFor(sock_, POLLOUT, kWriteTimeoutMs));
    }
    ssize_t read(char* ptr, size_t size) override {
        if (!buffered()) {
            const ssize_t n = fill();
            if (n <= 0) {
                return n;
            }
        }
        const std::size_t count = std::min(size, buffer_.size() - begin_);
        std::memcpy(ptr, buffer_.data() + begin_, count);
        begin_ += count;
        return static_cast<ssize_t>(count);
    }
    // The library writes an answer's head and its body apart; sent as they come, an answer
    // costs two sends and two packets, and wakes the client twice. They are gathered and
    // go out in one send when the answer is complete (flush()), or when a large body has
    // filled the buffer.
    ssize_t write(const char* ptr, size_t size) override {
        if (writeFailed_) {
            return -1;
        }
        // The library writes an answer's status line and headers in one piece.
        if (answerStatus_ == 0 && size >= 12 && std::memcmp(ptr, "HTTP/1.", 7) == 0) {
            answerStatus_ = (ptr[9] - '0') * 100 + (ptr[10] - '0') * 10 + (ptr[11] - '0');
        }
        out_.append(ptr, size);
        if (out_.size() >= kFlushAt && !flush()) {
            return -1;
        }
        return static_cast<ssize_t>(size);
    }
    // Sends what the answers written so far left in the buffer; false when the client is
    // gone or reads nothing.
    bool flush() {
        std::size_t sent = 0;
        while (!writeFailed_ && sent < out_.size()) {
            // The socket's send timeout (set once) bounds a send to a client that reads
            // nothing.
            const ssize_t n = ::send(sock_, out_.data() + sent, out_.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                writeFailed_ = true;
                break;
            }
            sent += static_cast<std::size_t>(n);
        }
        out_.clear();
        return !writeFailed_;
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
    // Appends what the socket holds to the buffer (dropping what was read already).
    ssize_t fill() {
        // Bytes already buffered arrived in time; only reading more is refused late.
        if (armed_ && Clock::now() >= deadline_) {
            return -1;
        }
        // What was written must be out before waiting for the client (a "100 Continue").
        if (!out_.empty() && !flush()) {
            return -1;
        }
        buffer_.erase(0, begin_);
        begin_ = 0;
        // Most reads find data waiting; only an empty socket costs a poll.
        ssize_t n = receive(MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitFor(sock_, POLLIN, timeoutMs())) {
                return -1;
            }
            n = receive(0);
        }
        return n;
    }
    ssize_t receive(int flags) {
        const std::size_t had = buffer_.size();
        buffer_.resize(had + kChunk);
        ssize_t n = 0;
        do {
            n = ::recv(sock_, buffer_.data() + had, kChunk, flags);
        } while (n < 0 && errno == EINTR);
        buffer_.resize(had + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
        return n;
    }
    static constexpr std::size_t kChunk = 4096;
    static constexpr std::size_t kFlushAt = 64 * 1024;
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
    std::string buffer_;
    std::size_t begin_ = 0;
    int answerStatus_ = 0;
    std::string out_;
    bool writeFailed_ = false;
};

const char* statusText(int status) {
    switch (status) {
        case 413:
            return "Payload Too Large";
        case 414:
            return "URI Too Long";
        case 431:
            return "Request Header Fields Too Large";
        default:
            return "Bad Request";
    }
}

// Closing with unread bytes from the client would reset the connection, and a reset can
// overtake the answer just written. The bytes are read away for a short while first.
void lingerClose(int sock) {
    ::shutdown(sock, SHUT_WR);
    const auto until = Clock::now() + std::chrono::milliseconds(500);
    char scratch[4096];
    std::size_t drained = 0;
    while (Clock::now() < until && drained < (1u << 20) && waitFor(sock, POLLIN, 100)) {
        const ssize_t n = ::recv(sock, scratch, sizeof scratch, 0);
        if (n <= 0) {
            break;
        }
        drained += static_cast<std::size_t>(n);
    }
}

// Answers a refused head and logs it (never the head itself: it may carry secrets).
void refuseHead(int sock, const std::string& address, int status, const std::string& reason) {
    char answer[160];
    const int n = std::snprintf(answer, sizeof answer,
                                "HTTP/1.1 %d %s\r\nContent-Type: text/plain; charset=utf-8\r\n"
                                "Content-Length: 11\r\nConnection: close\r\n\r\nbad request",
                                status, statusText(status));
    (void)::send(sock, answer, static_cast<std::size_t>(n), MSG_NOSIGNAL);
    if (!service_log::enabled(service_log::Level::Info)) {
        return;
    }
    std::fprintf(stderr, "%s %s - - %d 11 %s\n", service_log::utcStamp().c_str(), address.c_str(),
                 status, reason.c_str());
}

}  // namespace

GuardedServer::GuardedServer(std::chrono::seconds headerDeadline,
                             std::size_t maxConnectionsPerAddress, std::size_t threads,
                             std::vector<std::string> uncapped)
    : headerDeadline_(headerDeadline),
      maxPerAddress_(maxConnectionsPerAddress),
      uncapped_(std::move(uncapped)) {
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
    if (std::find(uncapped_.begin(), uncapped_.end(), address) != uncapped_.end()) {
        return true;
    }
    auto& count = open_[address];
    if (count >= maxPerAddress_) {
        return false;
    }
    ++count;
    return true;
}

void GuardedServer::leave(const std::string& address) {
    std::lock_guard lock(mutex_);
    if (std::find(uncapped_.begin(), uncapped_.end(), address) != uncapped_.end()) {
        return;
    }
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
        bool refused = false;
        // Keep-alive: a few requests per connection, each with its own header deadline.
        for (std::size_t count = keep_alive_max_count_; count > 0 && svr_sock_ != INVALID_SOCKET;
             --count) {
            if (count != keep_alive_max_count_ && !nextRequestArrives(sock, stream.buffered())) {
                break;
            }
            stream.arm(Clock::now() + headerDeadline_);
            int tooLong = 0;
            const std::string_view head = stream.readHead(tooLong);
            if (head.empty()) {
                if (tooLong != 0) {
                    refuseHead(sock, address, tooLong, "request head too long");
                    refused = true;
                }
                break;
            }
            const RequestHeadCheck::Verdict verdict = RequestHeadCheck::check(head);
            if (verdict.status != 0) {
                refuseHead(sock, address, verdict.status, verdict.reason);
                refused = true;
                break;
            }
            const bool last = count == 1 || othersWaiting();
            bool closed = false;
            ok = process_request(stream, last, closed,
                                 [&stream](httplib::Request&) { stream.disarm(); });
            ok = stream.flush() && ok;
            // After an error answer nothing more of the connection is trusted to be a request.
            if (stream.answerStatus() >= 400) {
                refused = true;
                break;
            }
            if (!ok || closed || last || stream.headersLate()) {
                break;
            }
        }
        if (refused) {
            lingerClose(sock);
        }
        leave(address);
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
}
