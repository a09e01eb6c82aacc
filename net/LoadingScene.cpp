/*
 * Keeps the splash on screen while a set of completion flags fills up, then hands over to the home
 * scene. init starts the timers and sends the list requests; SetData is a separate call that adds
 * the pictures and supplies the device class which LoadData and copyAdvert read. The share
 * handlers raise their flags whatever the outcome, while the advert flag may wait until
 * CheckImageDownload has seen the queued pictures arrive. CheckLoadingData polls the flags once a
 * second and switches scenes. The home factory and the share text target are process-wide and
 * outlive a single scene.
 */
#include "net/LoadingScene.h"

#include <algorithm>
#include <cstdlib>

#include "data/SQLData.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/gfx/Animate.h"
#include "engine/gfx/Animation.h"
#include "engine/gfx/ParticleSystem.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/TextureCache.h"
#include "engine/io/HttpUrlRule.h"
#include "net/AdvertisingData.h"
#include "net/RequestCatalogue.h"
#include "net/ServiceEndpoints.h"
#include "net/ServiceRequest.h"
#include "net/ShareTexts.h"

namespace {

// The static inside the function is built on first use, so a setter called during start-up finds
// it ready. Until one is stored the std::function is empty and tests false.
LoadingScene::SceneFactory& homeFactory() {
    static LoadingScene::SceneFactory factory;
    return factory;
}

// Returns a reference to the pointer so that the setter can assign through it. The object is not
// owned here and has to outlive the share answers that write into it.
ShareTexts*& shareTexts() {
    static ShareTexts* texts = nullptr;
    return texts;
}

std::shared_ptr<engine::Scene> placeholderHome() {
    auto scene = engine::Scene::create();
    scene->setName("HomePlaceholder");
    return scene;
}

constexpr engine::Color4B kBackground{235, 244, 245, 255};

// A missing or non-string member leaves the target as it was, so an incomplete list element cannot
// blank a text that is already there.
void copyText(const rapidjson::Value& element, const char* name, std::string& out) {
    if (HasJsonText(element, name)) {
        out = JsonText(element, name);
    }
}

// The number has to arrive as a JSON string: "12.5" gives 12.5, while a bare JSON number counts as
// absent and gives the fallback. Text that does not start with a number gives 0, not the fallback.
float readDecimal(const rapidjson::Value& element, const char* name, float fallback) {
    return HasJsonText(element, name) ? std::strtof(JsonText(element, name).c_str(), nullptr)
                                      : fallback;
}

}  // namespace

void LoadingScene::SetHomeSceneFactory(SceneFactory factory) {
    homeFactory() = std::move(factory);
}

void LoadingScene::SetShareTexts(ShareTexts* texts) {
    shareTexts() = texts;
}

// SetData is not called here. Whoever builds the scene has to reach the layer and call it, or the
// splash pictures are never added.
std::shared_ptr<engine::Scene> LoadingScene::createScene() {
    auto scene = engine::Scene::create();
    auto layer = create();
    if (layer) {
        scene->addChild(layer);
    }
    return scene;
}

std::shared_ptr<LoadingScene> LoadingScene::create() {
    return engine::makeNode<LoadingScene>();
}

LoadingScene::~LoadingScene() = default;

