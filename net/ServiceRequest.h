#pragma once

#include <functional>
#include <memory>
#include <string>

#include "net/RequestKind.h"
#include "net/RequestValues.h"
#include "net/ServiceAnswer.h"

class AccountData;

namespace engine {
class HttpRequest;
}

// One kind of request as a scene sends it: the scene owns one per kind, created in its
// initialisation with its answer handler and itself as target (the network client keeps the
// target alive until the answer has been handled).
//
//     login_ = std::make_unique<ServiceRequest>(
//         RequestKind::Login, [this](const ServiceAnswer& a) { onHttpRequestLogin(a); },
//         shared_from_this(), GetSQLData());
//     login_->send({.userName = name, .password = typed});
//     ...
//     void onHttpRequestLogin(const ServiceAnswer& a) {
//         if (a.outcome == ServiceOutcome::Success) { ... } else { show(a.message); ... }
//     }
//
// send() forms the address anew (fresh `t` and `m`, fresh password forms) and starts the
// retry budget of the kind; a failure that allows a retry hands the identical address to the
// client again, and the handler hears only the final answer. With an account record, the
// request adds the session token to private requests, keeps the token of a success answer,
// applies getUserInfo's account information (or its stored copy when the service cannot
// be reached) and forgets nothing else. Main thread only.
class ServiceRequest {
  public:
    using Handler = std::function<void(const ServiceAnswer& answer)>;

    ServiceRequest(RequestKind kind, Handler handler, const std::shared_ptr<void>& target = nullptr,
                   AccountData* account = nullptr);
    ~ServiceRequest();
    ServiceRequest(const ServiceRequest&) = delete;
    ServiceRequest& operator=(const ServiceRequest&) = delete;

    // Forms and sends. False when the address breaks the scheme rule or the client refuses
    // it; the handler then hears TransferFailed at the next frame, as for a dead network.
    bool send(const RequestValues& values);
    // Hands the last address to the client again, as it was (a scene's own resend).
    bool resend();

    RequestKind kind() const;
    // The address last formed (holds password forms and tokens: never log it).
    const std::string& url() const;
    // Transfers left before the kind gives up.
    int retryBudget() const;
    bool inFlight() const;
    void setTarget(const std::shared_ptr<void>& target);

  private:
    struct State;
    std::shared_ptr<State> state_;
};
