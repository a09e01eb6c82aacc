/*
 * Writes an nginx configuration into a temporary folder, runs nginx as a child process and waits
 * until it listens. The constructor picks a port and calls start(), repeating with a new port only
 * when the old one was taken. Failures are not thrown: they leave pid_ at -1 and a text in
 * problem_, so callers check running() first. The destructor stops the child before deleting the
 * folder it writes to.
 */
#include "NginxFront.h"

#include "ServiceProcess.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Tells only that something answers on the loopback port, not which program it is, so start() also
// relies on the pid file.
bool accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

// Returns the first executable candidate, or an empty string, which the constructor reports as
// nginx not being installed.
std::string nginxBinary() {
    for (const char* path : {"/usr/sbin/nginx", "/usr/local/sbin/nginx", "/usr/bin/nginx"}) {
        if (::access(path, X_OK) == 0) {
            return path;
        }
    }
    return {};
}

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

NginxFront::NginxFront(const std::vector<int>& upstreamPorts) {
    const std::string binary = nginxBinary();
    if (binary.empty()) {
        problem_ = "nginx is not installed (package nginx-light)";
        return;
    }
    // mkdtemp replaces the X's in place, so pattern holds the real path afterwards.
    std::string pattern = (fs::temp_directory_path() / "veltaro-nginx-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        problem_ = "no temporary folder";
        return;
    }
    // Set only once the folder exists, because the destructor deletes whatever dir_ names.
    dir_ = pattern;
    const bool root = ::geteuid() == 0;
    if (root) {
        // The workers run as nobody and write their temporary files here.
        const passwd* nobody = ::getpwnam("nobody");
        if (nobody == nullptr || ::chown(dir_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
            problem_ = "cannot hand the folder to nobody";
            return;
        }
    }
    // A port found free here can be taken by another test program before nginx binds it:
    // nginx then gives up and ends, and another port is tried.
    for (int attempt = 0; attempt < 5; ++attempt) {
        port_ = FreeLoopbackPort();
        // Success and any other failure both end the loop, since another port would help with
        // neither.
        if (start(binary, upstreamPorts, root) != Start::PortTaken) {
            return;
        }
    }
    // Reached only after five taken ports. The text of the last attempt is kept at the end.
    problem_ = "nginx found no free port: " + problem_;
}

NginxFront::Start NginxFront::start(const std::string& binary,
                                    const std::vector<int>& upstreamPorts, bool root) {
    std::ostringstream conf;
    // Only a master process started as root can switch its workers to another user.
    if (root) {
        conf << "user nobody nogroup;\n";
    }
    // "daemon off" keeps nginx in the forked process, so pid_ stays the one to wait for and to
    // signal. The log format uses $uri, which leaves out the query string, so passwords and tokens
    // sent there stay out of the access log.
    conf << "worker_processes 1;\ndaemon off;\npid " << dir_ << "/nginx.pid;\n"
         << "error_log " << dir_ << "/error.log warn;\n"
         << "events { worker_connections 256; }\nhttp {\n"
         << "  log_format plain '$remote_addr \"$request_method $uri\" $status';\n"
         << "  access_log " << dir_ << "/access.log plain;\n";
    // The built-in locations may not be writable for the test's user, so each kind of temporary
    // file is sent to the folder.
    for (const char* temp : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"}) {
        conf << "  " << temp << "_temp_path " << dir_ << "/" << temp << ";\n";
    }
    conf << "  upstream veltaro {\n";
    for (const int upstream : upstreamPorts) {
        conf << "    server 127.0.0.1:" << upstream << ";\n";
    }
    // Reusing upstream connections needs HTTP/1.1 and an emptied Connection header.
    // X-Forwarded-For is set to the peer's address, which replaces any value the client sent
    // itself.
    conf << "    keepalive 8;\n  }\n"
         << "  server {\n    listen 127.0.0.1:" << port_ << ";\n"
         << "    location / {\n      proxy_pass http://veltaro;\n"
         << "      proxy_http_version 1.1;\n      proxy_set_header Connection \"\";\n"
         << "      proxy_set_header Host $host;\n"
         << "      proxy_set_header X-Forwarded-For $remote_addr;\n    }\n  }\n}\n";
    const std::string confFile = dir_ + "/nginx.conf";
    std::ofstream(confFile) << conf.str();
    // Each attempt's own logs; the pid file appears only once nginx listens.
    const std::string pidFile = dir_ + "/nginx.pid";
    // A leftover pid file would end the wait below at once, and a leftover "Address already in
    // use" would make another failure look like a taken port.
    for (const std::string& old : {pidFile, dir_ + "/error.log", dir_ + "/stderr.log"}) {
        std::remove(old.c_str());
    }

    pid_ = ::fork();
    if (pid_ < 0) {
        problem_ = "cannot start nginx";
        return Start::Failed;
    }
    if (pid_ == 0) {
        std::freopen((dir_ + "/stderr.log").c_str(), "w", stderr);
        ::execl(binary.c_str(), binary.c_str(), "-e", (dir_ + "/error.log").c_str(), "-p",
                dir_.c_str(), "-c", confFile.c_str(), static_cast<char*>(nullptr));
        // Reached only if nginx could not be executed; the parent then sees the child end and
        // reports a failure.
        std::_Exit(127);
    }
    // nginx writes its pid file after it has bound and opened its listening socket, so a
    // port that answers before then may be another program's. A taken port makes nginx try
    // for a few seconds before it ends.
    for (int i = 0; i < 600 && !fs::exists(pidFile); ++i) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            // The child has been reaped and its number may be reused, so the destructor must not
            // signal it.
            pid_ = -1;
            problem_ =
                "nginx ended: " + readAll(dir_ + "/error.log") + readAll(dir_ + "/stderr.log");
            // The message may be in either log, hence the search through both joined texts.
            return problem_.find("Address already in use") != std::string::npos ? Start::PortTaken
                                                                                : Start::Failed;
        }
        // 600 rounds of 50 ms give nginx up to 30 seconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Covers both a wait that ran out and a pid file without an answering port. The child is then
    // killed and reaped here, so pid_ can be cleared.
    if (!fs::exists(pidFile) || !accepts(port_)) {
        problem_ = "nginx did not listen";
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return Start::Failed;
    }
    return Start::Listening;
}

NginxFront::~NginxFront() {
    // SIGQUIT lets nginx finish open requests. Waiting for its end keeps it from writing into the
    // folder while that is deleted.
    if (pid_ > 0) {
        ::kill(pid_, SIGQUIT);
        ::waitpid(pid_, nullptr, 0);
    }
    if (!dir_.empty()) {
        // With an error_code, remove_all reports filesystem errors without throwing out of the
        // destructor.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
}

std::vector<std::string> NginxFront::accessLog() const {
    std::istringstream lines(readAll(dir_ + "/access.log"));
    std::vector<std::string> out;
    for (std::string line; std::getline(lines, line);) {
        out.push_back(line);
    }
    return out;
}
