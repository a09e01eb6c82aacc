#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/io/HttpRequest.h"
#include "engine/io/HttpResponse.h"

namespace engine {

// The engine's network client. Transfers run side by side on one worker thread; their answers
// wait in a queue until the main loop calls dispatchResponses(), so every handler runs on the
// main thread. A request keeps its target alive from send() until its handler has returned.
//
// All calls except the setters are meant for the main thread.
class HttpClient {
  public:
    static constexpr double kDefaultConnectTimeout = 10.0;
    static constexpr double kDefaultTransferTimeout = 30.0;
    static constexpr std::size_t kDefaultBodyLimit = 16u * 1024u * 1024u;
    static constexpr int kMaxRedirects = 5;

    // The process-wide client.
    static HttpClient& instance();

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts the transfer of the request's current type, URL, body and headers. False, and no
    // answer ever, when the client has shut down or the request is null or has no URL.
    bool send(const std::shared_ptr<HttpRequest>& request);

    // Hands every answer that has arrived to its handler, one at a time, in order of arrival.
    // The main loop calls it once per frame. Returns how many were delivered.
    std::size_t dispatchResponses();

    // Dispatches answers as they arrive until nothing is in flight or the time is up; true
    // when nothing is in flight. For tests and for a shutdown that wants to drain.
    bool waitForPending(double seconds);

    // Requests sent whose handlers have not yet run.
    std::size_t pendingCount() const;
    // Answers that have arrived and wait for dispatchResponses().
    std::size_t arrivedCount() const;

    // Stops every transfer, drops every queued answer (no handler runs after this returns),
    // releases the requests and targets on the calling thread and joins the worker. Sending is
    // refused afterwards. Also done by the destructor.
    void shutdown();
    // Drops everything in flight as shutdown() does, then takes requests again: the end of
    // one run of scenes (a test stage, a tour) without ending the process.
    void reset();

    // Settings take effect for requests sent afterwards.
    void setConnectTimeout(double seconds);
    void setTransferTimeout(double seconds);
    void setBodyLimit(std::size_t bytes);
    // Every hop of a redirect obeys the scheme rule of isAllowedUrl (HttpUrlRule.h) with this
    // switch: plain http only to this machine unless allowed.
    void setAllowPlainHttp(bool allow);
    // A PEM bundle to trust instead of the system's certificate store; empty restores it.
    void setCaFile(std::string path);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace engine
