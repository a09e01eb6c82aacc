/*
 * Downloads queued files through a fixed set of request slots. The Add methods append an entry to
 * queue_, UpdateDownload copies waiting entries into free slots on a timer, and startTransfer
 * sends the slot's request. The answer comes back through the slot's handler to onSlotAnswer,
 * which retries, stores or fails it. A slot works on its own copy of the entry, so results must be
 * carried back to the queue, by DownloadOK for the state and directly for an archive's byte count.
 * Entries are never removed from queue_, which keeps the positions in index_ valid.
 */
#include "net/HttpDownloadRes.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/gfx/TextureCache.h"
#include "engine/io/FileUtils.h"
#include "engine/io/HttpClient.h"
#include "engine/io/HttpRequest.h"
#include "engine/io/HttpResponse.h"
#include "engine/io/HttpUrlRule.h"
#include "net/ServiceEndpoints.h"

namespace {

constexpr const char* kDownloadFailed = "资源下载失败";
constexpr const char* kSchedulerKey = "UpdateDownload";

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

bool HttpDownloadRes::init() {
    return LayerColor::init(engine::Color4B{0, 0, 0, 0}, 0, 0);
}

void HttpDownloadRes::CreateHttpDownload() {
    using Handler = void (HttpDownloadRes::*)(engine::HttpRequest&, engine::HttpResponse&);
    // The order ties handler to slot: the request in slots_[0] calls onHttpRequestDownload1, which
    // passes on 0. Raising kSlotCount needs another handler here, or the added entries would be
    // null member pointers.
    static constexpr Handler kHandlers[kSlotCount] = {
        &HttpDownloadRes::onHttpRequestDownload1, &HttpDownloadRes::onHttpRequestDownload2,
        &HttpDownloadRes::onHttpRequestDownload3, &HttpDownloadRes::onHttpRequestDownload4,
        &HttpDownloadRes::onHttpRequestDownload5};
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].request) {
            continue;
        }
        // The network client holds this layer (the request's target) until the answer has
        // been handled, so the handler never reaches a layer that has gone.
        Handler handler = kHandlers[i];
        slots_[i].request = engine::HttpRequest::create(
            engine::HttpRequest::Type::Get, {},
            [this, handler](engine::HttpRequest& request, engine::HttpResponse& response) {
                (this->*handler)(request, response);
            });
        slots_[i].request->setTag("download" + std::to_string(i + 1));
    }
    schedule([this](float dt) { UpdateDownload(dt); }, kScheduleInterval, kSchedulerKey);
}

