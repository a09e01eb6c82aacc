/*
 * Starts the service binary as a child process on a free loopback port and gives the tests the
 * tools to talk to it. The constructor copies the content directory, picks a port and calls start,
 * which waits for the service's ready line; when the port was taken meanwhile, it tries again.
 * pid_ holds the state: it is positive while a child is to be signalled and reaped, and -1 after
 * that. The free functions below sign and encode URLs and send requests, either through an HTTP
 * client or as raw bytes.
 */
#include "ServiceProcess.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/PasswordCode.h"
#include "common/RequestSignature.h"
#include "common/TextUtil.h"

namespace fs = std::filesystem;

// The port in addr is left at 0, so bind lets the kernel choose a free one and getsockname reads
// it back. The socket is closed before returning, so the port is not reserved.
int FreeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// Failure to start does not throw: after five taken ports or another error the object exists
// without a running service, so tests check running() first.
ServiceProcess::ServiceProcess(std::vector<std::string> extraArgs, bool testClock) {
    fs::copy(std::string(VELTARO_RESOURCES_DIR) + "/service", contentDir(),
             fs::copy_options::recursive);
    // A port found free here can be taken by another test program before the service binds
    // it; the service then ends at once, and another port is tried.
    for (int attempt = 0; attempt < 5 && !running(); ++attempt) {
        port_ = FreeLoopbackPort();
        std::vector<std::string> args = {
            VELTARO_SERVICE_BINARY, "--port",       std::to_string(port_),
            "--data-dir",           dir_ + "/data", "--content-dir",
            contentDir(),           "--sms-log",    smsLog(),
            "--fast-hash-for-tests"};
        // Added after the defaults, so each attempt passes the same extra options and differs only
        // in its port.
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        if (testClock) {
            args.insert(args.end(), {"--test-clock-file", clockFile()});
        }
        if (!start(args)) {
            return;
        }
    }
}

// False when no attempt is worth another: the service said something else than that its
// port was taken.
bool ServiceProcess::start(std::vector<std::string> args) {
    int out[2];
    if (::pipe(out) != 0) {
        return false;
    }
    pid_ = ::fork();
    if (pid_ < 0) {
        ::close(out[0]);
        ::close(out[1]);
        return false;
    }
    if (pid_ == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        const std::string log = dir_ + "/service.log";
        // Opened for appending, so a further attempt keeps what an earlier one wrote.
        std::freopen(log.c_str(), "a", stderr);
        ::close(out[0]);
        ::close(out[1]);
        std::vector<char*> argv;
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        // Reached only when execv fails. _Exit skips the exit handlers and buffers that the child
        // inherited from the test program, which would otherwise run or be written twice.
        std::_Exit(127);
    }
    ::close(out[1]);
    // Ready once the service prints its line; a sanitizer build on a loaded machine can take
    // many seconds to get there.
    std::string line;
    char c = 0;
    bool ended = false;  // the service closed its output: it is ending
    pollfd p{out[0], POLLIN, 0};
    // The 60 seconds apply to each wait for a byte, not to the whole start.
    while (::poll(&p, 1, 60000) > 0) {
        // End of output is seen here because the parent has closed its own copy of the pipe's
        // write end; with that open, read would keep waiting after the child had ended.
        if (::read(out[0], &c, 1) != 1) {
            ended = true;
            break;
        }
        if (c == '\n') {
            break;
        }
        line.push_back(c);
    }
    ::close(out[0]);
    if (line == "listening on http://127.0.0.1:" + std::to_string(port_)) {
        return true;
    }
    // Waiting is right only when the output has ended. A child that is silent or printed another
    // line may run on, so that case goes to kill9 below.
    if (ended && ::waitpid(pid_, nullptr, 0) == pid_) {
        pid_ = -1;
        std::ifstream log(dir_ + "/service.log");
        const std::string text((std::istreambuf_iterator<char>(log)),
                               std::istreambuf_iterator<char>());
        return text.find("cannot listen on") != std::string::npos;
    }
    kill9();
    return false;
}

// SIGKILL gives the service no chance to finish or flush anything. The wait reaps the child, and
// pid_ becomes -1 so that the destructor does not signal a number that may belong to another
// process by then.
void ServiceProcess::kill9() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

// Asks for a normal end with SIGTERM and waits without a limit until the service has gone.
ServiceProcess::~ServiceProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
}

void ServiceProcess::advanceClock(long long seconds) {
    // The offset adds up over calls: advancing by 60 and then by 30 writes 90. A service started
    // without testClock is not given this file.
    clockOffset_ += seconds;
    // Written aside and renamed, so the service never reads half a number.
    const std::string next = clockFile() + ".next";
    // The temporary stream closes at the end of this statement, so the number is fully written
    // before the rename.
    std::ofstream(next) << clockOffset_ << "\n";
    std::error_code ec;
    fs::rename(next, clockFile(), ec);
}

// Follows the shifted clock, unlike the free function SignedNow, which uses the real time; after
// advanceClock the two differ by the offset.
std::string ServiceProcess::signedNow() const {
    return Signed(GetTime() + clockOffset_);
}

std::string Signed(long long t) {
    // The same decimal text goes into t and into the code, so both agree to the character: 1000
    // gives t=1000 and the code of the text 1000.
    const std::string text = std::to_string(t);
    return "t=" + text + "&m=" + GetMD5Code(text);
}

std::string SignedNow() {
    return Signed(GetTime());
}

std::string Coded(const std::string& password) {
    return UrlEncode(PasswordCode(password));
}

HttpResult Get(int port, const std::string& target) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(15, 0);
    const auto res = client.Get(target.c_str());
    if (!res) {
        // No answer at all, such as a refused connection or a timeout, gives an empty result
        // instead of an exception, so callers see it as a failed comparison.
        return {};
    }
    return {res->status, res->body};
}

// Sends the bytes unchanged, so a test can send what an HTTP client would not. It reads until the
// service closes, an error occurs or timeoutMs pass in silence; a connection kept alive therefore
// costs that full wait after the last bytes. An empty string means no connection or no answer.
std::string RawExchange(int port, const std::string& bytes, int timeoutMs) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        (void)::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        char buffer[4096];
        pollfd p{fd, POLLIN, 0};
        while (::poll(&p, 1, timeoutMs) > 0) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                break;
            }
            answer.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return answer;
}
