#pragma once

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The server's worker threads. It tells how many accepted connections still wait for a
// thread, so a keep-alive connection can hand its thread over instead of holding it.
class WorkerPool : public httplib::TaskQueue {
  public:
    explicit WorkerPool(std::size_t threads);
    ~WorkerPool() override;
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void enqueue(std::function<void()> task) override;
    // Runs what is queued, then ends the threads.
    void shutdown() override;
    std::size_t waiting() const { return waiting_.load(std::memory_order_relaxed); }

  private:
    void work();

    std::vector<std::thread> threads_;
    std::deque<std::function<void()>> tasks_;
    std::atomic<std::size_t> waiting_{0};
    bool stopping_ = false;
    std::mutex mutex_;
    std::condition_variable ready_;
};
