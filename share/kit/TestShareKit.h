#pragma once

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "share/kit/ShareKit.h"
#include "share/kit/ShareKitReporter.h"

// A sharing kit whose outcomes a test scripts. Each scripted outcome is used once, in the
// order scripted; an operation with nothing scripted reports failure. Reports arrive on the
// kit's own thread like a real kit's; holdReports() keeps them back until releaseReports(), so
// a test can look at the moment between a call and its report.
class TestShareKit : public ShareKit {
  public:
    struct Call {
        std::string operation;  // "open", "setPlatformConfig", "hasAutorized", "authorize",
                                // "getUserInfo", "showShareMenu"
        int platform = 0;
        ShareKitDictionary dictionary;  // config or share content; {"appKey", ...} for open
        std::vector<int> platforms;     // showShareMenu's list
        float x = 0;
        float y = 0;
        int arrowDirection = 0;
        bool flag = false;  // open's second argument
    };

    void scriptAuthorize(int state, ShareKitDictionary error = {});
    void scriptUserInfo(int state, ShareKitDictionary userInfo, ShareKitDictionary error = {});
    void scriptShare(int state, int platform = ShareKitPlatformAny, ShareKitDictionary error = {});
    void setAuthorized(int platform, bool authorized);

    void holdReports(bool hold);
    void releaseReports();
    // True once every report released so far has been delivered.
    bool waitForReports(double seconds) { return reporter_.waitUntilIdle(seconds); }
    std::thread::id reportThreadId() const { return reporter_.threadId(); }

    std::vector<Call> calls() const;

    void open(const std::string& appKey, bool useAppTrusteeship) override;
    void setPlatformConfig(int platform, const ShareKitDictionary& config) override;
    bool hasAutorized(int platform) override;
    void authorize(int platform, ShareKitAuthHandler handler) override;
    void getUserInfo(int platform, ShareKitUserInfoHandler handler) override;
    void showShareMenu(const std::vector<int>& platforms, const ShareKitDictionary& content,
                       float x, float y, int arrowDirection, ShareKitShareHandler handler) override;

  private:
    struct Outcome {
        int state = ShareKitStateFail;
        int platform = ShareKitPlatformAny;
        ShareKitDictionary info;
        ShareKitDictionary error;
    };

    static Outcome unscripted();
    Outcome take(std::deque<Outcome>& script);
    void report(std::function<void()> report);
    void record(Call call);

    mutable std::mutex mutex_;
    std::deque<Outcome> authorizeScript_;
    std::deque<Outcome> userInfoScript_;
    std::deque<Outcome> shareScript_;
    std::set<int> authorized_;
    std::vector<Call> calls_;
    bool holding_ = false;
    std::vector<std::function<void()>> held_;
    ShareKitReporter reporter_;  // last: stopped before the members its reports might read
};
