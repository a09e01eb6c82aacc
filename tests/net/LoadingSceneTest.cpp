/*
 * Runs the loading scene on a headless stage against a scripted loopback server and checks what it
 * leaves behind: the share texts, the advert data and the scene that follows. The fixture hands
 * the scene its share texts and a home scene factory; a test scripts the answers before start()
 * puts the layer on stage, then runs frames until a step is done or the scene has moved on. The
 * SQL and advertising data are global, so they are released after each scene test, once pending
 * requests have ended. The last test checks the advert's period and readiness rules without the
 * scene.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "NetTestEnvironment.h"
#include "data/SQLData.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/io/HttpClient.h"
#include "engine/io/Settings.h"
#include "net/AdvertisingData.h"
#include "net/LoadingScene.h"
#include "net/ShareTexts.h"
#include "tests/net/TinyPng.h"

namespace {

// A loopback port that takes connections and never answers them, until closed.
class SilentPort {
  public:
    // The address leaves the port at 0, so the system picks a free one and getsockname reads it
    // back. Listening is enough for clients to connect; as nothing here accepts or writes, they
    // then wait for an answer.
    SilentPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd_, 16);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~SilentPort() { close(); }
    // Setting fd_ to -1 makes a second call do nothing, so a test can close the port early and the
    // destructor will not close a descriptor number that has been given out again.
    void close() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    int port() const { return port_; }

  private:
    int fd_ = -1;
    int port_ = 0;
};

class LoadingSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        LoadingScene::SetShareTexts(&texts);
        // The name "home" is how the tests recognise that the scene has moved on to its successor.
        LoadingScene::SetHomeSceneFactory([] {
            auto scene = engine::Scene::create();
            scene->setName("home");
            return scene;
        });
        // Selects the elements whose "app" contains this key: "x3-8y" and "3-8" match in the list
        // below, "1-1" does not.
        GetSQLData()->bookKey = "3-8";
    }
    void TearDown() override {
        // Handlers of requests still under way may use the share texts and the global data, so the
        // wait comes before both are taken away.
        engine::HttpClient::instance().waitForPending(5);
        LoadingScene::SetShareTexts(nullptr);
        LoadingScene::SetHomeSceneFactory(nullptr);
        ReleaseGetAdvertisingData();
        ReleaseGetSQLData();
    }

    // Scripts all four lists; the advert answer alone differs between tests. The first list also
    // holds an element for another book and a bare 5, which must be passed over without losing the
    // elements before it.
    void serveLists(const std::string& advert) {
        env.server.always("/ovra/advertising/getinformation.html", advert);
        env.server.always("/ovra/wx/getinformation.html",
                          R"([{"app":"1-1","title":"other"},)"
                          R"({"app":"x3-8y","title":"T1","content":"C1","image":"i.png",)"
                          R"("DownloadUrl":"https://d.example/app"},)"
                          R"({"app":"3-8","title":"T2"}, 5])");
        // The second element has a title and no content, so the title ends as "G2" while the text
        // stays "g1".
        env.server.always("/ovra/game/getinformation.html",
                          R"([{"title":"G1","content":"g1"},{"title":"G2"}])");
        env.server.always("/ovra/cj/getinformation.html", R"([{"content":"e1"}])");
    }

    // Returns null when the layer is not on stage, so callers assert on the result before using
    // it. Device class 1 is the tablet.
    LoadingScene* start(int deviceClass = 1) {
        env.stage.run(LoadingScene::createScene());
        auto* layer = dynamic_cast<LoadingScene*>(env.stage.find("LoadingScene"));
        if (layer) {
            layer->SetData(deviceClass, 2048, 1536);
            // Kept alive here, so the test can read it after the scene has moved on.
            keep = std::static_pointer_cast<LoadingScene>(layer->shared_from_this());
        }
        return layer;
    }

    bool onLoadingScene() const { return env.stage.find("LoadingScene") != nullptr; }

    // Frames until the layer has counted that many seconds.
    void untilTicks(LoadingScene* layer, int ticks) {
        // The limit on frames keeps a layer that stops counting from hanging the test. Nothing is
        // reported here, so the caller's next checks have to notice it.
        for (int i = 0; i < 4000 && layer->ticks() < ticks; ++i) {
            env.stage.frame();
        }
    }
    // Frames until the scene has moved on; the seconds counted when it did, -1 if never.
    int ticksWhenLeaving(LoadingScene* layer) {
        for (int i = 0; i < 4000; ++i) {
            // Looks before running a frame, so a scene that has already gone costs no further
            // frame. The layer can still be asked for its count because keep holds it.
            if (!onLoadingScene()) {
                return layer->ticks();
            }
            env.stage.frame();
        }
        return -1;
    }

    // Declared first and so destroyed last: keep lets go of the layer while the stage and the
    // server still exist.
    NetTestEnvironment env;
    ShareTexts texts;
    std::shared_ptr<LoadingScene> keep;
};

TEST_F(LoadingSceneTest, QuickAnswersLeaveAfterFiveSecondsWithTheListsApplied) {
    serveLists("[]");
    LoadingScene* layer = start();
    ASSERT_TRUE(layer);
    EXPECT_TRUE(env.stage.find("veltaro.png"));
    EXPECT_TRUE(env.stage.find("loadingScene"));
    ASSERT_TRUE(env.stage.waitFor([&] {
        return layer->isDone(LoadingScene::ResultShare) && layer->isDone(LoadingScene::GameShare) &&
               layer->isDone(LoadingScene::ExamShare) && layer->isDone(LoadingScene::Advert) &&
               layer->isDone(LoadingScene::LocalSetup);
    }));
    EXPECT_EQ(GetSQLData()->deviceClass, 1);
    EXPECT_EQ(GetSQLData()->resourceWidth, 2048);
    EXPECT_EQ(GetSQLData()->resourceHeight, 1536);

    // Only the elements for this book; a later one overwrites what it has.
    EXPECT_EQ(texts.plainTitle, "T2");
    EXPECT_EQ(texts.plainText, "C1");
    EXPECT_EQ(texts.plainPicture, "i.png");
    EXPECT_EQ(texts.plainLink, "https://d.example/app");
    EXPECT_EQ(texts.gameTitle, "G2");
    EXPECT_EQ(texts.gameText, "g1");
    EXPECT_EQ(texts.examText, "e1");

    // Quick answers: the fifth second, or the first one after everything was done.
    const int doneAt = layer->ticks();
    const int left = ticksWhenLeaving(layer);
    // If everything was done at second 2, both bounds are 5 and it must leave at exactly five. If
    // it was done at second 7, leaving at 7 or 8 is accepted.
    EXPECT_GE(left, std::max(5, doneAt));
    EXPECT_LE(left, std::max(5, doneAt + 1));
    EXPECT_EQ(env.stage.runningScene()->getName(), "home");
}

// The advert list is fetched at every start: a hostile answer nested deep enough to exhaust
// the stack of a recursive parser is a malformed list, not a crash at every start.
TEST_F(LoadingSceneTest, DeeplyNestedListsAreMalformedAndTheSceneMovesOn) {
    // Brackets that are opened and never closed: each one is valid JSON so far, so a parser goes
    // deeper with every character until it stops itself or the text ends.
    const std::string deep(200000, '[');
    serveLists(deep);
    for (const char* path : {"/ovra/wx/getinformation.html", "/ovra/game/getinformation.html",
                             "/ovra/cj/getinformation.html"}) {
        // Set after serveLists() to take the place of its share lists. A second brace where a key
        // is due makes these malformed near the start, unlike the advert answer.
        env.server.always(path, std::string(100000, '{') + std::string(100000, '['));
    }
    LoadingScene* layer = start();
    ASSERT_TRUE(layer);
    ASSERT_TRUE(env.stage.waitFor([&] { return layer->isDone(LoadingScene::Advert); }, 15));
    // A malformed list still counts as done, which lets the scene leave early; ready staying false
    // shows that no advert was taken from it.
    EXPECT_FALSE(GetAdvertisingData()->ready);
    EXPECT_EQ(texts.plainTitle, "");
    // A scene that does not leave gives -1, which fails here too.
    EXPECT_GE(ticksWhenLeaving(layer), 5);
    EXPECT_EQ(env.stage.runningScene()->getName(), "home");
}

TEST_F(LoadingSceneTest, WithoutAnyAnswerItLeavesAfterThirtySeconds) {
    SilentPort silent;
    // Must come before start(), so that the scene's requests go to the silent port and not to the
    // scripted server. The destructor of env puts the defaults back.
    SetServiceEndpoints(
        ServiceEndpoints::withBase("http://127.0.0.1:" + std::to_string(silent.port())));
    LoadingScene* layer = start();
    ASSERT_TRUE(layer);
    untilTicks(layer, 29);
    // One frame beyond the 29th second gives a scene that leaves too early the chance to show it.
    env.stage.frame();
    EXPECT_TRUE(onLoadingScene());
    EXPECT_FALSE(layer->isDone(LoadingScene::Advert));
    untilTicks(layer, 30);
    env.stage.frame();
    EXPECT_EQ(env.stage.runningScene()->getName(), "home");
    // The unanswered requests fail once the port closes, and their handlers still run safely.
    silent.close();
    EXPECT_TRUE(
        env.stage.waitFor([] { return engine::HttpClient::instance().pendingCount() == 0; }, 15));
}

TEST_F(LoadingSceneTest, AnAdvertInItsPeriodIsDownloadedAndReady) {
    // The period covers today. The space in "big ad.png" is dropped, so the server is asked for
    // /ads/bigad.png, as scripted below, and the picture is kept under that name. The offsets
    // arrive as strings and are read as numbers.
    serveLists(R"([{"begintime":"2000-01-01","endtime":"2999-12-31","ggid":"ad7",)"
               R"("download":"https://shop.example/app","padimage":")" +
               env.server.base() + R"(/ads/big ad.png","padbt":")" + env.server.base() +
               R"(/ads/bt.png","phoneimage":"phone.png","padx":"0.5","pady":"1.25"}])");
    env.server.always("/ads/bigad.png", TinyPng());
    env.server.always("/ads/bt.png", TinyPng());
    LoadingScene* layer = start();
    ASSERT_TRUE(layer);
    // The advert is done once its pictures are in, so the waiting list and ready can be checked
    // below with no further wait.
    ASSERT_TRUE(env.stage.waitFor([&] { return layer->isDone(LoadingScene::Advert); }, 15));
    AdvertisingData* advert = GetAdvertisingData();
    EXPECT_EQ(advert->padImage, "bigad.png");
    EXPECT_EQ(advert->padButtonImage, "bt.png");
    EXPECT_EQ(advert->phoneImage, "");  // a tablet reads the tablet pictures only
    EXPECT_EQ(advert->advertId, "ad7");
    EXPECT_EQ(advert->link, "https://shop.example/app");
    EXPECT_FLOAT_EQ(advert->padX, 0.5f);
    EXPECT_FLOAT_EQ(advert->padY, 1.25f);
    EXPECT_TRUE(advert->ready);
    EXPECT_FALSE(advert->notToBeSeen);
    EXPECT_TRUE(layer->isDownload("bigad.png"));
    EXPECT_TRUE(layer->waitingList().empty());
}

TEST_F(LoadingSceneTest, AnAdvertOutOfItsPeriodFetchesNothing) {
    serveLists(R"([{"begintime":"2000-01-01","endtime":"2000-01-02","ggid":"old",)"
               R"("download":"https://shop.example/app","padimage":")" +
               env.server.base() + R"(/ads/old.png","padbt":")" + env.server.base() +
               R"(/ads/oldbt.png"}])");
    LoadingScene* layer = start();
    ASSERT_TRUE(layer);
    ASSERT_TRUE(env.stage.waitFor([&] { return layer->isDone(LoadingScene::Advert); }));
    // A missing request proves something only after it had time to be sent, hence the extra
    // seconds before counting.
    env.stage.advance(3);
    EXPECT_EQ(env.server.count("/ads/old.png"), 0);
    EXPECT_EQ(env.server.count("/ads/oldbt.png"), 0);
    EXPECT_FALSE(GetAdvertisingData()->ready);
    EXPECT_EQ(GetAdvertisingData()->advertId, "");
}

TEST_F(LoadingSceneTest, AnAdvertWithAnUnsafeLinkIsNotShown) {
    // The period is in force and both picture fields are filled, so the test turns on the link: it
    // is dropped, and the advert does not become ready.
    serveLists(R"([{"begintime":"2000-01-01","endtime":"2999-12-31","ggid":"ad8",)"
               R"("download":"javascript:void","padimage":"a","padbt":"b"}])");
    LoadingScene* layer = start();
    ASSERT_TRUE(layer);
    ASSERT_TRUE(env.stage.waitFor([&] { return layer->isDone(LoadingScene::Advert); }));
    EXPECT_EQ(GetAdvertisingData()->link, "");
    EXPECT_FALSE(GetAdvertisingData()->ready);
}

TEST_F(LoadingSceneTest, ParsingImageNameQueuesOnlyPictures) {
    // An empty advert list keeps the scene from queueing pictures of its own, which would upset
    // the counts below.
    serveLists("[]");
    LoadingScene* layer = start();
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->ParsingImageName("https://x.example/ad.gif"), "https://x.example/ad.gif");
    EXPECT_TRUE(layer->downloadQueue().empty());
    // A picture address loses its spaces and is queued in full, while the part after the last
    // slash is returned and waited for: "a b/c d.jpg" becomes "ab/cd.jpg" and then "cd.jpg". The
    // .gif above comes back unchanged and is not queued.
    EXPECT_EQ(layer->ParsingImageName("https://x.example/a b/c d.jpg"), "cd.jpg");
    ASSERT_EQ(layer->downloadQueue().size(), 1u);
    EXPECT_EQ(layer->downloadQueue()[0].address, "https://x.example/ab/cd.jpg");
    EXPECT_EQ(layer->waitingList(), std::vector<std::string>{"cd.jpg"});
}

TEST(AdvertisingDataTest, PeriodAndNoSeeChoice) {
    engine::testing::Stage stage;
    AdvertisingData advert;
    const std::string today = AdvertisingData::getcurrTime();
    ASSERT_EQ(today.size(), 8u);
    // Turns a day such as 20240506 into 2024-05-06, the form the lists use.
    const std::string dashed =
        today.substr(0, 4) + "-" + today.substr(4, 2) + "-" + today.substr(6);
    // Both ends included: the same day, written with dashes, is in its period all day.
    EXPECT_TRUE(advert.CheckTime(dashed, dashed));
    EXPECT_EQ(advert.beginTime, dashed);
    EXPECT_TRUE(advert.CheckTime("2000-01-01 00:00:00", dashed + " 23:59"));
    EXPECT_FALSE(advert.CheckTime("2000-01-01", "2000-12-31"));
    // CheckTime also keeps its result in inPeriod, so the advert has to be put back in its period
    // before InitData is tried.
    EXPECT_FALSE(advert.inPeriod);
    EXPECT_FALSE(advert.CheckTime("2999-01-01", "2999-12-31"));
    EXPECT_EQ(AdvertisingData::ParsingTime("2024-05-06"), "20240506");

    // Incomplete for the device class: nothing happens.
    advert.CheckTime(dashed, dashed);
    advert.advertId = "ad1";
    advert.link = "https://x.example";
    advert.padImage = "p.png";
    advert.InitData(1);
    EXPECT_FALSE(advert.ready);
    advert.padButtonImage = "b.png";
    // Class 0 is not satisfied by the tablet pictures, so the same data is incomplete for it and
    // complete for class 1.
    advert.InitData(0);
    EXPECT_FALSE(advert.ready);
    advert.InitData(1);
    EXPECT_TRUE(advert.ready);

    advert.SetNoSee(true);
    // The choice is stored under the advert's id followed by "NoSee", so it holds for that advert
    // and outlives the object: the second one below finds it through the same id.
    EXPECT_TRUE(engine::Settings::instance().getBool("ad1NoSee", false));
    AdvertisingData again;
    again.advertId = "ad1";
    again.beginTime = again.endTime = dashed;
    again.link = "https://x.example";
    again.padImage = again.padButtonImage = "p.png";
    again.InitData(1);
    EXPECT_TRUE(again.notToBeSeen);
}

}  // namespace