bool LoadingScene::init() {
    const engine::Size visible = engine::Director::instance().getVisibleSize();
    const engine::Vec2 origin = engine::Director::instance().getVisibleOrigin();
    if (!LayerColor::init(kBackground, visible.width, visible.height)) {
        return false;
    }
    setName("LoadingScene");
    CreateHttpDownload();
    waiting_.clear();

    // LoadData runs once, a second later, and stores whatever SetData has put in the members by
    // then. Without that call the defaults go in: class 1 and a size of 0 by 0.
    scheduleOnce([this](float dt) { LoadData(dt); }, 1.0f, "LoadData");
    schedule([this](float dt) { CheckLoadingData(dt); }, 1.0f, "CheckLoadingData");

    // The list requests keep this layer alive until their answers have been handled; what
    // arrives after the scene has gone still fills the process-wide records.
    auto self = shared_from_this();
    // shared_from_this needs a shared pointer that already owns the layer, so init depends on the
    // object being made through create. The lambdas capture the plain this pointer; self goes
    // along to keep it valid.
    advertRequest_ = std::make_unique<ServiceRequest>(
        RequestKind::AdvertList,
        [this](const ServiceAnswer& a) { onHttpRequestShareAdvertising(a); }, self);
    resultShareRequest_ = std::make_unique<ServiceRequest>(
        RequestKind::ResultShareList, [this](const ServiceAnswer& a) { onHttpRequestShareData(a); },
        self);
    gameShareRequest_ = std::make_unique<ServiceRequest>(
        RequestKind::GameShareList, [this](const ServiceAnswer& a) { onHttpRequestShareGame(a); },
        self);
    examShareRequest_ = std::make_unique<ServiceRequest>(
        RequestKind::ExamShareList, [this](const ServiceAnswer& a) { onHttpRequestShareCJ(a); },
        self);
    // The list addresses take no values, hence the empty braces. The answers may come back in any
    // order, since each handler touches its own flag.
    advertRequest_->send({});
    resultShareRequest_->send({});
    gameShareRequest_->send({});
    examShareRequest_->send({});

    auto batch = engine::Node::create();
    batch->setName("loading_dian_batch");
    // A particle file that cannot be loaded costs the effect alone; the empty batch node is still
    // added and init succeeds.
    auto particles = engine::ParticleSystem::create("loading_dian.plist");
    if (particles) {
        batch->addChild(particles);
    }
    batch->setPosition(visible.width * 0.5f + origin.x, 0);
    batch->setScale(5);
    addChild(batch, 0);
    return true;
}

void LoadingScene::SetData(int deviceClass, float width, float height) {
    deviceClass_ = deviceClass;
    designWidth_ = width;
    designHeight_ = height;
    // The smaller ratio is taken so that a picture fits both ways. A tablet of 2048 by 1152 gives
    // min(1.0, 0.75), which is 0.75; class 0 keeps the pictures at their own size.
    const float scale =
        deviceClass == 0 ? 1.0f : std::min(width / kTabletWidth, height / kTabletHeight);

    const engine::Size visible = engine::Director::instance().getVisibleSize();
    const engine::Vec2 origin = engine::Director::instance().getVisibleOrigin();
    const float cx = visible.width * 0.5f + origin.x;
    const float cy = visible.height * 0.5f + origin.y;
    struct Picture {
        const char* file;
        // Multiplies the centre height, so 1.0 is the middle and 2.0 the top edge. With an origin
        // of 0 and a height of 800, 1.65 places a picture at 660.
        float yFactor;
    };
    const Picture splash[] = {Picture{"veltaro.png", 0.25f}, Picture{"load_name.png", 1.65f},
                              Picture{"loading.png", 0.8f}};
    // The first frame shows the splash and the animation's first picture; the other frames
    // are decoded on workers meanwhile and the animation starts once they are in.
    frames_.clear();
    std::vector<std::string> wanted;
    for (const Picture& picture : splash) {
        wanted.push_back(picture.file);
    }
    // Picture numbers start at 1 and run up to and including kAnimationFrames, so the last name
    // carries 34.
    for (int n = 1; n <= kAnimationFrames; ++n) {
        frames_.push_back(engine::Animation::numberedName("loadingScene_%d.png", n));
        wanted.push_back(frames_.back());
    }
    engine::TextureCache::instance().preloadImages(wanted);
    for (const Picture& picture : splash) {
        auto sprite = engine::Sprite::create(picture.file);
        sprite->setName(picture.file);
        sprite->setPosition(cx, cy * picture.yFactor);
        sprite->setScale(scale);
        addChild(sprite, 1);
    }

    auto sprite = engine::Sprite::create();
    sprite->setName("loadingScene");
    // If the first picture cannot be loaded the sprite stays without a texture, but it is still
    // added and can still be animated later.
    if (auto first = engine::TextureCache::instance().addImage(frames_.front())) {
        sprite->setTexture(first);
    }
    sprite->setPosition(cx, cy);
    sprite->setScale(scale);
    addChild(sprite, 1);
    // Only a plain pointer is kept. The node tree holds the sprite once the local shared pointer
    // ends, so code that removes the sprite must also reset this member.
    animated_ = sprite.get();
    StartAnimationWhenLoaded(0);
}

