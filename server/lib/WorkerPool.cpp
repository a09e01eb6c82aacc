/*
 * A fixed set of threads runs queued tasks in order of arrival, with the queue length mirrored in
 * an atomic so that it can be read without the lock.
 */
#include "server/lib/WorkerPool.h"

WorkerPool::WorkerPool(std::size_t threads) {
    threads_.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) {
        threads_.emplace_back([this] { work(); });
    }
}

WorkerPool::~WorkerPool() {
    shutdown();
}

void WorkerPool::enqueue(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        waiting_.store(tasks_.size(), std::memory_order_relaxed);
    }
    ready_.notify_one();
}

void WorkerPool::shutdown() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    ready_.notify_all();
    for (std::thread& t : threads_) {
        // The destructor calls shutdown again; threads already joined are skipped.
        if (t.joinable()) {
            t.join();
        }
    }
}

void WorkerPool::work() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            // Empty here means stopping, so tasks queued before the stop still run.
            if (tasks_.empty()) {
                return;
            }
            task = std::move(tasks_.front());
            tasks_.pop_front();
            waiting_.store(tasks_.size(), std::memory_order_relaxed);
        }
        // Run unlocked, so a long task holds up neither enqueue nor the other threads.
        task();
    }
}
