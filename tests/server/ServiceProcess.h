#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

// A veltaro-service started by a test on a free loopback port, in its own temporary data
// folder, with a copy of the built sample content.
class ServiceProcess {
  public:
    // `testClock`: the service reads a clock offset from clockFile(), moved by advanceClock.
    explicit ServiceProcess(std::vector<std::string> extraArgs = {}, bool testClock = false);
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    bool running() const { return pid_ > 0; }
    int port() const { return port_; }
    const std::string& dir() const { return dir_; }
    std::string databasePath() const { return dir_ + "/data/veltaro-service.db"; }
    std::string smsLog() const { return dir_ + "/sms.log"; }
    std::string contentDir() const { return dir_ + "/content"; }
    std::string clockFile() const { return dir_ + "/clock"; }
    // Moves the service's clock on by `seconds` (with a test clock).
    void advanceClock(long long seconds);
    // "t=..&m=.." for the service's current time.
    std::string signedNow() const;
    // Ends the service with SIGKILL, as a crash would.
    void kill9();

  private:
    bool start(std::vector<std::string> args);

    pid_t pid_ = -1;
    int port_ = 0;
    TempFolder folder_{"service"};  // removed after the service has ended
    std::string dir_ = folder_.path().string();
    long long clockOffset_ = 0;
};

// A loopback port free at the moment of asking.
int FreeLoopbackPort();

// Signed query parts and plain HTTP helpers for the tests.
std::string Signed(long long t);  // "t=..&m=.."
std::string SignedNow();
std::string Coded(const std::string& password);  // UrlEncode(PasswordCode(password))
struct HttpResult {
    int status = 0;  // 0: no answer
    std::string body;
};
HttpResult Get(int port, const std::string& target);
// Sends raw bytes and reads until the peer closes (or `timeoutMs` passes).
std::string RawExchange(int port, const std::string& bytes, int timeoutMs = 5000);