void LoadingScene::StartAnimationWhenLoaded(float /*dt*/) {
    auto& cache = engine::TextureCache::instance();
    if (!animated_ || !std::all_of(frames_.begin(), frames_.end(),
                                   [&](const std::string& f) { return cache.isReady(f); })) {
        // The method calls itself through this timer, and the test stops a second one from being
        // set up on each further pass. Interval 0 asks for a call per frame.
        if (animated_ && !isScheduled("StartAnimation")) {
            schedule([this](float dt) { StartAnimationWhenLoaded(dt); }, 0, "StartAnimation");
        }
        return;
    }
    // The timer has to go before the action starts, or the next frame would start a second
    // animation on the same sprite. With 34 pictures at 0.1 seconds, one round lasts 3.4 seconds.
    unschedule("StartAnimation");
    auto animation = engine::Animation::createWithFiles(frames_, 0.1f);
    // Repeating restarts from the first frame, so every round ends back on it.
    animated_->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
}

// The design size loses its fraction on the way to int, so 1536.9 is stored as 1536. The flag is
// raised last, when the record is filled.
void LoadingScene::LoadData(float /*dt*/) {
    SQLData* data = GetSQLData();
    data->deviceClass = deviceClass_;
    data->resourceWidth = static_cast<int>(designWidth_);
    data->resourceHeight = static_cast<int>(designHeight_);
    done_[LocalSetup] = true;
}

void LoadingScene::CheckLoadingData(float /*dt*/) {
    if (leaving_) {
        return;
    }
    ++ticks_;
    const bool allDone = std::all_of(done_.begin(), done_.end(), [](bool d) { return d; });
    // If the flags are complete at tick 3, the change still waits for tick 5. If one never comes,
    // tick 30 ends the wait without it.
    if ((allDone && ticks_ >= kMinimumSeconds) || ticks_ >= kMaximumSeconds) {
        // Set before the home scene is built, so that a further tick returns at the top and cannot
        // build a second one.
        leaving_ = true;
        unschedule("CheckLoadingData");
        const SceneFactory& factory = homeFactory();
        std::shared_ptr<engine::Scene> home = factory ? factory() : placeholderHome();
        if (!home) {
            engine::log("LoadingScene: the home scene could not be created");
            return;
        }
        engine::Director::instance().replaceScene(std::move(home));
    }
}

void LoadingScene::onHttpRequestShareData(const ServiceAnswer& answer) {
    // Raised before the answer is examined, so a failed or unreadable list does not hold up the
    // scene.
    done_[ResultShare] = true;
    if (answer.outcome != ServiceOutcome::Success || !answer.json) {
        return;
    }
    ShareTexts* texts = shareTexts();
    const std::string bookKey = GetSQLData()->bookKey;
    for (const auto& element : answer.json->GetArray()) {
        // An element counts when its "app" text contains the book key anywhere, so one entry can
        // name several apps. If several elements match, the later one wins field by field.
        if (!HasJsonText(element, "app") ||
            JsonText(element, "app").find(bookKey) == std::string::npos || !texts) {
            continue;
        }
        copyText(element, "image", texts->plainPicture);
        copyText(element, "content", texts->plainText);
        copyText(element, "title", texts->plainTitle);
        copyText(element, "DownloadUrl", texts->plainLink);
    }
}

void LoadingScene::onHttpRequestShareGame(const ServiceAnswer& answer) {
    done_[GameShare] = true;
    ShareTexts* texts = shareTexts();
    if (answer.outcome != ServiceOutcome::Success || !answer.json || !texts) {
        return;
    }
    // There is no app filter here: the elements write to the same two fields, and the last one
    // that has a text decides it.
    for (const auto& element : answer.json->GetArray()) {
        copyText(element, "title", texts->gameTitle);
        copyText(element, "content", texts->gameText);
    }
}

void LoadingScene::onHttpRequestShareCJ(const ServiceAnswer& answer) {
    done_[ExamShare] = true;
    ShareTexts* texts = shareTexts();
    if (answer.outcome != ServiceOutcome::Success || !answer.json || !texts) {
        return;
    }
    for (const auto& element : answer.json->GetArray()) {
        copyText(element, "title", texts->examTitle);
        copyText(element, "content", texts->examText);
    }
}

