#include "server/lib/HttpService.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "server/lib/GuardedServer.h"
#include "server/lib/PostgresStorage.h"
#include "server/lib/PrefixOpenIdVerifier.h"
#include "server/lib/SecretToken.h"
#include "server/lib/ServiceLog.h"
#include "server/lib/ShareLandingPage.h"
#include "server/lib/SqliteStorage.h"

namespace {

// The reason of the answer being written on this thread, for its log line.
thread_local std::string tl_reason;

std::string queryOf(const httplib::Request& req) {
    const auto at = req.target.find('?');
    return at == std::string::npos ? std::string() : req.target.substr(at + 1);
}

void send(httplib::Response& res, const Answer& answer) {
    res.status = answer.status;
    res.set_content(answer.body, answer.contentType.c_str());
    tl_reason = answer.reason;
}

void logLine(const httplib::Request& req, const httplib::Response& res) {
    if (!service_log::enabled(service_log::Level::Info)) {
        tl_reason.clear();
        return;
    }
    // Never the query string: it carries password forms, tokens and codes.
    const std::string stamp = service_log::utcStamp();
    std::string path = req.path.substr(0, 200);
    for (char& c : path) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            c = '?';
        }
    }
    // One write of a line made here: stdio would take its stream's lock on every request,
    // and with a thread per connection the threads queue on it.
    char line[512];
    int n = std::snprintf(line, sizeof line, "%s %s %s %s %d %zu%s%s\n", stamp.c_str(),
                          req.remote_addr.c_str(), req.method.c_str(), path.c_str(), res.status,
                          res.body.size(), tl_reason.empty() ? "" : " ", tl_reason.c_str());
    if (n > 0) {
        if (static_cast<std::size_t>(n) >= sizeof line) {
            n = sizeof line - 1;
            line[n - 1] = '\n';
        }
        (void)!::write(STDERR_FILENO, line, static_cast<std::size_t>(n));
    }
    tl_reason.clear();
}

bool isAddress(const std::string& text) {
    unsigned char bytes[sizeof(in6_addr)];
    return ::inet_pton(AF_INET, text.c_str(), bytes) == 1 ||
           ::inet_pton(AF_INET6, text.c_str(), bytes) == 1;
}

std::string trimmed(const std::string& text) {
    const auto begin = text.find_first_not_of(" \t");
    const auto end = text.find_last_not_of(" \t");
    return begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
}

// Exam share pictures come in four bands of the score.
std::string scoreBandPicture(int score) {
    if (score >= 100) {
        return "cj/band_100.png";
    }
    if (score >= 80) {
        return "cj/band_80.png";
    }
    if (score >= 60) {
        return "cj/band_60.png";
    }
    return "cj/band_0.png";
}

// Whether the one range asked for (if any) starts within a body of `size` bytes; one that
// runs past the end is cut at the end. The library hands a range to the content provider
// as it stands, which would read past the bytes held in memory. (The request is the
// library's own, not const, object.)
bool rangeFits(const httplib::Request& req, std::size_t size) {
    if (req.ranges.empty()) {
        return true;
    }
    auto& [first, last] = const_cast<httplib::Request&>(req).ranges.front();
    const auto total = static_cast<ssize_t>(size);
    if (first < 0) {
        return last > 0;  // the last `last` bytes
    }
    if (first >= total || (last >= 0 && last < first)) {
        return false;
    }
    if (last >= total) {
        last = total - 1;
    }
    return true;
}

// A body held in memory, sent without a copy, in the one range asked for.
void sendHeld(const httplib::Request& req, httplib::Response& res, const std::string* bytes,
              const char* type) {
    if (!rangeFits(req, bytes->size())) {
        send(res, Answer{416, "", "text/plain; charset=utf-8", "range beyond the end"});
        res.set_header("Content-Range", "bytes */" + std::to_string(bytes->size()));
        return;
    }
    res.set_content_provider(
        bytes->size(), type,
        [bytes](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            if (offset >= bytes->size()) {
                return false;
            }
            return sink.write(bytes->data() + offset, std::min(length, bytes->size() - offset));
        });
}

}  // namespace

