/*
 * Runs the download node in a stage against a scripted local server and checks queue states,
 * requests received, files written and log lines. The first fixture puts the node into a running
 * scene; the tests then queue downloads and turn frames until a state is reached or the time is
 * up. The second fixture builds on it for archives fetched in ranges: its handler notes where each
 * range starts and can drop connections or serve a shortened archive. Those noted starts show
 * whether a download was continued or begun again.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "NetTestEnvironment.h"
#include "engine/core/Scene.h"
#include "engine/gfx/TextureCache.h"
#include "engine/io/FileUtils.h"
#include "net/HttpDownloadRes.h"
#include "tests/net/TinyPng.h"

using ::testing::HasSubstr;

namespace {

class HttpDownloadResTest : public ::testing::Test {
  protected:
    // A failed ASSERT in here also keeps the test body from running, so the tests can use
    // downloader without checking it.
    void SetUp() override {
        auto scene = engine::Scene::create();
        downloader = engine::makeNode<HttpDownloadRes>();
        ASSERT_TRUE(downloader);
        downloader->CreateHttpDownload();
        scene->addChild(downloader);
        env.stage.run(scene);
    }

    // Address of picture n on the scripted server. The last part equals name(n), which most tests
    // also use as the local file name.
    std::string picture(int n) const { return env.server.base() + "/pic/" + name(n); }
    static std::string name(int n) { return std::to_string(n) + ".png"; }

    // Frames until the scheduler has started something; false when it never does.
    bool untilFirstTick() {
        // The bound turns a scheduler that never starts into a failed test instead of an endless
        // loop.
        for (int i = 0; i < 200; ++i) {
            env.stage.frame();
            if (downloader->transfersInFlight() > 0) {
                return true;
            }
        }
        return false;
    }

    // Relies on the order of the states: anything below Done still has work ahead. An empty queue
    // counts as finished, so entries have to be added before waiting on this.
    bool allFinished() const {
        for (const auto& entry : downloader->downloadQueue()) {
            if (entry.state < SDownloadRes::Done) {
                return false;
            }
        }
        return true;
    }

    std::vector<std::string> filesInWritableFolder() const {
        std::vector<std::string> names;
        for (const auto& item : std::filesystem::directory_iterator(env.stage.writablePath())) {
            names.push_back(item.path().filename().string());
        }
        return names;
    }

    // Declared before downloader and therefore destroyed after it, so the fixture lets go of the
    // node while the stage and server still exist.
    NetTestEnvironment env;
    std::shared_ptr<HttpDownloadRes> downloader;
};

TEST_F(HttpDownloadResTest, SevenEntriesFillFiveSlotsThenTheRestFollow) {
    for (int n = 1; n <= 7; ++n) {
        env.server.always("/pic/" + name(n), TinyPng());
        // The delay keeps the first five transfers open long enough for the states to be read
        // while the other two still wait.
        env.server.delay("/pic/" + name(n), 0.2);
        downloader->AddDownload(picture(n), name(n));
    }
    ASSERT_TRUE(untilFirstTick());
    const auto& queue = downloader->downloadQueue();
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(queue[i].state, i < 5 ? SDownloadRes::InTransfer : SDownloadRes::Waiting) << i;
    }
    ASSERT_TRUE(env.stage.waitFor([&] { return allFinished(); }, 15));
    // A finished queue is not taken as proof that the files are written, so they are waited for
    // separately before the disk is looked at.
    ASSERT_TRUE(downloader->waitForFiles(10));
    for (int n = 1; n <= 7; ++n) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(downloader->isDownload(name(n)));
        // Exactly one request each: waiting for a slot must not lead to a second fetch.
        EXPECT_EQ(env.server.count("/pic/" + name(n)), 1);
        // Registered for bare-name lookups: the texture cache and the file lookup.
        EXPECT_TRUE(engine::TextureCache::instance().getTextureForKey(name(n)));
        EXPECT_EQ(engine::FileUtils::instance().fullPathForFilename(name(n)),
                  env.stage.writablePath() + "/" + name(n));
    }
    // Atomic writes leave nothing but the pictures (and the settings store) behind.
    for (const std::string& file : filesInWritableFolder()) {
        EXPECT_THAT(file, ::testing::Not(HasSubstr(".tmp"))) << file;
    }
}

TEST_F(HttpDownloadResTest, QueueRulesAndStatus) {
    // The file name is the key of the queue. The second call, with another address but the same
    // name, adds nothing, and the first address stays.
    downloader->AddDownload(picture(1), "same.png");
    downloader->AddDownload(picture(2), "same.png");
    ASSERT_EQ(downloader->downloadQueue().size(), 1u);
    EXPECT_EQ(downloader->downloadQueue()[0].address, picture(1));
    EXPECT_EQ(downloader->isDownloadi("same.png"), SDownloadRes::Waiting);
    // -1 stands for a name that is not in the queue, which differs from each state an entry can
    // have.
    EXPECT_EQ(downloader->isDownloadi("other.png"), -1);
    EXPECT_FALSE(downloader->isDownload("same.png"));

    // Already on disk: done at once and never fetched.
    std::ofstream(env.stage.writablePath() + "/have.png") << TinyPng();
    downloader->AddDownload(picture(3), "have.png");
    EXPECT_TRUE(downloader->isDownload("have.png"));

    env.server.always("/pic/1.png", TinyPng());
    ASSERT_TRUE(env.stage.waitFor([&] { return downloader->isDownload("same.png"); }));
    // Goes on for a while after the first download is done, so that an unwanted fetch of the third
    // picture would have had time to show up in the count.
    env.stage.advance(3);
    EXPECT_EQ(env.server.count("/pic/3.png"), 0);
    EXPECT_EQ(env.server.count("/pic/1.png"), 1);
}

TEST_F(HttpDownloadResTest, ThreeEmptyTransfersFailTheEntryUntilItIsRestarted) {
    // An answer without a body counts as a failed transfer, although the server was reached.
    env.server.always("/pic/1.png", "");
    downloader->AddDownload(picture(1), name(1));
    ASSERT_TRUE(env.stage.waitFor(
        [&] { return downloader->isDownloadi(name(1)) == SDownloadRes::Failed; }, 15));
    EXPECT_EQ(env.server.count("/pic/1.png"), 3);
    EXPECT_TRUE(env.stage.logged("资源下载失败:" + picture(1)));

    env.server.always("/pic/1.png", TinyPng());
    downloader->RestDownload(name(1));
    EXPECT_EQ(downloader->isDownloadi(name(1)), SDownloadRes::Waiting);
    ASSERT_TRUE(env.stage.waitFor([&] { return downloader->isDownload(name(1)); }, 15));
    // Three failed transfers before the restart and one good one after it make four requests.
    EXPECT_EQ(env.server.count("/pic/1.png"), 4);
}

TEST_F(HttpDownloadResTest, NoNetworkFailsAfterThreeTransfers) {
    // No server records requests for this port, so the state and the log line have to carry the
    // test.
    const std::string dead =
        "http://127.0.0.1:" + std::to_string(ScriptedServer::closedPort()) + "/x.png";
    downloader->AddDownload(dead, "x.png");
    ASSERT_TRUE(env.stage.waitFor(
        [&] { return downloader->isDownloadi("x.png") == SDownloadRes::Failed; }, 15));
    EXPECT_TRUE(env.stage.logged("资源下载失败:" + dead));
}

TEST_F(HttpDownloadResTest, AnAnswerThatIsNoPictureIsNeitherStoredNorRegistered) {
    // The body is not empty, so unlike the empty answers above it can only be turned down for what
    // it contains.
    env.server.always("/pic/1.png", "<html>not found</html>");
    downloader->AddDownload(picture(1), name(1));
    ASSERT_TRUE(env.stage.waitFor(
        [&] { return downloader->isDownloadi(name(1)) == SDownloadRes::Failed; }, 15));
    // All three places are checked, because a file left on disk or a registered name would be
    // found by later look-ups.
    EXPECT_FALSE(std::filesystem::exists(env.stage.writablePath() + "/" + name(1)));
    EXPECT_FALSE(engine::TextureCache::instance().getTextureForKey(name(1)));
    EXPECT_TRUE(engine::FileUtils::instance().fullPathForFilename(name(1)).empty());
}

TEST_F(HttpDownloadResTest, NamesAndAddressesThatCouldEscapeAreRefused) {
    env.server.always("/pic/1.png", TinyPng());
    // The length 7 keeps the zero byte and what follows it in the string; without it the name
    // would end after "a".
    const std::vector<std::string> names = {
        "", ".", "..", "a\\b.png", std::string("a\0b.png", 7), "../x.png"};
    for (const std::string& bad : names) {
        // The address is one the server would answer, so only the name can be the reason for the
        // refusal.
        downloader->AddDownload(picture(1), bad);
        EXPECT_EQ(downloader->isDownloadi(bad), SDownloadRes::Failed);
    }
    // The other way round: the file names are fine and only the addresses are refused.
    downloader->AddDownload("http://pictures.example/1.png", "remote.png");
    downloader->AddDownload("file:///etc/passwd", "passwd.png");
    EXPECT_EQ(downloader->isDownloadi("remote.png"), SDownloadRes::Failed);
    EXPECT_EQ(downloader->isDownloadi("passwd.png"), SDownloadRes::Failed);
    EXPECT_TRUE(env.stage.logged("(file name refused)"));
    EXPECT_TRUE(env.stage.logged("(address not allowed)"));

    // A refused entry cannot be restarted into a transfer either.
    downloader->RestDownload("..");
    downloader->RestDownload("remote.png");
    env.stage.advance(3);
    // Not one request reached the server, neither from the first attempts nor from the restarts.
    EXPECT_TRUE(env.server.recorded().empty());
}

}  // namespace

// --- archives: in ranges, continued after a cut, started over after bad bytes ----------------

class ArchiveDownloadTest : public HttpDownloadResTest {
  protected:
    // 2.5 ranges of bytes that differ from place to place.
    static std::string archiveBytes() {
        std::string bytes(static_cast<std::size_t>(HttpDownloadRes::kArchiveChunk * 5 / 2), '\0');
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            // Neighbouring bytes differ and the pattern repeats every 251 bytes, so a range stored
            // at the wrong offset changes the content unless the shift is a multiple of 251.
            bytes[i] = static_cast<char>((i * 7919) % 251);
        }
        return bytes;
    }

    // Serves the archive in the ranges asked for (the server cuts them); from the offset
    // `cutAt` on every connection drops, and with `shorter` the archive lacks its last range,
    // as when the book changed on the service.
    void serve() {
        // The handler runs on a thread of the server while the test turns frames, which is why
        // starts is used under the mutex and the two switches are atomic.
        env.server.handle("/book.tar", [this](const httplib::Request& req, httplib::Response& res) {
            long long first = 0;
            // Reads only the start: "bytes=100-199" gives 100. Without a Range header nothing is
            // read and first stays 0.
            std::sscanf(req.get_header_value("Range").c_str(), "bytes=%lld-", &first);
            {
                std::lock_guard<std::mutex> lock(mutex);
                // Noted before the cut is decided, so dropped requests are in the list too.
                starts.push_back(first);
            }
            if (first >= cutAt.load()) {
                // The connection drops before a byte of the range arrives.
                res.set_content_provider(
                    bytes.size(), "application/x-tar",
                    [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
                return;
            }
            // The shortened archive ends at two chunks, so the range starting there begins just
            // past its end.
            const auto length = shorter.load() ? 2 * HttpDownloadRes::kArchiveChunk
                                               : static_cast<long long>(bytes.size());
            res.set_content(bytes.substr(0, static_cast<std::size_t>(length)), "application/x-tar");
        });
    }

    // Returns a copy made under the lock, as the handler may still be adding to the list.
    std::vector<long long> startsSoFar() {
        std::lock_guard<std::mutex> lock(mutex);
        return starts;
    }

    // Both outcomes end the wait, so a failed download is reported by the state check after it and
    // does not use up the full time.
    bool settled() const {
        const int state = downloader->isDownloadi("book.tar");
        return state == SDownloadRes::Done || state == SDownloadRes::Failed;
    }

    // Gives "" when the file does not exist. Used for finished archives and for .part files alike.
    std::string stored(const std::string& name) const {
        std::ifstream in(downloader->getFilePath() + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    const std::string bytes = archiveBytes();
    // About 10^12, far beyond the size of the archive, so by default no connection is cut.
    std::atomic<long long> cutAt{1LL << 40};
    std::atomic<bool> shorter{false};
    std::mutex mutex;
    std::vector<long long> starts;
};

TEST_F(ArchiveDownloadTest, ComesInRangesWithItsProgressAndIsStoredOnlyWhole) {
    serve();
    const auto size = static_cast<long long>(bytes.size());
    downloader->AddArchiveDownload(env.server.url("/book.tar"), "book.tar", size);
    EXPECT_EQ(downloader->downloadPercent("book.tar"), 0);
    ASSERT_TRUE(env.stage.waitFor([&] { return settled(); }, 15));
    EXPECT_EQ(downloader->isDownloadi("book.tar"), SDownloadRes::Done);
    EXPECT_EQ(downloader->downloadPercent("book.tar"), 100);
    const long long chunk = HttpDownloadRes::kArchiveChunk;
    // 2.5 chunks take three requests, the last one for half a chunk.
    EXPECT_EQ(startsSoFar(), (std::vector<long long>{0, chunk, 2 * chunk}));
    // Compared inside EXPECT_TRUE so that a difference does not print both archives in full.
    EXPECT_TRUE(stored("book.tar") == bytes);
    EXPECT_FALSE(std::filesystem::exists(downloader->getFilePath() + "book.tar.part"));
}

TEST_F(ArchiveDownloadTest, ACutDownloadGoesOnFromWhereItStopped) {
    serve();
    const long long chunk = HttpDownloadRes::kArchiveChunk;
    // The first two ranges come through, and each request for the third is dropped.
    cutAt = 2 * chunk;
    downloader->AddArchiveDownload(env.server.url("/book.tar"), "book.tar",
                                   static_cast<long long>(bytes.size()));
    ASSERT_TRUE(env.stage.waitFor([&] { return settled(); }, 15));
    // Three transfers of the third range, then the entry gives up; what arrived is kept,
    // and no file takes the archive's name.
    EXPECT_EQ(downloader->isDownloadi("book.tar"), SDownloadRes::Failed);
    // Two chunks of 2.5 have arrived, which is 80 percent.
    EXPECT_EQ(downloader->downloadPercent("book.tar"), 80);
    EXPECT_TRUE(stored("book.tar.part") == bytes.substr(0, 2 * chunk));
    EXPECT_FALSE(std::filesystem::exists(downloader->getFilePath() + "book.tar"));

    // Tried again in this scene: only the missing range is asked for.
    cutAt = 1LL << 40;
    downloader->RestDownload("book.tar");
    ASSERT_TRUE(env.stage.waitFor([&] { return settled(); }, 15));
    EXPECT_EQ(downloader->isDownloadi("book.tar"), SDownloadRes::Done);
    // The start of the third range stands there four times: three dropped transfers and the one
    // after the restart. The first two ranges are not asked for again.
    EXPECT_EQ(startsSoFar(),
              (std::vector<long long>{0, chunk, 2 * chunk, 2 * chunk, 2 * chunk, 2 * chunk}));
    EXPECT_TRUE(stored("book.tar") == bytes);

    // A new scene finds a part left by the last one (the program closed) and continues it.
    std::filesystem::rename(downloader->getFilePath() + "book.tar",
                            downloader->getFilePath() + "again.tar.part");
    // One chunk is left of 2.5, hence the 40 percent expected as soon as the entry is added and
    // before any transfer.
    std::filesystem::resize_file(downloader->getFilePath() + "again.tar.part",
                                 static_cast<std::uintmax_t>(chunk));
    env.server.handle("/again.tar", [this](const httplib::Request& req, httplib::Response& res) {
        long long first = 0;
        std::sscanf(req.get_header_value("Range").c_str(), "bytes=%lld-", &first);
        std::lock_guard<std::mutex> lock(mutex);
        // Negated to tell these requests from those for book.tar in the same list.
        starts.push_back(-first);
        res.set_content(bytes, "application/x-tar");
    });
    downloader->AddArchiveDownload(env.server.url("/again.tar"), "again.tar",
                                   static_cast<long long>(bytes.size()));
    EXPECT_EQ(downloader->downloadPercent("again.tar"), 40);
    ASSERT_TRUE(env.stage.waitFor(
        [&] { return downloader->isDownloadi("again.tar") >= SDownloadRes::Done; }, 15));
    EXPECT_EQ(startsSoFar().back(), -2 * chunk);
    EXPECT_TRUE(stored("again.tar") == bytes);
}

TEST_F(ArchiveDownloadTest, ARangeTheServiceCannotSendStartsItOver) {
    serve();
    shorter = true;
    downloader->AddArchiveDownload(env.server.url("/book.tar"), "book.tar",
                                   static_cast<long long>(bytes.size()));
    ASSERT_TRUE(env.stage.waitFor([&] { return settled(); }, 15));
    // The last range lies beyond what the service has: nothing that arrived is trusted.
    EXPECT_EQ(downloader->isDownloadi("book.tar"), SDownloadRes::Failed);
    // With the part gone, the restart below has nothing to continue from and has to begin at 0.
    EXPECT_FALSE(std::filesystem::exists(downloader->getFilePath() + "book.tar.part"));
    EXPECT_FALSE(std::filesystem::exists(downloader->getFilePath() + "book.tar"));
    EXPECT_EQ(downloader->downloadPercent("book.tar"), 0);
    shorter = false;
    downloader->RestDownload("book.tar");
    ASSERT_TRUE(env.stage.waitFor([&] { return settled(); }, 15));
    EXPECT_EQ(startsSoFar().back(), 2 * HttpDownloadRes::kArchiveChunk);
    // Three requests up to the failure and three for the full second run. Continuing from the kept
    // ranges would have given fewer.
    EXPECT_EQ(startsSoFar().size(), 6u);
    EXPECT_TRUE(stored("book.tar") == bytes);
}
