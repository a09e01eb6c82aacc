/*
 * Records each call a program makes on the kit and answers it from queues of outcomes filled
 * beforehand. An operation first records itself, then takes the front of its own script, and only
 * then passes a closure to report, which posts it to reporter_ or parks it in held_. All scripts,
 * flags and records share mutex_, which is not recursive, so the helpers lock it themselves and
 * must be called without it held. Reports are posted outside that lock.
 */
#include "share/kit/TestShareKit.h"

void TestShareKit::scriptAuthorize(int state, ShareKitDictionary error) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The platform is a filler: authorize reports the one it was called with, as getUserInfo does.
    authorizeScript_.push_back({state, ShareKitPlatformAny, {}, std::move(error)});
}

void TestShareKit::scriptUserInfo(int state, ShareKitDictionary userInfo,
                                  ShareKitDictionary error) {
    std::lock_guard<std::mutex> lock(mutex_);
    userInfoScript_.push_back({state, ShareKitPlatformAny, std::move(userInfo), std::move(error)});
}

void TestShareKit::scriptShare(int state, int platform, ShareKitDictionary error) {
    std::lock_guard<std::mutex> lock(mutex_);
    shareScript_.push_back({state, platform, {}, std::move(error)});
}

void TestShareKit::setAuthorized(int platform, bool authorized) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (authorized) {
        authorized_.insert(platform);
    } else {
        authorized_.erase(platform);
    }
}

// Turning the hold off also sends what was held. That happens after the lock is dropped, since
// releaseReports takes the same mutex.
void TestShareKit::holdReports(bool hold) {
    bool release = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        holding_ = hold;
        release = !hold;
    }
    if (release) {
        releaseReports();
    }
}

// Sends the held reports in the order they were made. holding_ stays as it is, so with the hold
// still on, later reports are parked again.
void TestShareKit::releaseReports() {
    std::vector<std::function<void()>> ready;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Emptying held_ under the lock means two concurrent releases cannot post the same report
        // twice.
        ready.swap(held_);
    }
    for (auto& report : ready) {
        reporter_.post(std::move(report));
    }
}

// A copy, so a test can go through it while other threads go on recording.
std::vector<TestShareKit::Call> TestShareKit::calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

TestShareKit::Outcome TestShareKit::unscripted() {
    // Its state is already ShareKitStateFail by default; only the message has to be added.
    Outcome outcome;
    outcome.error["error_msg"] = "no outcome scripted";
    return outcome;
}

// The argument is one of the script members, passed by reference and touched only once the lock is
// held.
TestShareKit::Outcome TestShareKit::take(std::deque<Outcome>& script) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (script.empty()) {
        return unscripted();
    }
    Outcome outcome = std::move(script.front());
    script.pop_front();
    return outcome;
}

// Whether to hold is decided when the report is made, not when the operation's outcome was
// scripted.
void TestShareKit::report(std::function<void()> report) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (holding_) {
            held_.push_back(std::move(report));
            return;
        }
    }
    reporter_.post(std::move(report));
}

void TestShareKit::record(Call call) {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(std::move(call));
}

void TestShareKit::open(const std::string& appKey, bool useAppTrusteeship) {
    Call call;
    call.operation = "open";
    call.dictionary["appKey"] = appKey;
    call.flag = useAppTrusteeship;
    record(std::move(call));
}

void TestShareKit::setPlatformConfig(int platform, const ShareKitDictionary& config) {
    Call call;
    call.operation = "setPlatformConfig";
    call.platform = platform;
    call.dictionary = config;
    record(std::move(call));
}

bool TestShareKit::hasAutorized(int platform) {
    Call call;
    call.operation = "hasAutorized";
    call.platform = platform;
    record(std::move(call));
    // Locked only after record has returned, because record takes the same mutex and would
    // deadlock under it.
    std::lock_guard<std::mutex> lock(mutex_);
    return authorized_.count(platform) > 0;
}

void TestShareKit::authorize(int platform, ShareKitAuthHandler handler) {
    Call call;
    call.operation = "authorize";
    call.platform = platform;
    record(std::move(call));
    // Taken even when there is no handler, so a call without one still uses up an outcome and the
    // next call gets the next.
    Outcome outcome = take(authorizeScript_);
    // Takes effect before the report is delivered: while reports are held, hasAutorized already
    // answers true. A failed outcome leaves an earlier authorization in place.
    if (outcome.state == ShareKitStateSuccess) {
        setAuthorized(platform, true);
    }
    if (!handler) {
        return;
    }
    report([handler = std::move(handler), platform, outcome] {
        handler(outcome.state, platform, outcome.error);
    });
}

void TestShareKit::getUserInfo(int platform, ShareKitUserInfoHandler handler) {
    Call call;
    call.operation = "getUserInfo";
    call.platform = platform;
    record(std::move(call));
    Outcome outcome = take(userInfoScript_);
    if (!handler) {
        return;
    }
    report([handler = std::move(handler), platform, outcome] {
        handler(outcome.state, platform, outcome.info, outcome.error);
    });
}

void TestShareKit::showShareMenu(const std::vector<int>& platforms,
                                 const ShareKitDictionary& content, float x, float y,
                                 int arrowDirection, ShareKitShareHandler handler) {
    Call call;
    call.operation = "showShareMenu";
    call.dictionary = content;
    call.platforms = platforms;
    call.x = x;
    call.y = y;
    call.arrowDirection = arrowDirection;
    record(std::move(call));
    Outcome outcome = take(shareScript_);
    if (!handler) {
        return;
    }
    // The reported platform comes from the script, not from the platforms offered, and the content
    // comes back as the share info.
    report([handler = std::move(handler), outcome, content] {
        handler(outcome.state, outcome.platform, content, outcome.error);
    });
}
