#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/Scene.h"
#include "engine/gfx/Label.h"
#include "engine/gfx/Sprite.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Text.h"
#include "net/ServiceEndpoints.h"
#include "support/SceneStage.h"

// The layer of type T in the running scene; null when there is none.
template <class T>
T* RunningLayer(const SceneStage& stage) {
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

// The string of a named text widget of the running scene.
inline std::string TextOf(const SceneStage& stage, const std::string& name) {
    auto* text = stage.findAs<engine::Text>(name);
    return text ? text->getString() : "<missing " + name + ">";
}

// Types into the edit box that stands for a text field of "Login.json", as a user does:
// tap it, then type.
inline bool TypeInto(SceneStage& stage, const std::string& textField, const std::string& text) {
    auto* box = stage.findAs<engine::EditBox>(textField + "_editbox");
    if (!box) {
        return false;
    }
    box->setText("");
    if (!stage.tap(textField + "_editbox")) {
        return false;
    }
    stage.type(text);
    return box->getText() == text;
}

// The endpoints pointed at a loopback port for one test, and the defaults back afterwards.
class EndpointsAt {
  public:
    explicit EndpointsAt(int port) {
        SetServiceEndpoints(ServiceEndpoints::withBase("http://127.0.0.1:" + std::to_string(port)));
    }
    ~EndpointsAt() { SetServiceEndpoints(ServiceEndpoints::defaults()); }
};

// A service on loopback that answers every request with a fixed body and counts them.
class CountingService {
  public:
    explicit CountingService(std::function<std::string(const httplib::Request&)> answer =
                                 [](const httplib::Request&) { return std::string(); })
        : answer_(std::move(answer)) {
        server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            ++count_;
            response.set_content(answer_(request), "text/plain");
        });
        // One request per connection, so stopping never waits out an idle keep-alive.
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~CountingService() {
        server_.stop();
        thread_.join();
    }
    int port() const { return port_; }
    int count() const { return count_; }

  private:
    std::function<std::string(const httplib::Request&)> answer_;
    httplib::Server server_;
    std::thread thread_;
    std::atomic<int> count_{0};
    int port_ = 0;
};

// A loopback port nothing listens on: every transfer fails at once.
inline int DeadPort() {
    httplib::Server probe;
    return probe.bind_to_any_port("127.0.0.1");
}