// A failed transfer finishes the advert step at once. An empty or unreadable list goes on to the
// picture check, finds nothing waiting, and finishes a second later.
void LoadingScene::onHttpRequestShareAdvertising(const ServiceAnswer& answer) {
    if (answer.outcome == ServiceOutcome::TransferFailed) {
        done_[Advert] = true;
        return;
    }
    if (answer.outcome == ServiceOutcome::Success && answer.json) {
        AdvertisingData* advert = GetAdvertisingData();
        for (const auto& element : answer.json->GetArray()) {
            if (!HasJsonText(element, "begintime") || !HasJsonText(element, "endtime")) {
                done_[Advert] = true;
                return;
            }
            // The first element that lacks a time or is refused by CheckTime ends the reading. The
            // picture check is then not scheduled, so InitData is not called from here.
            if (!advert->CheckTime(JsonText(element, "begintime"), JsonText(element, "endtime"))) {
                done_[Advert] = true;
                return;
            }
            copyAdvert(element);
        }
    }
    schedule([this](float dt) { CheckImageDownload(dt); }, 1.0f, "CheckImageDownload");
}

void LoadingScene::copyAdvert(const rapidjson::Value& element) {
    AdvertisingData* advert = GetAdvertisingData();
    copyText(element, "ggid", advert->advertId);
    // A refused link leaves the record's earlier link in place, and the remaining fields are still
    // copied.
    if (HasJsonText(element, "download")) {
        const std::string link = JsonText(element, "download");
        // The home scene opens this address; it obeys the same scheme rule as everything else.
        if (engine::isAllowedUrl(link, GetServiceEndpoints().allowPlainHttp)) {
            advert->link = link;
        } else {
            engine::log("advert %s: link not allowed, advert not shown", advert->advertId.c_str());
        }
    }
    // Only the pictures for this device class are queued, so an element adds at most two names to
    // the waiting list. The positions below are copied for both classes.
    if (deviceClass_ == 1) {
        if (HasJsonText(element, "padimage")) {
            advert->padImage = ParsingImageName(JsonText(element, "padimage"));
        }
        if (HasJsonText(element, "padbt")) {
            advert->padButtonImage = ParsingImageName(JsonText(element, "padbt"));
        }
    } else {
        if (HasJsonText(element, "phoneimage")) {
            advert->phoneImage = ParsingImageName(JsonText(element, "phoneimage"));
        }
        if (HasJsonText(element, "phonebt")) {
            advert->phoneButtonImage = ParsingImageName(JsonText(element, "phonebt"));
        }
    }
    advert->padX = readDecimal(element, "padx", advert->padX);
    advert->padY = readDecimal(element, "pady", advert->padY);
    advert->phoneX = readDecimal(element, "phonex", advert->phoneX);
    advert->phoneY = readDecimal(element, "phoney", advert->phoneY);
}

// Only text containing ".jpg" or ".png" in lower case is queued. For example, "/pics/a b.png" is
// fetched as "/pics/ab.png" and returned as "ab.png".
std::string LoadingScene::ParsingImageName(const std::string& address) {
    if (address.find(".jpg") == std::string::npos && address.find(".png") == std::string::npos) {
        return address;
    }
    std::string clean;
    clean.reserve(address.size());
    for (char c : address) {
        if (c != ' ') {
            clean.push_back(c);
        }
    }
    const auto slash = clean.rfind('/');
    const std::string name = slash == std::string::npos ? clean : clean.substr(slash + 1);
    AddDownload(clean, name);
    // The waiting list holds the same bare name that was given to AddDownload, because
    // CheckImageDownload asks isDownload by that name.
    waiting_.push_back(name);
    return name;
}

void LoadingScene::CheckImageDownload(float /*dt*/) {
    // Names drop out as they arrive. A picture that never does keeps the list filled and the flag
    // down, and the upper limit in CheckLoadingData then ends the wait.
    std::erase_if(waiting_, [this](const std::string& name) { return isDownload(name); });
    if (!waiting_.empty()) {
        return;
    }
    done_[Advert] = true;
    GetAdvertisingData()->InitData(deviceClass_);
    unschedule("CheckImageDownload");
}
