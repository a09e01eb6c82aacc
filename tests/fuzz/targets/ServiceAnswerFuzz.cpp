// Answers of the web service: any body, for every kind of request, gets one of the outcomes
// the catalogue allows, the body kept as received, and whatever it carries in its checked
// form (a Base32 session token, a JSON array for the lists).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "net/RequestCatalogue.h"

namespace {

constexpr RequestKind kKinds[] = {
    RequestKind::Login,          RequestKind::BindingLogin,     RequestKind::IsBindQQ,
    RequestKind::Register,       RequestKind::GetUserInfo,      RequestKind::FindPasswordCheck,
    RequestKind::ChangePassword, RequestKind::ResetPassword,    RequestKind::ModifyUserMobile,
    RequestKind::OperBeiScore,   RequestKind::GetTestList,      RequestKind::SaveTested,
    RequestKind::GetEditionApps, RequestKind::UpdateMobileCode, RequestKind::Feedback,
    RequestKind::EditionList,    RequestKind::AdvertList,       RequestKind::ResultShareList,
    RequestKind::GameShareList,  RequestKind::ExamShareList,    RequestKind::Logout,
};

bool isListKind(RequestKind kind) {
    switch (kind) {
        case RequestKind::GetEditionApps:
        case RequestKind::EditionList:
        case RequestKind::AdvertList:
        case RequestKind::ResultShareList:
        case RequestKind::GameShareList:
        case RequestKind::ExamShareList:
            return true;
        default:
            return false;
    }
}

bool isBase32(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '2' && c <= '7');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    for (RequestKind kind : kKinds) {
        const ServiceAnswer answer = ReadServiceAnswer(kind, true, body);
        if (answer.kind != kind || answer.body != body ||
            answer.outcome == ServiceOutcome::TransferFailed) {
            std::abort();
        }
        if (kind == RequestKind::Login || kind == RequestKind::BindingLogin) {
            for (char c : answer.token) {
                if (!isBase32(c)) {
                    std::abort();
                }
            }
        }
        if (answer.outcome == ServiceOutcome::Success && isListKind(kind) &&
            (!answer.json || !answer.json->IsArray())) {
            std::abort();
        }
        // What the list readers do with each element: read text members of any value.
        if (answer.json && answer.json->IsArray()) {
            for (const auto& element : answer.json->GetArray()) {
                if (!HasJsonText(element, "title") && JsonText(element, "title", "-") != "-") {
                    std::abort();
                }
            }
        }
        const ServiceAnswer failed = ReadServiceAnswer(kind, false, body);
        if (failed.kind != kind || failed.outcome != ServiceOutcome::TransferFailed ||
            !failed.body.empty()) {
            std::abort();
        }
    }
    HasTransientCode(body);
    ReadDecimal(body);
    const std::string token = ParseSessionToken(body);
    if (!token.empty() && (token.size() < 16 || token.size() > 128)) {
        std::abort();
    }
    return 0;
}
