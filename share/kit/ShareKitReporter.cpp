#include "share/kit/ShareKitReporter.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "engine/core/Log.h"

struct ShareKitReporter::Queue {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::function<void()>> reports;
    bool running = false;
    bool stopping = false;

    void run() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || !reports.empty(); });
            if (stopping) {
                return;
            }
            auto report = std::move(reports.front());
            reports.pop_front();
            running = true;
            lock.unlock();
            report();
            report = nullptr;  // the handler's captures go before the kit counts as idle
            lock.lock();
            running = false;
            if (reports.empty()) {
                idle.notify_all();
            }
        }
    }
};

ShareKitReporter::ShareKitReporter() : queue_(std::make_shared<Queue>()) {
    thread_ = std::thread([queue = queue_] { queue->run(); });
}

ShareKitReporter::~ShareKitReporter() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(queue_->mutex);
        queue_->stopping = true;
        dropped.swap(queue_->reports);
    }
    queue_->wake.notify_all();
    queue_->idle.notify_all();
    dropped.clear();
    if (std::this_thread::get_id() == thread_.get_id()) {
        // A handler destroyed its own kit: the thread cannot join itself; it ends on its own.
        engine::log("share kit: destroyed from inside its own report");
        thread_.detach();
        return;
    }
    thread_.join();
}

void ShareKitReporter::post(std::function<void()> report) {
    // Notified under the lock: once it is released this object is not touched again, so a
    // report may destroy its kit while the poster is still on its way out.
    std::lock_guard<std::mutex> lock(queue_->mutex);
    if (queue_->stopping) {
        return;
    }
    queue_->reports.push_back(std::move(report));
    queue_->wake.notify_one();
}

bool ShareKitReporter::waitUntilIdle(double seconds) {
    Queue& q = *queue_;
    std::unique_lock<std::mutex> lock(q.mutex);
    return q.idle.wait_for(lock, std::chrono::duration<double>(seconds),
                           [&q] { return q.stopping || (q.reports.empty() && !q.running); });
}
