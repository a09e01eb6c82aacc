/*
 * A queue served by one worker thread that starts with the first write. mutex_ guards the queue
 * and both flags, and changed_ signals new work, a finished job and the stop alike.
 */
#include "net/DownloadWriter.h"

#include <chrono>

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"

DownloadWriter::~DownloadWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock so the worker cannot miss the wake-up between testing its condition
        // and going to sleep.
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void DownloadWriter::write(std::string path, std::string bytes, std::string key) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back({std::move(path), std::move(bytes), std::move(key)});
        if (!thread_.joinable()) {
            thread_ = std::thread([this] { run(); });
        }
    }
    // Wakes all, since callers of waitUntilIdle sleep on the same variable and a single wake-up
    // could go to one of them instead of the worker.
    changed_.notify_all();
}

bool DownloadWriter::waitUntilIdle(double seconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(seconds),
                             [this] { return jobs_.empty() && !busy_; });
}

void DownloadWriter::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) {
            return;  // stopping, and everything queued is written
        }
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        // Raised under the same lock as the pop, so waitUntilIdle never takes an empty queue for
        // idle while a file is still being written.
        busy_ = true;
        lock.unlock();
        engine::FileUtils& files = engine::FileUtils::instance();
        if (files.writeFileAtomic(job.path, job.bytes)) {
            files.addFullPath(job.key, job.path);
        } else {
            engine::log("download %s: not saved, kept for this run only", job.key.c_str());
        }
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}
