#include "net/ServiceRequest.h"

#include "common/TextUtil.h"
#include "data/AccountData.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/io/HttpClient.h"
#include "engine/io/HttpRequest.h"
#include "engine/io/HttpResponse.h"
#include "engine/io/HttpUrlRule.h"
#include "net/AccountInfo.h"
#include "net/RequestCatalogue.h"
#include "net/ServiceEndpoints.h"
#include "net/ServiceMessages.h"

namespace {

constexpr const char* kRefusedKey = "ServiceRequest.refused";

bool keepsToken(RequestKind kind) {
    switch (kind) {
        case RequestKind::Login:
        case RequestKind::BindingLogin:
        case RequestKind::Register:
        case RequestKind::IsBindQQ:
        case RequestKind::ChangePassword:
            return true;
        default:
            return false;
    }
}

// The private requests that need the session token. One sent without a token while an
// account is logged in (a login made while the service could not be reached) logs in first,
// unseen, so the service does not refuse it for want of a session.
bool needsSession(RequestKind kind) {
    switch (kind) {
        case RequestKind::ChangePassword:
        case RequestKind::ModifyUserMobile:
        case RequestKind::OperBeiScore:
        case RequestKind::GetTestList:
        case RequestKind::SaveTested:
        case RequestKind::UpdateMobileCode:
            return true;
        default:
            return false;
    }
}

}  // namespace

struct ServiceRequest::State {
    RequestKind kind = RequestKind::Login;
    RequestPolicy policy;
    Handler handler;
    AccountData* account = nullptr;
    std::shared_ptr<engine::HttpRequest> request;
    std::string url;
    int budget = 0;
    int attempts = 0;
    bool inFlight = false;
    bool refusalPending = false;
    // The unseen login that renews a missing session before this request is formed.
    std::unique_ptr<ServiceRequest> session;

    ~State() {
        if (refusalPending && engine::Director::exists()) {
            engine::Director::instance().getScheduler().unschedule(this, kRefusedKey);
        }
    }

    void form(const RequestValues& values);
    bool renewSessionThenSend(const RequestValues& values, const std::weak_ptr<State>& self);
    void sessionAnswered(const ServiceAnswer& login, const RequestValues& values,
                         const std::string& name, const std::weak_ptr<State>& self);
    bool transmit(const std::weak_ptr<State>& self);
    void onResponse(engine::HttpResponse& response, const std::weak_ptr<State>& self);
    void finish(ServiceAnswer answer);
    void reportRefusal(const std::weak_ptr<State>& self);
};

void ServiceRequest::State::form(const RequestValues& values) {
    const std::string token = account ? account->token : std::string();
    url = FormRequestUrl(kind, values, token, GetTime(), GetServiceEndpoints());
    attempts = 0;
    budget = policy.attempts;
}

bool ServiceRequest::State::renewSessionThenSend(const RequestValues& values,
                                                 const std::weak_ptr<State>& self) {
    const std::string name = account->userName;
    // No account record on the login itself: its token is taken only while the same
    // account is still the one logged in.
    session = std::make_unique<ServiceRequest>(
        RequestKind::Login,
        [self, values, name](const ServiceAnswer& login) {
            if (auto state = self.lock()) {
                state->sessionAnswered(login, values, name, self);
            }
        },
        request->target());
    inFlight = true;
    return session->send({.userName = name, .password = account->password});
}

void ServiceRequest::State::sessionAnswered(const ServiceAnswer& login, const RequestValues& values,
                                            const std::string& name,
                                            const std::weak_ptr<State>& self) {
    inFlight = false;
    const bool sameAccount = account->isLoggedIn && account->userName == name;
    if (sameAccount && login.outcome == ServiceOutcome::Success && !login.token.empty()) {
        account->token = login.token;
    } else if (sameAccount && login.outcome == ServiceOutcome::Rejected) {
        // The password this device took offline no longer opens the account.
        engine::log("service %s: session not renewed, the account was refused",
                    RequestKindName(kind));
        ServiceAnswer refused;
        refused.kind = kind;
        refused.outcome = ServiceOutcome::SessionRefused;
        refused.message = service_messages::kSessionRefused;
        refused.attempts = login.attempts;
        finish(std::move(refused));
        return;
    }
    // Otherwise (the service still away) the request goes as it would have gone.
    form(values);
    transmit(self);
}

