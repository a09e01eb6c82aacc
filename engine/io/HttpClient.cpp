/*
 * Runs HTTP transfers with libcurl on a worker thread and hands their answers back to the thread
 * that dispatches. send() copies the request and the current settings into a Transfer and queues
 * it; the worker moves it into its active map, drives it through libcurl and, once it ends, puts
 * it in the completed queue. dispatchResponses() takes that queue and calls the handlers with no
 * lock held. The queues, the pending count, the stop flag and the settings are shared under one
 * mutex. Shutdown joins the worker before it clears the queues and frees the multi handle.
 */
#include "engine/io/HttpClient.h"

#include <curl/curl.h>
#include <strings.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/HttpUrlRule.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

bool startsWithHttps(const std::string& url) {
    return url.size() >= 8 && strncasecmp(url.c_str(), "https://", 8) == 0;
}

// Other 3xx codes, such as 304, are not followed and reach the handler as ordinary answers.
bool isRedirectStatus(long code) {
    return code == 301 || code == 302 || code == 303 || code == 307 || code == 308;
}

// Rounds to the nearest millisecond: 2.5 gives 2500. Zero or less becomes 1 because libcurl reads
// a 0 timeout as "use the default" or "no limit", the opposite of a very short one.
long toMilliseconds(double seconds) {
    return seconds <= 0 ? 1L : static_cast<long>(seconds * 1000.0 + 0.5);
}

// Global setup must happen once, before any handle is made; call_once keeps that true when several
// clients are constructed, even on different threads.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One transfer, from send() until its answer has been handled. Only the worker touches the curl
// parts; the request, handler and target are only ever released on the thread that dispatches
// or shuts down, never on the worker.
struct Transfer {
    std::shared_ptr<HttpRequest> request;
    HttpRequest::Handler handler;
    std::shared_ptr<void> target;

    // Copied in send(), so changing or resending the request later does not disturb a transfer
    // already under way.
    HttpRequest::Type type = HttpRequest::Type::Get;
    std::string url;
    std::string postBody;
    std::vector<std::string> headerLines;
    long connectTimeoutMs = 0;
    long transferTimeoutMs = 0;
    std::size_t bodyLimit = 0;
    bool allowPlainHttp = false;
    std::string caFile;

    std::unique_ptr<CURL, EasyDeleter> easy;
    std::unique_ptr<curl_slist, ListDeleter> headers;
    std::string received;
    // Set by onData, so finish() can tell its own abort from other write errors and name the limit
    // in the error text.
    bool overLimit = false;
    int redirects = 0;
    // Set once in start() and kept across redirects; time spent waiting in the incoming queue is
    // not counted.
    Clock::time_point started;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    HttpResponse response;
};

}  // namespace

// The mutex guards the queues, the pending count, the stop flag and the settings. `multi` is
// created before the worker starts and freed after it is joined, so the worker uses it without the
// lock; other threads only call curl_multi_wakeup on it, which libcurl permits from any thread.
struct HttpClient::State {
    mutable std::mutex mutex;
    std::condition_variable arrived;
    std::deque<std::unique_ptr<Transfer>> incoming;
    std::deque<std::unique_ptr<Transfer>> completed;
    std::vector<std::unique_ptr<Transfer>> abandoned;  // handed back by the worker on shutdown
    // Counts from send() until after the handler has returned, so it also covers answers waiting
    // in `completed`.
    std::size_t pending = 0;
    bool stopping = false;

    double connectTimeout = kDefaultConnectTimeout;
    double transferTimeout = kDefaultTransferTimeout;
    std::size_t bodyLimit = kDefaultBodyLimit;
    bool allowPlainHttp = false;
    std::string caFile;

    CURLM* multi = nullptr;
    std::thread worker;

    void run();
    bool start(Transfer& transfer);
    // True when the transfer went on to a redirect target and stays in flight.
    bool finish(Transfer& transfer, CURLcode result);
    void complete(std::unique_ptr<Transfer> transfer);
};

namespace {

// Called by libcurl on the worker for each piece of the body. An answer of exactly the limit
// passes: with a limit of 100 and 60 bytes held, 40 more are taken and 41 abort. Returning a count
// other than the one offered makes libcurl end the transfer with a write error.
size_t onData(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (transfer->received.size() + bytes > transfer->bodyLimit) {
        transfer->overLimit = true;
        return 0;  // aborts the transfer
    }
    transfer->received.append(data, bytes);
    return bytes;
}

}  // namespace

