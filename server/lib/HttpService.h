#pragma once

#include <httplib.h>

#include <atomic>
#include <memory>
#include <string>
#include <unordered_map>

#include "server/lib/ContentStore.h"
#include "server/lib/FileSmsSink.h"
#include "server/lib/OpenIdVerifier.h"
#include "server/lib/PasswordHasher.h"
#include "server/lib/ServiceClock.h"
#include "server/lib/ServiceOptions.h"
#include "server/lib/Storage.h"
#include "server/lib/UserInterface.h"

// The whole service: storage, content, the routes on an HTTP(S) server, the access log.
class HttpService {
  public:
    // nullptr with `error` when the data or content folder cannot be used.
    static std::unique_ptr<HttpService> create(const ServiceOptions& options, std::string& error);

    // Binds the port; the actual port (useful with port 0), or -1.
    int bind();
    // Serves until stop(); false if the server could not run.
    bool serve();
    void stop();

  private:
    HttpService() = default;
    void installRoutes();
    // The client's address: the peer's, or for a configured proxy the nearest address
    // before it in X-Forwarded-For.
    std::string clientAddress(const httplib::Request& req) const;

    ServiceOptions options_;
    std::unique_ptr<ServiceClock> clock_;
    std::unique_ptr<Storage> storage_;
    std::unique_ptr<ContentStore> content_;
    // The fixed lists by path, answered before the library's routes (each a regular
    // expression, tried in turn on every request).
    std::unordered_map<std::string, const std::string*> lists_;
    std::unique_ptr<PasswordHasher> hasher_;
    std::unique_ptr<FileSmsSink> sms_;
    std::unique_ptr<OpenIdVerifier> verifier_;
    std::unique_ptr<UserInterface> user_;
    std::unique_ptr<httplib::Server> server_;
    std::string codeKey_;
    // The listening socket, as the library's socket-option hook saw it.
    std::atomic<int> listenSocket_{-1};
};
