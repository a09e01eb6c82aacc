#pragma once

#include <string>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/testing/Stage.h"

// Shared steps of the user-centre and textbook-page tests.

// Every endpoint of the program pointed at one base address; back to the defaults at the
// end of the scope.
class EndpointsAt {
  public:
    explicit EndpointsAt(const std::string& base);
    ~EndpointsAt();
    EndpointsAt(const EndpointsAt&) = delete;
    EndpointsAt& operator=(const EndpointsAt&) = delete;
};

// Registers an account with the reference service over HTTP; the session token of the
// answer, empty when registration failed.
std::string RegisterAccount(int port, const std::string& name, const std::string& password);
// Logs in over HTTP: the answer body ("1;tk=..." on success).
std::string LoginBody(int port, const std::string& name, const std::string& password);
// The account record as the login panel leaves it after a successful login.
void SetLoggedIn(const std::string& name, const std::string& password, const std::string& token);

// The text of the plain message box, of the confirm box, of a named Text widget (UTF-8).
std::string MessageText(const engine::testing::Stage& stage);
std::string TextOf(const engine::testing::Stage& stage, const std::string& name);
bool MessageShown(const engine::testing::Stage& stage, const std::string& text);

// Taps a named edit box and types the text into it.
void TypeInto(engine::testing::Stage& stage, const std::string& box, const std::string& text);

// The first child of the running scene that is a T.
template <class T>
T* RunningLayer(const engine::testing::Stage& stage) {
    engine::Scene* scene = stage.runningScene();
    if (!scene) {
        return nullptr;
    }
    for (const auto& child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<T*>(child.get())) {
            return layer;
        }
    }
    return nullptr;
}

// The last six-digit code the service's SMS sink wrote for the number; empty when none.
std::string LastSmsCode(const std::string& smsLog, const std::string& number);
