/*
 * Creates a database cluster in a temporary folder, starts it and adds the database veltaro, all
 * through PostgreSQL's command-line programs. The constructor sets running_ only when each step
 * has worked; otherwise problem_ names the failed command and adds the server's log. The
 * destructor stops the server and then deletes the folder.
 */
#include "PostgresServer.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The folder of the server's programs: the newest installed major version.
std::string binaries() {
    std::string best;
    std::error_code ec;
    // With an error_code, a missing folder gives no entries instead of an exception, and the
    // result stays empty. Paths are compared as text, so 16 wins over 15.
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        const std::string bin = (entry.path() / "bin").string();
        if (fs::exists(bin + "/initdb", ec) && bin > best) {
            best = bin;
        }
    }
    return best;
}

std::string shellQuoted(const std::string& text) {
    return "'" + text + "'";  // our own temporary paths: no quotes inside
}

}  // namespace

PostgresServer::PostgresServer() {
    const std::string bin = binaries();
    if (bin.empty()) {
        problem_ = "no PostgreSQL server installed (package postgresql)";
        return;
    }
    std::string pattern = (fs::temp_directory_path() / "veltaro-pg-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        problem_ = "no temporary folder";
        return;
    }
    // Set before the remaining steps, so the destructor also cleans up after a start that failed
    // halfway.
    dir_ = pattern;
    // Must come before initdb: mkdtemp opens the folder to its owner only, and the commands below
    // run as nobody.
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        if (nobody == nullptr || ::chown(dir_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
            problem_ = "cannot hand the folder to nobody";
            return;
        }
    }
    const std::string data = dir_ + "/data";
    // The chain stops at the first failure. pg_ctl's -w waits until the server accepts
    // connections, which createdb needs. The empty listen_addresses turns TCP off, and syncing is
    // skipped because the data is thrown away.
    if (!run(bin + "/initdb -D " + shellQuoted(data) +
             " -U veltaro --auth=trust -E UTF8 --no-sync --locale=C.UTF-8") ||
        !run(bin + "/pg_ctl -D " + shellQuoted(data) + " -l " + shellQuoted(dir_ + "/log") +
             " -w -o " + shellQuoted("-k " + dir_ + " -c listen_addresses= -c fsync=off") +
             " start") ||
        !run(bin + "/createdb -h " + shellQuoted(dir_) + " -U veltaro veltaro")) {
        std::ifstream log(dir_ + "/log");
        std::ostringstream text;
        text << log.rdbuf();
        problem_ += "\n" + text.str();
        return;
    }
    running_ = true;
}

PostgresServer::~PostgresServer() {
    if (!dir_.empty()) {
        // An immediate stop skips the clean shutdown, as the data is not kept. The result is
        // ignored, since the server may not have started.
        run(binaries() + "/pg_ctl -D " + shellQuoted(dir_ + "/data") + " -m immediate -w stop");
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
}

std::string PostgresServer::uri() const {
    // libpq takes a host that begins with a slash as the folder of a Unix socket.
    return "postgresql:///veltaro?host=" + dir_ + "&user=veltaro";
}

// Standard error is merged into the result, so a failing query returns its message instead of an
// empty text.
std::string PostgresServer::query(const std::string& sql) const {
    // Our own fixed queries: no quotes inside.
    const std::string command = binaries() + "/psql -X -q -tA -h " + shellQuoted(dir_) +
                                " -U veltaro -d veltaro -c " + shellQuoted(sql) + " 2>&1";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n = 0; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
            out.append(buffer, n);
        }
        ::pclose(pipe);
    }
    return out;
}

bool PostgresServer::run(const std::string& command) {
    // Output is appended, so commands.log in the folder holds that of all the commands in order.
    const std::string line = (::geteuid() == 0 ? "runuser -u nobody -- " : "") + command + " >>" +
                             shellQuoted(dir_ + "/commands.log") + " 2>&1";
    if (std::system(line.c_str()) != 0) {
        problem_ = "failed: " + command;
        return false;
    }
    return true;
}