std::unique_ptr<HttpService> HttpService::create(const ServiceOptions& options,
                                                 std::string& error) {
    std::unique_ptr<HttpService> service(new HttpService());
    service->options_ = options;
    ::mkdir(options.dataDir.c_str(), 0700);
    if (options.database.empty()) {
        service->storage_ = SqliteStorage::open(options.dataDir + "/veltaro-service.db", error);
    } else {
        service->storage_ = PostgresStorage::open(options.database, error);
    }
    if (!service->storage_) {
        error = "database: " + error;
        return nullptr;
    }
    auto content = ContentStore::load(options.contentDir, options.publicUrl, error);
    if (!content) {
        error = "content: " + error;
        return nullptr;
    }
    service->content_ = std::make_unique<ContentStore>(std::move(*content));
    service->clock_ = std::make_unique<ServiceClock>(options.testClockFile);
    const auto codeKey = secret_token::loadOrCreateKey(options.codeKeyFile, error);
    if (!codeKey) {
        error = "key: " + error;
        return nullptr;
    }
    service->codeKey_ = *codeKey;
    // Requests hashing (running or waiting) leave a share of the worker threads (half of
    // them, at most 32) to every other request.
    const std::size_t reserved = std::min<std::size_t>(options.threads / 2, 32);
    const std::size_t hashHolders = std::max<std::size_t>(1, options.threads - reserved);
    service->hasher_ = std::make_unique<PasswordHasher>(
        options.maxConcurrentHashes,
        hashHolders > options.maxConcurrentHashes ? hashHolders - options.maxConcurrentHashes : 0,
        options.fastHashForTests);
    service->sms_ = std::make_unique<FileSmsSink>(options.smsLog);
    if (!options.testVerifiedOpenIdPrefix.empty()) {
        service->verifier_ =
            std::make_unique<PrefixOpenIdVerifier>(options.testVerifiedOpenIdPrefix);
    }
    service->user_ = std::make_unique<UserInterface>(UserInterface::Dependencies{
        *service->storage_, *service->hasher_, *service->sms_, service->verifier_.get(),
        *service->content_, *service->clock_, service->codeKey_,
        // One process on SQLite counts in memory; processes sharing PostgreSQL count there.
        options.database.empty() ? nullptr : service->storage_.get()});

    if (!options.tlsCert.empty()) {
        auto tls =
            std::make_unique<httplib::SSLServer>(options.tlsCert.c_str(), options.tlsKey.c_str());
        if (!tls->is_valid()) {
            error = "TLS certificate or key unusable";
            return nullptr;
        }
        const std::size_t threads = options.threads;
        // The library takes ownership of the queue it is handed.
        tls->new_task_queue = [threads] {
            return std::make_unique<httplib::ThreadPool>(threads).release();
        };
        tls->set_tcp_nodelay(true);
        service->server_ = std::move(tls);
    } else {
        service->server_ = std::make_unique<GuardedServer>(
            std::chrono::seconds(options.headerTimeoutSeconds), options.maxConnectionsPerAddress,
            options.threads, options.trustedProxies);
    }
    // The library's default also sets SO_REUSEPORT, which let a second service listen on the
    // same port and take half the requests into its own database. Only SO_REUSEADDR here:
    // a restart still binds at once, a second service is refused.
    HttpService* self = service.get();
    service->server_->set_socket_options([self](socket_t sock) {
        const int one = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        self->listenSocket_ = sock;
    });
    service->server_->set_read_timeout(options.headerTimeoutSeconds, 0);
    service->server_->set_write_timeout(10, 0);
    service->server_->set_keep_alive_max_count(1000);
    service->server_->set_payload_max_length(64 * 1024);
    service->installRoutes();
    return service;
}

