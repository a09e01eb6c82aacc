#pragma once

#include <functional>
#include <memory>
#include <thread>

// The thread on which a kit reports its results, one report at a time in the order posted.
// Destruction drops the reports that have not begun, waits for the one running and joins.
class ShareKitReporter {
  public:
    ShareKitReporter();
    ~ShareKitReporter();
    ShareKitReporter(const ShareKitReporter&) = delete;
    ShareKitReporter& operator=(const ShareKitReporter&) = delete;

    void post(std::function<void()> report);
    // True once every report posted so far has run.
    bool waitUntilIdle(double seconds);
    std::thread::id threadId() const { return thread_.get_id(); }

  private:
    struct Queue;
    // Shared with the thread, so a kit destroyed from inside its own report can let the thread
    // finish on its own without touching freed memory.
    std::shared_ptr<Queue> queue_;
    std::thread thread_;
};
