#include "scenes/SessionTime.h"

#include "data/FamilySettings.h"
#include "data/ProfileStore.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "net/LoadingScene.h"
#include "scenes/home/TimeUpScene.h"
#include "scenes/profile/ProfileScene.h"

namespace {

constexpr char kTickKey[] = "SessionTime::tick";
constexpr int kSaveEverySeconds = 30;

// Scenes the notice does not cover: under the loading screen the device class and the words
// are not ready (the notice would be drawn for the wrong screen), and on the chooser another
// child, with time of their own, may be about to learn. The scene after them shows it.
bool noticeWaits() {
    engine::Scene* running = engine::Director::instance().getRunningScene();
    if (!running) {
        return true;
    }
    for (const auto& child : running->getChildren()) {
        if (dynamic_cast<LoadingScene*>(child.get()) || dynamic_cast<ProfileScene*>(child.get())) {
            return true;
        }
    }
    return false;
}

}  // namespace

SessionTime& SessionTime::instance() {
    static SessionTime session;
    return session;
}

std::string SessionTime::today() const {
    return today_ ? today_() : FamilySettings::Today();
}

void SessionTime::start() {
    auto& director = engine::Director::instance();
    if (!hooked_) {
        hooked_ = true;
        director.addStackHook([this](engine::Director::StackEvent event) {
            if (event == engine::Director::StackEvent::Reset) {
                // The scenes and the timers are gone; so is the notice.
                counting_ = false;
                noticeUp_ = false;
                due_ = false;
                unsaved_ = 0;
                parentsAreas_ = 0;
                return;
            }
            if (counting_) {
                atBreak();
            }
        });
        // The seconds since the last save are the leaving child's.
        GetProfileStore().setBeforeSwitch([this] { save(); });
    }
    if (!counting_) {
        // Frame hooks go with a reset, so this one comes back with every start.
        director.addFrameHook([this] { showDueNotice(); });
    }
    counting_ = true;
    director.getScheduler().schedule(
        this, kTickKey, [this](float) { tick(); }, 1.0f, engine::Scheduler::kRepeatForever, -1,
        false);
}

void SessionTime::stop() {
    save();
    counting_ = false;
    if (engine::Director::exists()) {
        engine::Director::instance().getScheduler().unschedule(this, kTickKey);
    }
}

void SessionTime::tick() {
    if (noticeUp_ || parentsAreas_ > 0) {
        return;
    }
    if (++unsaved_ >= kSaveEverySeconds) {
        save();
    }
}

void SessionTime::save() {
    if (unsaved_ <= 0) {
        return;
    }
    FamilySettings family;
    const std::string day = today();
    family.setSecondsUsed(day, family.secondsUsed(day) + unsaved_);
    unsaved_ = 0;
}

int SessionTime::secondsToday() {
    return FamilySettings().secondsUsed(today()) + unsaved_;
}

bool SessionTime::limitReached() {
    const int minutes = FamilySettings().dailyLimitMinutes();
    return minutes > 0 && secondsToday() >= minutes * 60;
}

bool SessionTime::atBreak() {
    if (noticeUp_ || due_) {
        return true;
    }
    if (!limitReached()) {
        return false;
    }
    // Shown at the start of the next frame, once the scene changes asked for now have
    // taken place: a scene that reaches a break while it is being made must not put
    // itself over the notice.
    due_ = true;
    return true;
}

void SessionTime::showDueNotice() {
    if (!due_ || noticeUp_ || noticeWaits()) {
        return;
    }
    due_ = false;
    // A child with time left may have been chosen meanwhile.
    if (!limitReached()) {
        return;
    }
    save();
    noticeUp_ = true;
    engine::Director::instance().pushScene(TimeUpScene::createScene());
}

void SessionTime::noticeClosed() {
    noticeUp_ = false;
}

void SessionTime::parentsAreaOpened() {
    ++parentsAreas_;
}

void SessionTime::parentsAreaClosed() {
    if (parentsAreas_ > 0) {
        --parentsAreas_;
    }
}
