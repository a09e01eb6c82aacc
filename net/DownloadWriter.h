#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

// Writes downloaded files into the writable folder on its own thread, so the main thread
// never waits for the disk. Each file is written beside its target and renamed over it once
// it is on disk, then the file lookup learns the name. The destructor finishes what was
// queued and joins.
class DownloadWriter {
  public:
    DownloadWriter() = default;
    ~DownloadWriter();
    DownloadWriter(const DownloadWriter&) = delete;
    DownloadWriter& operator=(const DownloadWriter&) = delete;

    // `key` resolves to `path` in the file lookup once the file is written.
    void write(std::string path, std::string bytes, std::string key);
    // True once everything queued so far is written (or has failed, logged).
    bool waitUntilIdle(double seconds);

  private:
    struct Job {
        std::string path;
        std::string bytes;
        std::string key;
    };
    void run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};
