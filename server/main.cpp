// veltaro-service: the reference web service of Veltaro.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "server/lib/CommandLine.h"
#include "server/lib/HttpService.h"
#include "server/lib/ServiceLog.h"

// Returns 2 for a bad command line, 1 when the service cannot be created, bound or served, and 0
// for help or a clean stop.
int main(int argc, char** argv) {
    std::string error;
    const auto options = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "veltaro-service: %s\n%s", error.c_str(), CommandLineUsage().c_str());
        return 2;
    }
    service_log::setLevel(options->logLevel);
    if (options->showHelp) {
        std::fputs(CommandLineUsage().c_str(), stdout);
        return 0;
    }
    // Termination signals are taken by one thread so the server can stop cleanly.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Blocked before this function starts a thread, because new threads inherit the mask; an
    // unblocked one could take the signal and end the process.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    ::signal(SIGPIPE, SIG_IGN);

    auto service = HttpService::create(*options, error);
    if (!service) {
        std::fprintf(stderr, "veltaro-service: %s\n", error.c_str());
        return 1;
    }
    const int port = service->bind();
    if (port <= 0) {
        std::fprintf(stderr, "veltaro-service: cannot listen on %s:%d\n",
                     options->listenAddress.c_str(), options->port);
        return 1;
    }
    std::printf("listening on %s://%s:%d\n", options->tlsCert.empty() ? "http" : "https",
                options->listenAddress.c_str(), port);
    // serve() blocks, and output to a pipe or file would otherwise stay in the buffer.
    std::fflush(stdout);

    std::thread waiter([&] {
        int received = 0;
        sigwait(&signals, &received);
        service->stop();
    });
    const bool ok = service->serve();
    if (!ok) {
        // The server ended by itself; wake the waiter so it can be joined.
        pthread_kill(waiter.native_handle(), SIGTERM);
    }
    // The waiter uses signals and service by reference, so it must end before they go.
    waiter.join();
    return ok ? 0 : 1;
}
