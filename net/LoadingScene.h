#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/HttpDownloadRes.h"
#include "net/ServiceAnswer.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine
class ServiceRequest;
struct ShareTexts;

// The first scene after start-up: splash pictures and a loading animation while the word
// data is set up, the four information lists are fetched and the advert pictures arrive;
// then the home scene, at the earliest after 5 and at the latest after 30 seconds.
class LoadingScene : public HttpDownloadRes {
  public:
    using SceneFactory = std::function<std::shared_ptr<engine::Scene>()>;

    static constexpr int kMinimumSeconds = 5;
    static constexpr int kMaximumSeconds = 30;
    // The design size of the tablet record, which the splash scale is measured against.
    static constexpr float kTabletWidth = 2048;
    static constexpr float kTabletHeight = 1536;
    static constexpr int kAnimationFrames = 34;

    // An empty scene holding the loading layer (named "LoadingScene").
    static std::shared_ptr<engine::Scene> createScene();
    static std::shared_ptr<LoadingScene> create();
    ~LoadingScene() override;

    // The scene that follows; until set, an empty placeholder scene named "HomePlaceholder".
    static void SetHomeSceneFactory(SceneFactory factory);
    // Where the share lists' texts go (the sharing object); null: nowhere.
    static void SetShareTexts(ShareTexts* texts);

    bool init() override;
    // The device class (1 tablet, 0 phone) and its design size, from start-up.
    void SetData(int deviceClass, float width, float height);
    void LoadData(float dt);
    // Runs the loading animation once all its frames are decoded; until then checks every
    // frame.
    void StartAnimationWhenLoaded(float dt);
    void CheckLoadingData(float dt);
    void CheckImageDownload(float dt);
    // The file name under which an advert picture is queued; other addresses unchanged.
    std::string ParsingImageName(const std::string& address);

    void onHttpRequestShareData(const ServiceAnswer& answer);
    void onHttpRequestShareGame(const ServiceAnswer& answer);
    void onHttpRequestShareCJ(const ServiceAnswer& answer);
    void onHttpRequestShareAdvertising(const ServiceAnswer& answer);

    enum Done { LocalSetup, ResultShare, GameShare, ExamShare, Advert, DoneCount };
    bool isDone(Done flag) const { return done_[flag]; }
    int ticks() const { return ticks_; }
    const std::vector<std::string>& waitingList() const { return waiting_; }

  private:
    void copyAdvert(const rapidjson::Value& element);

    int deviceClass_ = 1;
    float designWidth_ = 0;
    float designHeight_ = 0;
    int ticks_ = 0;
    std::vector<std::string> frames_;
    engine::Node* animated_ = nullptr;
    bool leaving_ = false;
    std::array<bool, DoneCount> done_{};
    std::vector<std::string> waiting_;
    std::unique_ptr<ServiceRequest> advertRequest_;
    std::unique_ptr<ServiceRequest> resultShareRequest_;
    std::unique_ptr<ServiceRequest> gameShareRequest_;
    std::unique_ptr<ServiceRequest> examShareRequest_;
};
