#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/gfx/LayerColor.h"
#include "net/DownloadWriter.h"
#include "net/SDownloadRes.h"

namespace engine {
class HttpRequest;
class HttpResponse;
}  // namespace engine

// A colour layer that fetches files named in downloaded lists through five parallel slots,
// writes each into the writable folder, registers pictures under their bare file names and
// answers which files are ready. Scenes that show downloaded pictures derive from it and
// call CreateHttpDownload() in their initialisation. Main thread only.
class HttpDownloadRes : public engine::LayerColor {
  public:
    static constexpr int kSlotCount = 5;
    static constexpr int kTransfersPerTry = 3;
    static constexpr float kScheduleInterval = 1.5f;
    static constexpr long long kArchiveChunk = 256 * 1024;

    bool init() override;

    // The slot requests (those not made yet) and the scheduler every 1.5 seconds.
    void CreateHttpDownload();
    // Queues a download unless the name is queued already. A name the file lookup finds
    // counts as done at once; a name that could leave the writable folder, or an address
    // that breaks the scheme rule, is refused with a log line and counts as failed.
    void AddDownload(const std::string& address, const std::string& fileName);
    // Queues a data file in the same way: stored in the writable folder (where the file
    // lookup finds it next time) and kept in memory for downloadedText().
    void AddFileDownload(const std::string& address, const std::string& fileName);
    // Queues an archive of `size` bytes, fetched in ranges and stored whole under the file
    // name in the writable folder only once every byte is there. A part left by an earlier
    // download (a lost connection, the program closed) is continued, not fetched again.
    void AddArchiveDownload(const std::string& address, const std::string& fileName,
                            long long size);
    // How much of an archive has arrived, 0-100; -1 when the name is not queued.
    int downloadPercent(const std::string& fileName) const;
    // Forgets an archive (its part and its whole file): the entry waits as failed, and the
    // next try (RestDownload) starts from the first byte.
    void DiscardArchive(const std::string& fileName);
    // The bytes of a data file fetched in this run; null when it has not arrived.
    const std::string* downloadedText(const std::string& fileName) const;
    bool isDownload(const std::string& fileName) const;
    // The entry's state (SDownloadRes::State), -1 when the name is not queued.
    int isDownloadi(const std::string& fileName) const;
    // Fetches the file again from the start.
    void RestDownload(const std::string& fileName);
    // Gives the queue entry of the same name the entry's state.
    void DownloadOK(const SDownloadRes& entry);
    // The writable folder, ending in "/".
    static std::string getFilePath();
    // Registers a picture for bare-name lookups: the texture cache under `key`, and the file
    // lookup (key -> the file `name` in the writable folder) once that file exists. False,
    // and nothing registered, when the bytes do not decode as a picture.
    static bool AddImage(const char* bytes, std::size_t length, const std::string& key,
                         const std::string& name);

    void UpdateDownload(float dt);
    void onHttpRequestDownload1(engine::HttpRequest& request, engine::HttpResponse& response);
    void onHttpRequestDownload2(engine::HttpRequest& request, engine::HttpResponse& response);
    void onHttpRequestDownload3(engine::HttpRequest& request, engine::HttpResponse& response);
    void onHttpRequestDownload4(engine::HttpRequest& request, engine::HttpResponse& response);
    void onHttpRequestDownload5(engine::HttpRequest& request, engine::HttpResponse& response);

    const std::vector<SDownloadRes>& downloadQueue() const { return queue_; }
    // Slots whose transfer is under way.
    int transfersInFlight() const;
    // True once every downloaded file so far is on disk (files are written off the main
    // thread; the picture is registered for this run before that).
    bool waitForFiles(double seconds) { return writer_.waitUntilIdle(seconds); }

    // Whether a downloaded file may be stored under this name: not empty, not "." or "..",
    // no path separator and no NUL.
    static bool IsSafeFileName(const std::string& fileName);

  private:
    struct Slot {
        std::shared_ptr<engine::HttpRequest> request;
        SDownloadRes entry;
    };

    void onSlotAnswer(std::size_t slot, engine::HttpResponse& response);
    void startTransfer(std::size_t slot);
    void failSlot(std::size_t slot, const char* why);
    void onArchiveAnswer(std::size_t slot, engine::HttpResponse& response);
    SDownloadRes* find(const std::string& fileName);
    const SDownloadRes* find(const std::string& fileName) const;

    std::vector<SDownloadRes> queue_;
    std::unordered_map<std::string, std::size_t> index_;
    std::unordered_map<std::string, std::string> texts_;
    std::array<Slot, kSlotCount> slots_;
    DownloadWriter writer_;
};