void HttpService::installRoutes() {
    httplib::Server& s = *server_;
    s.set_logger(logLine);
    // Several ranges of one file (the library builds them all in memory, and 2,700 ranges of
    // "0-" made one small request a 150 MB answer) are refused; one range is served.
    for (const char* path : {"/ovra/getEditions.html", "/ovra/advertising/getinformation.html",
                             "/ovra/wx/getinformation.html", "/ovra/game/getinformation.html",
                             "/ovra/cj/getinformation.html"}) {
        if (const std::string* text = content_->list(path)) {
            lists_[path] = text;
        }
    }
    s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        if (req.ranges.size() <= 1) {
            // The most asked-for answers, found without the routes' expressions.
            const auto list = lists_.find(req.path);
            if (list != lists_.end() && (req.method == "GET" || req.method == "HEAD")) {
                res.set_content(*list->second, "application/json; charset=utf-8");
                return httplib::Server::HandlerResponse::Handled;
            }
            return httplib::Server::HandlerResponse::Unhandled;
        }
        // Else the library cuts the refusal itself into those ranges. (The request is the
        // library's own, not const, object.)
        const_cast<httplib::Request&>(req).ranges.clear();
        send(res, Answer{416, "one range at most", "text/plain; charset=utf-8", "ranges"});
        return httplib::Server::HandlerResponse::Handled;
    });
    s.Get("/interface/user", [this](const httplib::Request& req, httplib::Response& res) {
        send(res, user_->user(queryOf(req), clientAddress(req)));
    });
    s.Get("/interface/sms", [this](const httplib::Request& req, httplib::Response& res) {
        send(res, user_->sms(queryOf(req), clientAddress(req)));
    });
    s.Get("/add.do", [this](const httplib::Request& req, httplib::Response& res) {
        send(res, user_->feedback(queryOf(req), clientAddress(req)));
    });
    const auto landing = [this](bool game) {
        return [this, game](const httplib::Request& req, httplib::Response& res) {
            std::string error;
            const auto q = QueryString::parse(queryOf(req), error);
            if (!q) {
                send(res, Answer{400, "bad request", "text/plain; charset=utf-8", error});
                return;
            }
            send(res, game ? share_landing_page::game(*q, options_.publicUrl)
                           : share_landing_page::unitTest(*q, options_.publicUrl));
        };
    };
    s.Get("/wx/game.asp", landing(true));
    s.Get("/wx/unittest.asp", landing(false));
    s.Get("/app", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(
            "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
            "<title>Veltaro</title></head><body><h1>Veltaro</h1></body></html>\n",
            "text/html; charset=utf-8");
    });
    s.Get(R"(/ovra/cj/(\d{1,3})\.png)",
          [this](const httplib::Request& req, httplib::Response& res) {
              int score = -1;
              const std::string digits = req.matches[1];
              std::from_chars(digits.data(), digits.data() + digits.size(), score);
              if (score < 0 || score > 100) {
                  send(res, Answer{404, "not found", "text/plain; charset=utf-8", "no such score"});
                  return;
              }
              res.set_redirect(options_.publicUrl + "/ovra/" + scoreBandPicture(score), 302);
          });
    s.Get(R"(/ovra/.+\.(png|jpg))", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string* bytes = content_->picture(req.path);
        if (bytes == nullptr) {
            send(res, Answer{404, "not found", "text/plain; charset=utf-8", "no such picture"});
            return;
        }
        // Sent from the one copy in memory, not copied into each answer.
        sendHeld(req, res, bytes, req.matches[1] == "jpg" ? "image/jpeg" : "image/png");
    });
    // A book comes whole or in pieces: one range of it is served, so a download cut off
    // goes on from where it stopped.
    s.Get(R"(/ovra/books/([a-z0-9-]{1,40})\.tar)",
          [this](const httplib::Request& req, httplib::Response& res) {
              const std::string* bytes = content_->bookArchive(req.matches[1]);
              if (bytes == nullptr) {
                  send(res, Answer{404, "not found", "text/plain; charset=utf-8", "no such book"});
                  return;
              }
              sendHeld(req, res, bytes, "application/x-tar");
          });
    s.Get(R"(/ovra/testpaper/\d{1,8}\.json)",
          [this](const httplib::Request& req, httplib::Response& res) {
              const std::string* text = content_->paper(req.path);
              if (text == nullptr) {
                  send(res, Answer{404, "not found", "text/plain; charset=utf-8", "no such paper"});
                  return;
              }
              res.set_content(*text, "application/json; charset=utf-8");
          });
    s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty()) {
            res.set_content(res.status == 414 ? "request too long" : "not found",
                            "text/plain; charset=utf-8");
        }
    });
    s.set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
            res.status = 500;
            res.set_content("-111", "text/plain; charset=utf-8");
            tl_reason = "internal error";
        });
}

std::string HttpService::clientAddress(const httplib::Request& req) const {
    const auto& trusted = options_.trustedProxies;
    const auto isTrusted = [&](const std::string& a) {
        return std::find(trusted.begin(), trusted.end(), a) != trusted.end();
    };
    if (!isTrusted(req.remote_addr) || !req.has_header("X-Forwarded-For")) {
        return req.remote_addr;
    }
    // Every proxy appends the address it saw: read from the right, past our own proxies.
    std::string chain;
    for (std::size_t i = 0, n = req.get_header_value_count("X-Forwarded-For"); i < n; ++i) {
        chain += (chain.empty() ? "" : ",") + req.get_header_value("X-Forwarded-For", i);
    }
    std::size_t end = chain.size();
    while (end > 0) {
        const std::size_t comma = chain.rfind(',', end - 1);
        const std::size_t begin = comma == std::string::npos ? 0 : comma + 1;
        const std::string address = trimmed(chain.substr(begin, end - begin));
        if (!isAddress(address)) {
            break;
        }
        if (!isTrusted(address)) {
            return address;
        }
        end = comma == std::string::npos ? 0 : comma;
    }
    return req.remote_addr;
}

int HttpService::bind() {
    int port = -1;
    if (options_.port == 0) {
        port = server_->bind_to_any_port(options_.listenAddress);
        options_.port = port;
    } else if (server_->bind_to_port(options_.listenAddress, options_.port)) {
        port = options_.port;
    }
    // The library listens with a queue of five connections, so a burst of new clients lost
    // their SYNs and waited a second or more to connect. The bound socket is listened to
    // again with the system's longest queue.
    if (port > 0 && listenSocket_ >= 0) {
        ::listen(listenSocket_, SOMAXCONN);
    }
    return port;
}

bool HttpService::serve() {
    return server_->listen_after_bind();
}

void HttpService::stop() {
    server_->stop();
}