bool ServiceRequest::State::transmit(const std::weak_ptr<State>& self) {
    if (!engine::isAllowedUrl(url, GetServiceEndpoints().allowPlainHttp)) {
        // The address itself holds password forms and tokens; name only the host.
        engine::log("service %s: address of host \"%s\" not allowed, not sent",
                    RequestKindName(kind), engine::urlHost(url).c_str());
        reportRefusal(self);
        return false;
    }
    request->setUrl(url);
    ++attempts;
    inFlight = true;
    if (!engine::HttpClient::instance().send(request)) {
        inFlight = false;
        reportRefusal(self);
        return false;
    }
    return true;
}

// Reported on the next frame, so a scene that shows its loading indicator right after
// sending sees it closed again by the answer, as with a dead network.
void ServiceRequest::State::reportRefusal(const std::weak_ptr<State>& self) {
    if (!engine::Director::exists()) {
        return;
    }
    refusalPending = true;
    engine::Director::instance().getScheduler().schedule(
        this, kRefusedKey,
        [self](float) {
            if (auto state = self.lock()) {
                state->refusalPending = false;
                state->finish(ReadServiceAnswer(state->kind, false, {}));
            }
        },
        0, 0, 0, false);
}

void ServiceRequest::State::onResponse(engine::HttpResponse& response,
                                       const std::weak_ptr<State>& self) {
    inFlight = false;
    ServiceAnswer answer = ReadServiceAnswer(kind, response.succeeded(), response.body());
    const bool retryable = answer.outcome == ServiceOutcome::TransferFailed ||
                           (answer.outcome == ServiceOutcome::Transient && policy.retryOnTransient);
    if (retryable && policy.attempts > 1) {
        --budget;
        engine::log("service %s: attempt %d failed (%s)", RequestKindName(kind), attempts,
                    answer.outcome == ServiceOutcome::Transient ? "service busy" : "no transfer");
        if (budget > 0) {
            transmit(self);
            return;
        }
    }
    finish(std::move(answer));
}

void ServiceRequest::State::finish(ServiceAnswer answer) {
    answer.attempts = attempts;
    if (account) {
        if (answer.outcome == ServiceOutcome::Success && keepsToken(kind) &&
            (!answer.token.empty() || kind == RequestKind::Login ||
             kind == RequestKind::BindingLogin || kind == RequestKind::Register)) {
            // A new login replaces the session of the one before, token or none.
            account->token = answer.token;
        }
        if (kind == RequestKind::GetUserInfo) {
            if (answer.outcome == ServiceOutcome::Success) {
                if (!ApplyLiveAccountInfo(*account, answer.body)) {
                    answer.outcome = ServiceOutcome::Ignored;
                }
            } else if (answer.outcome == ServiceOutcome::TransferFailed ||
                       answer.outcome == ServiceOutcome::Transient) {
                ApplyStoredAccountInfo(*account);
            }
        }
    }
    // The handler may send again or drop this very request; keep it alive until it returns.
    Handler handler = this->handler;
    if (handler) {
        handler(answer);
    }
}

ServiceRequest::ServiceRequest(RequestKind kind, Handler handler,
                               const std::shared_ptr<void>& target, AccountData* account)
    : state_(std::make_shared<State>()) {
    state_->kind = kind;
    state_->policy = RequestPolicyFor(kind);
    state_->handler = std::move(handler);
    state_->account = account;
    std::weak_ptr<State> self = state_;
    state_->request = engine::HttpRequest::create(
        engine::HttpRequest::Type::Get, {},
        [self](engine::HttpRequest&, engine::HttpResponse& response) {
            if (auto state = self.lock()) {
                state->onResponse(response, self);
            }
        },
        target);
    state_->request->setTag(RequestKindName(kind));
}

ServiceRequest::~ServiceRequest() = default;

bool ServiceRequest::send(const RequestValues& values) {
    const AccountData* account = state_->account;
    if (account && needsSession(state_->kind) && account->isLoggedIn && account->token.empty() &&
        !account->password.empty()) {
        return state_->renewSessionThenSend(values, state_);
    }
    state_->form(values);
    return state_->transmit(state_);
}

bool ServiceRequest::resend() {
    if (state_->url.empty()) {
        return false;
    }
    return state_->transmit(state_);
}

RequestKind ServiceRequest::kind() const {
    return state_->kind;
}

const std::string& ServiceRequest::url() const {
    return state_->url;
}

int ServiceRequest::retryBudget() const {
    return state_->budget;
}

bool ServiceRequest::inFlight() const {
    return state_->inFlight;
}

void ServiceRequest::setTarget(const std::shared_ptr<void>& target) {
    state_->request->setTarget(target);
}