// Prepares the easy handle and adds it to the multi handle. On false the response already holds
// the error, and the caller must complete the transfer so that its handler still hears of it.
bool HttpClient::State::start(Transfer& t) {
    t.easy.reset(curl_easy_init());
    if (!t.easy) {
        t.response.fail("could not create a transfer");
        return false;
    }
    CURL* e = t.easy.get();
    curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
    // Keeps libcurl from using signals for timeouts, which is not sound in a program with several
    // threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed here, hop by hop, so that no hop after an https one can go back
    // to plain http and the hop count is ours.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!t.caFile.empty()) {
        curl_easy_setopt(e, CURLOPT_CAINFO, t.caFile.c_str());
    }
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, t.connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, t.transferTimeoutMs);
    // Refuses early when the server announces too large a length; onData counts the bytes for
    // answers that announce none.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.bodyLimit));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onData);
    // libcurl keeps this pointer and the one to errorBuffer, so the Transfer must stay at one
    // address. It lives on the heap and only its unique_ptr moves between containers.
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    if (t.type == HttpRequest::Type::Post) {
        // The explicit size lets the body contain zero bytes. POSTFIELDS does not copy, so
        // postBody must stay unchanged while the handle may still send it, including again after a
        // 307 or 308.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(t.postBody.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.postBody.data());
    } else {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    curl_slist* list = nullptr;
    for (const auto& line : t.headerLines) {
        curl_slist* grown = curl_slist_append(list, line.c_str());
        if (!grown) {
            break;
        }
        list = grown;
    }
    // libcurl does not copy the list either; the Transfer owns it until complete() or its own
    // destruction.
    t.headers.reset(list);
    if (list) {
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, list);
    }
    t.started = Clock::now();
    if (curl_multi_add_handle(multi, e) != CURLM_OK) {
        t.response.fail("could not start the transfer");
        return false;
    }
    return true;
}

// Expects a handle already removed from the multi handle, since following a redirect adds it
// again. Status and address are recorded before the result is examined, so a failed response
// carries them too.
bool HttpClient::State::finish(Transfer& t, CURLcode result) {
    CURL* e = t.easy.get();
    long code = 0;
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &code);
    t.response.setStatusCode(code);
    char* effective = nullptr;
    curl_easy_getinfo(e, CURLINFO_EFFECTIVE_URL, &effective);
    const std::string current = effective ? effective : t.url;
    t.response.setEffectiveUrl(current);

    if (result != CURLE_OK) {
        // The size check comes first because an abort by onData would otherwise be reported as a
        // plain write error. After it, libcurl's detailed message is preferred to the generic one
        // for the code.
        if (t.overLimit || result == CURLE_FILESIZE_EXCEEDED) {
            t.response.fail("answer larger than " + std::to_string(t.bodyLimit) + " bytes");
        } else if (t.errorBuffer[0] != '\0') {
            t.response.fail(t.errorBuffer);
        } else {
            t.response.fail(curl_easy_strerror(result));
        }
        return false;
    }

    // With automatic following switched off, libcurl gives here the address it would have gone to,
    // already made absolute. A redirect status without one falls through and counts as a completed
    // answer.
    char* location = nullptr;
    curl_easy_getinfo(e, CURLINFO_REDIRECT_URL, &location);
    if (isRedirectStatus(code) && location && *location) {
        const std::string next = location;
        // The count is of hops already followed, so with a maximum of 5 the fifth redirect is
        // followed and the sixth fails.
        if (t.redirects >= kMaxRedirects) {
            t.response.fail("more than " + std::to_string(kMaxRedirects) + " redirects");
            return false;
        }
        if (startsWithHttps(current) && !startsWithHttps(next)) {
            t.response.fail("redirect from https to an insecure address refused");
            return false;
        }
        // The first address passed the rule where it was made; a hop is the service's say
        // alone, so it passes the same rule here (a password form may ride in the query).
        if (!isAllowedUrl(next, t.allowPlainHttp)) {
            t.response.fail("redirect to an address the scheme rule refuses");
            return false;
        }
        ++t.redirects;
        // The redirect's own body and error text must not leak into the next hop's; clearing also
        // gives that hop the full body limit.
        t.received.clear();
        t.errorBuffer[0] = '\0';
        curl_easy_setopt(e, CURLOPT_URL, next.c_str());
        // As browsers do: a 303, or a 301/302 after a POST, continues as a GET.
        if (code == 303 || ((code == 301 || code == 302) && t.type == HttpRequest::Type::Post)) {
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        }
        // The whole-transfer limit covers every hop together.
        const auto spent =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t.started).count();
        // For example, a limit of 30000 ms with 12000 spent leaves 18000 for the next hop. Zero
        // must fail here, as libcurl would take it as no limit.
        const long left = t.transferTimeoutMs - static_cast<long>(spent);
        if (left <= 0) {
            t.response.fail("timed out while following redirects");
            return false;
        }
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, left);
        if (curl_multi_add_handle(multi, e) != CURLM_OK) {
            t.response.fail("could not follow the redirect");
            return false;
        }
        return true;
    }

    t.response.setSucceeded(true);
    t.response.setErrorText({});
    t.response.setBody(std::move(t.received));
    return false;
}

