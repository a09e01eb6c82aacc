/*
 * Runs an httplib server on a background thread, with a gate and an arrival counter that let
 * request handlers wait for the test or for each other. Construction only creates the server;
 * start() binds a port and begins listening, so url() is meaningful only after it succeeds. The
 * gate, the counter and the recorded targets share one mutex.
 */
#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

LoopbackServer::LoopbackServer() : server_(std::make_unique<httplib::Server>()), scheme_("http") {}

LoopbackServer::LoopbackServer(const SelfSignedCertificate& certificate)
    : server_(std::make_unique<httplib::SSLServer>(certificate.certificate.c_str(),
                                                   certificate.privateKey.c_str())),
      scheme_("https") {}

LoopbackServer::~LoopbackServer() {
    // Comes first so that handlers blocked in waitAtGate() can return; the join below needs them
    // finished.
    openGate();
    server_->stop();
    if (thread_.joinable()) {
        thread_.join();
    }
}

bool LoopbackServer::start() {
    port_ = server_->bind_to_any_port("127.0.0.1");
    // No thread exists after a failed bind, which is why the destructor tests joinable().
    if (port_ <= 0) {
        return false;
    }
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    return true;
}

std::string LoopbackServer::url(const std::string& path) const {
    return scheme_ + "://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackServer::waitAtGate() {
    std::unique_lock<std::mutex> lock(mutex_);
    // Gives up after 20 seconds without telling the caller, so the handler continues either way.
    gateChanged_.wait_for(lock, std::chrono::seconds(20), [this] { return gateOpen_; });
}

bool LoopbackServer::arriveTogether(int count) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Counts over the server's whole life, so later groups must ask for a higher total.
    ++arrivals_;
    gateChanged_.notify_all();
    return gateChanged_.wait_for(lock, std::chrono::seconds(5),
                                 [this, count] { return arrivals_ >= count; });
}

void LoopbackServer::openGate() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        gateOpen_ = true;
    }
    gateChanged_.notify_all();
}

void LoopbackServer::record(const httplib::Request& request) {
    std::lock_guard<std::mutex> lock(mutex_);
    recorded_.push_back(request.target);
}

std::vector<std::string> LoopbackServer::recorded() {
    std::lock_guard<std::mutex> lock(mutex_);
    return recorded_;
}

int closedLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = -1;
    // Binding to port 0 makes the system choose a free port, which getsockname() then reports; -1
    // means failure.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);  // bound but never listening: connections to it are refused
    return port;
}