bool HttpDownloadRes::IsSafeFileName(const std::string& fileName) {
    // The length 3 is given so that the NUL belongs to the set; without it the string would end
    // before the NUL.
    return !fileName.empty() && fileName != "." && fileName != ".." &&
           fileName.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

void HttpDownloadRes::AddDownload(const std::string& address, const std::string& fileName) {
    if (find(fileName)) {
        return;
    }
    SDownloadRes entry;
    entry.address = address;
    entry.fileName = fileName;
    if (!IsSafeFileName(fileName)) {
        // The name comes from a downloaded list; it must never reach outside the folder.
        engine::log("%s:%s (file name refused)", kDownloadFailed, address.c_str());
        entry.state = SDownloadRes::Failed;
    } else if (engine::FileUtils::instance().isFileExist(fileName)) {
        entry.state = SDownloadRes::Done;
    } else if (!engine::isAllowedUrl(address, GetServiceEndpoints().allowPlainHttp)) {
        engine::log("%s:%s (address not allowed)", kDownloadFailed, address.c_str());
        entry.state = SDownloadRes::Failed;
    }
    // Refused and already present files are queued too, so their state can be asked for and a
    // second add of the name is ignored. The position is taken before the push, so the first entry
    // gets 0.
    index_.emplace(fileName, queue_.size());
    queue_.push_back(std::move(entry));
}

void HttpDownloadRes::AddFileDownload(const std::string& address, const std::string& fileName) {
    // Asked before the add: for a name already queued nothing is appended, and queue_.back() would
    // be some other entry.
    const bool queued = find(fileName) != nullptr;
    AddDownload(address, fileName);
    if (!queued) {
        queue_.back().picture = false;
    }
}

void HttpDownloadRes::AddArchiveDownload(const std::string& address, const std::string& fileName,
                                         long long size) {
    if (find(fileName)) {
        return;
    }
    AddDownload(address, fileName);
    SDownloadRes& entry = queue_.back();
    entry.picture = false;
    entry.archive = true;
    entry.size = size;
    // A refused name must not get as far as the paths built from it below.
    if (entry.state == SDownloadRes::Failed) {
        return;
    }
    const std::string whole = getFilePath() + fileName;
    const std::string part = whole + ".part";
    struct stat info {};
    if (size <= 0) {
        entry.state = SDownloadRes::Failed;
    } else if (::stat(whole.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size == size) {
        entry.state = SDownloadRes::Done;
        entry.received = size;
    } else {
        // Overrides a Done that AddDownload gave because the name was found: an archive counts as
        // done only when its file has exactly the expected size.
        entry.state = SDownloadRes::Waiting;
        std::remove(whole.c_str());
        if (::stat(part.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= size) {
            entry.received = info.st_size;
        } else {
            // A part longer than the expected size cannot belong to this archive.
            std::remove(part.c_str());
        }
    }
}

int HttpDownloadRes::downloadPercent(const std::string& fileName) const {
    const SDownloadRes* entry = find(fileName);
    if (!entry) {
        return -1;
    }
    if (entry->state == SDownloadRes::Done) {
        return 100;
    }
    // Multiplying before dividing keeps the fraction: 262144 of 1048576 bytes gives 25, where
    // dividing first would give 0. The size test also avoids a division by zero.
    return entry->size > 0 ? static_cast<int>(entry->received * 100 / entry->size) : 0;
}

void HttpDownloadRes::DiscardArchive(const std::string& fileName) {
    SDownloadRes* entry = find(fileName);
    // An archive in transfer is left alone, because its slot is still adding to the part and
    // counts with its own copy of received.
    if (!entry || !entry->archive || entry->state == SDownloadRes::InTransfer) {
        return;
    }
    std::remove((getFilePath() + fileName).c_str());
    std::remove((getFilePath() + fileName + ".part").c_str());
    entry->received = 0;
    // Fetched again only when asked (RestDownload), from the first byte.
    entry->state = SDownloadRes::Failed;
    entry->attempts = 0;
}

const std::string* HttpDownloadRes::downloadedText(const std::string& fileName) const {
    auto hit = texts_.find(fileName);
    return hit == texts_.end() ? nullptr : &hit->second;
}

// The pointer leads into queue_, so it must not be kept across an add, which may move the entries.
SDownloadRes* HttpDownloadRes::find(const std::string& fileName) {
    auto hit = index_.find(fileName);
    return hit == index_.end() ? nullptr : &queue_[hit->second];
}

const SDownloadRes* HttpDownloadRes::find(const std::string& fileName) const {
    auto hit = index_.find(fileName);
    return hit == index_.end() ? nullptr : &queue_[hit->second];
}

bool HttpDownloadRes::isDownload(const std::string& fileName) const {
    const SDownloadRes* entry = find(fileName);
    return entry && entry->state == SDownloadRes::Done;
}

int HttpDownloadRes::isDownloadi(const std::string& fileName) const {
    const SDownloadRes* entry = find(fileName);
    return entry ? entry->state : -1;
}

// An archive keeps its received count here, so it goes on from its part; it starts at the first
// byte only if that count was reset, as DiscardArchive does.
void HttpDownloadRes::RestDownload(const std::string& fileName) {
    SDownloadRes* entry = find(fileName);
    if (!entry || !IsSafeFileName(fileName)) {
        return;
    }
    entry->state = SDownloadRes::Waiting;
    entry->attempts = 0;
}

// Only the state is copied; attempts and received in the queue entry stay as they are.
void HttpDownloadRes::DownloadOK(const SDownloadRes& done) {
    if (SDownloadRes* entry = find(done.fileName)) {
        entry->state = done.state;
    }
}

std::string HttpDownloadRes::getFilePath() {
    return engine::FileUtils::instance().writablePath();
}

bool HttpDownloadRes::AddImage(const char* bytes, std::size_t length, const std::string& key,
                               const std::string& name) {
    if (!bytes || length == 0 ||
        !engine::TextureCache::instance().addImage(key, std::string(bytes, length))) {
        return false;
    }
    // For a fresh download the file is often not on disk yet. The lookup entry is then made by the
    // writer once the file is stored.
    const std::string path = getFilePath() + name;
    if (IsSafeFileName(name) && isRegularFile(path)) {
        engine::FileUtils::instance().addFullPath(key, path);
    }
    return true;
}

int HttpDownloadRes::transfersInFlight() const {
    int count = 0;
    for (const Slot& slot : slots_) {
        count += slot.entry.state == SDownloadRes::InTransfer ? 1 : 0;
    }
    return count;
}

// Hands waiting entries to free slots in queue order and stops when no slot is left; the rest wait
// for a later tick. Slots without a request are passed over, so nothing starts before
// CreateHttpDownload.
void HttpDownloadRes::UpdateDownload(float /*dt*/) {
    std::size_t slot = 0;
    for (SDownloadRes& entry : queue_) {
        if (entry.state != SDownloadRes::Waiting) {
            continue;
        }
        while (slot < slots_.size() &&
               (!slots_[slot].request || slots_[slot].entry.state == SDownloadRes::InTransfer)) {
            ++slot;
        }
        if (slot == slots_.size()) {
            return;
        }
        // State and attempts are set before the copy so that queue and slot agree. If the transfer
        // fails at once, the slot is free again and the loop can give it to the next entry.
        entry.state = SDownloadRes::InTransfer;
        ++entry.attempts;
        slots_[slot].entry = entry;
        startTransfer(slot);
    }
}

void HttpDownloadRes::startTransfer(std::size_t slot) {
    Slot& s = slots_[slot];
    // Checked again because RestDownload can set an entry back to waiting after AddDownload
    // refused its address.
    if (!engine::isAllowedUrl(s.entry.address, GetServiceEndpoints().allowPlainHttp)) {
        failSlot(slot, "address not allowed");
        return;
    }
    s.request->setUrl(s.entry.address);
    if (s.entry.archive) {
        // Both ends of a Range header are inclusive, hence the - 1. With 262144 bytes received of
        // 300000, the header asks for bytes 262144-299999.
        const long long last = std::min(s.entry.received + kArchiveChunk, s.entry.size) - 1;
        s.request->setHeaders(
            {"Range: bytes=" + std::to_string(s.entry.received) + "-" + std::to_string(last)});
    } else {
        // The request object is reused, so a Range header left by an archive has to be cleared.
        s.request->setHeaders({});
    }
    // shared_from_this requires that the layer is owned by a shared_ptr by the time a transfer
    // starts.
    s.request->setTarget(shared_from_this());
    if (!engine::HttpClient::instance().send(s.request)) {
        failSlot(slot, "not sent");
    }
}

// Leaving InTransfer frees the slot. The queue entry stays failed, and is not picked up by the
// timer, until RestDownload is called.
void HttpDownloadRes::failSlot(std::size_t slot, const char* why) {
    Slot& s = slots_[slot];
    s.entry.state = SDownloadRes::Failed;
    engine::log("%s:%s", kDownloadFailed, s.entry.address.c_str());
    engine::log("download %s: %s", s.entry.fileName.c_str(), why);
    DownloadOK(s.entry);
}

void HttpDownloadRes::onSlotAnswer(std::size_t slot, engine::HttpResponse& response) {
    Slot& s = slots_[slot];
    if (s.entry.state != SDownloadRes::InTransfer) {
        return;
    }
    const std::string& bytes = response.body();
    // Only answers that arrived go to the archive handler; a failed archive transfer shares the
    // retry below, which asks for the same range again.
    if (s.entry.archive && response.succeeded()) {
        onArchiveAnswer(slot, response);
        return;
    }
    if (!response.succeeded() || bytes.empty()) {
        // attempts is already 1 during the first transfer, so with a limit of 3 there are two
        // resends and the third failure ends it. Resends use the same slot at once, without
        // waiting for the timer.
        if (s.entry.attempts < kTransfersPerTry) {
            ++s.entry.attempts;
            startTransfer(slot);
        } else {
            failSlot(slot, "no answer after three transfers");
        }
        return;
    }
    if (!s.entry.picture) {
        // An error page is no paper: only what the service answered in full is kept.
        if (response.statusCode() != 200) {
            failSlot(slot, "no such file on the service");
            return;
        }
        // Kept in memory before the file is written, so downloadedText does not depend on the
        // disk.
        texts_[s.entry.fileName] = bytes;
    } else if (!AddImage(bytes.data(), bytes.size(), s.entry.fileName, s.entry.fileName)) {
        // Only a picture is kept: anything else would be found by name later and taken as done.
        failSlot(slot, "not a picture, not stored");
        return;
    }
    // Written beside the target and renamed over it, so a transfer killed halfway never
    // leaves a part of a picture that a later lookup would take for the whole.
    writer_.write(getFilePath() + s.entry.fileName, bytes, s.entry.fileName);
    // Done means received and handed to the writer, not yet on disk; waitForFiles covers that gap.
    s.entry.state = SDownloadRes::Done;
    DownloadOK(s.entry);
}

void HttpDownloadRes::onArchiveAnswer(std::size_t slot, engine::HttpResponse& response) {
    Slot& s = slots_[slot];
    const std::string& bytes = response.body();
    const std::string whole = getFilePath() + s.entry.fileName;
    const std::string part = whole + ".part";
    // Repeats the arithmetic of startTransfer on the same unchanged count: 262144 received of
    // 300000 gives 37856 bytes asked for.
    const long long asked =
        std::min(s.entry.received + kArchiveChunk, s.entry.size) - s.entry.received;
    const long status = response.statusCode();
    const auto length = static_cast<long long>(bytes.size());
    // A range shorter than asked is accepted, since the next request starts where this one ended.
    const bool range = status == 206 && length > 0 && length <= asked;
    // A server that sends the whole file at once: it replaces any part.
    const bool entire = status == 200 && length == s.entry.size;
    if (!range && !entire) {
        if (status == 206 || status == 200 || status == 416) {
            // Not the bytes asked for: the part cannot be trusted, the next try starts over.
            std::remove(part.c_str());
            s.entry.received = 0;
            // The queue entry is cleared as well, because the next try copies its count from
            // there.
            find(s.entry.fileName)->received = 0;
            failSlot(slot, "the service did not send the range asked for");
        } else if (s.entry.attempts < kTransfersPerTry) {
            // Other statuses, such as 503, say nothing about the part, so it is kept and the same
            // range is asked for again.
            ++s.entry.attempts;
            startTransfer(slot);
        } else {
            failSlot(slot, "no answer after three transfers");
        }
        return;
    }
    if (entire) {
        s.entry.received = 0;
    }
    // "wb" starts an empty part, while "r+b" keeps the bytes already there and allows writing at
    // the offset. If the part has vanished, "r+b" fails to open and the slot fails.
    std::FILE* file = std::fopen(part.c_str(), s.entry.received == 0 ? "wb" : "r+b");
    bool appended = file && std::fseek(file, static_cast<long>(s.entry.received), SEEK_SET) == 0 &&
                    std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes before the test of appended so that the file is closed even after a failed
    // write. Its result counts because buffered bytes may reach the disk only now.
    appended = file && std::fclose(file) == 0 && appended;
    if (!appended) {
        failSlot(slot, "part not written");
        return;
    }
    s.entry.received += static_cast<long long>(bytes.size());
    // Counts the next transfer as its first, so each chunk has its own three tries.
    s.entry.attempts = 1;
    SDownloadRes* queued = find(s.entry.fileName);
    // Carried to the queue after each chunk, so downloadPercent advances and a later retry resumes
    // from here.
    queued->received = s.entry.received;
    if (s.entry.received < s.entry.size) {
        // The archive holds its slot until it is complete or fails. A file of 600000 bytes takes
        // three chunks: 262144, 262144 and 75712.
        startTransfer(slot);
        return;
    }
    // The final name appears only once every byte is there, so AddArchiveDownload never finds a
    // half-fetched file under it.
    if (std::rename(part.c_str(), whole.c_str()) != 0) {
        failSlot(slot, "archive not stored");
        return;
    }
    s.entry.state = SDownloadRes::Done;
    DownloadOK(s.entry);
}

// The handlers differ only in the slot index they pass on, one less than the number in their name.
void HttpDownloadRes::onHttpRequestDownload1(engine::HttpRequest&, engine::HttpResponse& r) {
    onSlotAnswer(0, r);
}
void HttpDownloadRes::onHttpRequestDownload2(engine::HttpRequest&, engine::HttpResponse& r) {
    onSlotAnswer(1, r);
}
void HttpDownloadRes::onHttpRequestDownload3(engine::HttpRequest&, engine::HttpResponse& r) {
    onSlotAnswer(2, r);
}
void HttpDownloadRes::onHttpRequestDownload4(engine::HttpRequest&, engine::HttpResponse& r) {
    onSlotAnswer(3, r);
}
void HttpDownloadRes::onHttpRequestDownload5(engine::HttpRequest&, engine::HttpResponse& r) {
    onSlotAnswer(4, r);
}