// Ends the worker's part: the curl objects are freed here, the rest travels on to the dispatching
// thread. The notify wakes waitForPending().
void HttpClient::State::complete(std::unique_ptr<Transfer> transfer) {
    transfer->headers.reset();
    transfer->easy.reset();
    {
        std::lock_guard<std::mutex> lock(mutex);
        completed.push_back(std::move(transfer));
    }
    arrived.notify_all();
}

// The worker's loop: take new transfers, let libcurl work, settle what finished, then sleep until
// there is activity. `active` belongs to this thread alone and needs no lock.
void HttpClient::State::run() {
    std::map<CURL*, std::unique_ptr<Transfer>> active;
    for (;;) {
        std::deque<std::unique_ptr<Transfer>> fresh;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (stopping) {
                break;
            }
            // Swapping keeps the lock short, so send() is not held up while the handles are set
            // up.
            fresh.swap(incoming);
        }
        for (auto& transfer : fresh) {
            if (start(*transfer)) {
                CURL* key = transfer->easy.get();
                active.emplace(key, std::move(transfer));
            } else {
                complete(std::move(transfer));
            }
        }

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) {
                continue;
            }
            // The message is no longer valid once its handle is removed, so both values are copied
            // out first.
            CURL* easy = message->easy_handle;
            const CURLcode result = message->data.result;
            curl_multi_remove_handle(multi, easy);
            auto found = active.find(easy);
            if (found == active.end()) {
                continue;
            }
            // On true the same handle is back in the multi handle, so its entry stays in the map.
            if (!finish(*found->second, result)) {
                complete(std::move(found->second));
                active.erase(found);
            }
        }
        // Sleeps for at most a second; curl_multi_wakeup from send() or shutdown() ends the wait
        // at once.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }

    // Transfers cut short are handed back rather than destroyed here, so the last reference to a
    // target is not dropped on the worker.
    std::vector<std::unique_ptr<Transfer>> leftover;
    for (auto& [easy, transfer] : active) {
        curl_multi_remove_handle(multi, easy);
        transfer->easy.reset();
        leftover.push_back(std::move(transfer));
    }
    std::lock_guard<std::mutex> lock(mutex);
    for (auto& transfer : leftover) {
        abandoned.push_back(std::move(transfer));
    }
}

HttpClient& HttpClient::instance() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() : state_(std::make_unique<State>()) {
    initCurlOnce();
}

HttpClient::~HttpClient() {
    shutdown();
}

bool HttpClient::send(const std::shared_ptr<HttpRequest>& request) {
    if (!request || request->url().empty()) {
        log("http: request without an address not sent");
        return false;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    transfer->handler = request->handler();
    // Turns the weak target into a strong reference that lasts until the handler has returned.
    transfer->target = request->target();
    transfer->type = request->type();
    transfer->url = request->url();
    transfer->postBody = request->body();
    transfer->headerLines = request->headers();

    State& s = *state_;
    // Taken after `transfer` is declared, so on a refusal the mutex is released before the
    // transfer and its target are.
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.stopping) {
        log("http: client shut down, request not sent");
        return false;
    }
    transfer->connectTimeoutMs = toMilliseconds(s.connectTimeout);
    transfer->transferTimeoutMs = toMilliseconds(s.transferTimeout);
    transfer->bodyLimit = s.bodyLimit;
    transfer->allowPlainHttp = s.allowPlainHttp;
    transfer->caFile = s.caFile;
    // The worker starts with the first request, and again with the first one after reset().
    if (!s.worker.joinable()) {
        s.multi = curl_multi_init();
        if (!s.multi) {
            log("http: could not create the transfer set");
            return false;
        }
        s.worker = std::thread([&s] { s.run(); });
    }
    s.incoming.push_back(std::move(transfer));
    ++s.pending;
    curl_multi_wakeup(s.multi);
    return true;
}

std::size_t HttpClient::dispatchResponses() {
    State& s = *state_;
    // Called every frame: most frames find nothing, and an empty deque still allocates.
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.completed.empty()) {
            return 0;
        }
    }
    std::deque<std::unique_ptr<Transfer>> batch;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // Answers that arrive while these handlers run wait for the next call. No lock is held
        // during a handler, so it may send again.
        batch.swap(s.completed);
    }
    std::size_t delivered = 0;
    for (auto& transfer : batch) {
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            if (s.stopping) {
                break;  // a handler shut the client down: nothing more is delivered
            }
        }
        if (transfer->handler) {
            transfer->handler(*transfer->request, transfer->response);
        }
        transfer.reset();  // releases the target here, after its handler
        ++delivered;
        std::lock_guard<std::mutex> lock(s.mutex);
        // shutdown() inside the handler has already set the count to zero; without the check it
        // would wrap around.
        if (s.pending > 0) {
            --s.pending;
        }
    }
    return delivered;
}

// Dispatches before looking at the clock, so zero seconds still delivers what has arrived. The
// lock ends with each round because dispatchResponses() takes the same mutex.
bool HttpClient::waitForPending(double seconds) {
    State& s = *state_;
    const auto deadline =
        Clock::now() + std::chrono::microseconds(static_cast<long long>(seconds * 1e6));
    for (;;) {
        dispatchResponses();
        std::unique_lock<std::mutex> lock(s.mutex);
        if (s.pending == 0 || s.stopping) {
            return s.pending == 0;
        }
        if (!s.arrived.wait_until(lock, deadline,
                                  [&s] { return !s.completed.empty() || s.stopping; })) {
            return false;
        }
    }
}

std::size_t HttpClient::pendingCount() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->pending;
}

// Answers already taken by a running dispatchResponses() are no longer counted.
std::size_t HttpClient::arrivedCount() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->completed.size();
}

void HttpClient::shutdown() {
    State& s = *state_;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // A second call, such as the destructor's after an explicit shutdown, finds nothing left
        // to do.
        if (s.stopping && !s.worker.joinable()) {
            return;
        }
        s.stopping = true;
        if (s.multi) {
            curl_multi_wakeup(s.multi);
        }
    }
    s.arrived.notify_all();
    // Joined without the lock, since the worker needs it to see the stop flag and to hand back its
    // transfers.
    if (s.worker.joinable()) {
        s.worker.join();
    }
    std::deque<std::unique_ptr<Transfer>> incoming;
    std::deque<std::unique_ptr<Transfer>> completed;
    std::vector<std::unique_ptr<Transfer>> abandoned;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        incoming.swap(s.incoming);
        completed.swap(s.completed);
        abandoned.swap(s.abandoned);
        s.pending = 0;
    }
    // Released outside the lock: a target's destructor may well use the client.
    incoming.clear();
    completed.clear();
    abandoned.clear();
    // Freed last: the worker has gone and has removed its easy handles, as libcurl requires before
    // this cleanup.
    if (s.multi) {
        curl_multi_cleanup(s.multi);
        s.multi = nullptr;
    }
}

// Settings survive; only the stop flag is cleared, and the next send() makes a new multi handle
// and worker.
void HttpClient::reset() {
    shutdown();
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->stopping = false;
}

void HttpClient::setConnectTimeout(double seconds) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->connectTimeout = seconds;
}

void HttpClient::setTransferTimeout(double seconds) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->transferTimeout = seconds;
}

void HttpClient::setBodyLimit(std::size_t bytes) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->bodyLimit = bytes;
}

void HttpClient::setAllowPlainHttp(bool allow) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->allowPlainHttp = allow;
}

void HttpClient::setCaFile(std::string path) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->caFile = std::move(path);
}

}  // namespace engine
