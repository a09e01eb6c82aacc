/*
 * Measures a batch of downloads from start to finish by stepping frames by hand. The answers are
 * scripted first, then the downloader joins a running scene and its queue is filled; from there
 * the stage's frames carry the work on until the queue is settled or the time runs out. The
 * counters are gathered around those frames.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/core/Scene.h"
#include "engine/testing/Stage.h"
#include "net/HttpDownloadRes.h"
#include "net/ServiceEndpoints.h"
#include "tests/net/TinyPng.h"
#include "tests/support/ScriptedServer.h"

namespace {

// 200 pictures from a loopback server that takes 20 ms per answer. Reports the most
// transfers the server saw at once (five slots: never more than 5) and the main thread's
// time per frame: scheduler ticks, answer handling, writing and registering pictures.
void BM_DownloadTwoHundredPictures(benchmark::State& state) {
    constexpr int kPictures = 200;
    for (auto _ : state) {
        // Declared before the stage and the downloader, so it is destroyed after them and outlives
        // their use of it.
        ScriptedServer server;
        engine::testing::Stage stage;
        for (int n = 0; n < kPictures; ++n) {
            const std::string path = "/pic/" + std::to_string(n) + ".png";
            server.always(path, TinyPng());
            // In seconds. With five slots, 200 answers take at least 200 / 5 x 0.02 = 0.8 s.
            server.delay(path, 0.02);
        }
        auto scene = engine::Scene::create();
        auto downloader = engine::makeNode<HttpDownloadRes>();
        downloader->CreateHttpDownload();
        scene->addChild(downloader);
        stage.run(scene);
        for (int n = 0; n < kPictures; ++n) {
            downloader->AddDownload(server.base() + "/pic/" + std::to_string(n) + ".png",
                                    std::to_string(n) + ".png");
        }

        using Clock = std::chrono::steady_clock;
        double totalMs = 0;
        double maxMs = 0;
        long frames = 0;
        int maxSlots = 0;
        // An empty queue would count as finished at once, so the downloads are added before this
        // is first asked.
        auto finished = [&] {
            const auto& queue = downloader->downloadQueue();
            return std::all_of(queue.begin(), queue.end(),
                               [](const SDownloadRes& e) { return e.state >= 2; });
        };
        const auto deadline = Clock::now() + std::chrono::seconds(120);
        while (!finished() && Clock::now() < deadline) {
            const auto start = Clock::now();
            stage.frame();
            const double ms =
                std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            totalMs += ms;
            maxMs = std::max(maxMs, ms);
            ++frames;
            maxSlots = std::max(maxSlots, downloader->transfersInFlight());
            // Gives the transfers time between frames; it lies outside the frame figures but
            // inside the benchmark's own time.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        state.counters["frames"] = static_cast<double>(frames);
        state.counters["frame_ms_mean"] = frames ? totalMs / static_cast<double>(frames) : 0;
        state.counters["frame_ms_max"] = maxMs;
        state.counters["slots_in_flight_max"] = maxSlots;
        // 0 means that the 120 seconds ran out first.
        state.counters["done"] = finished() ? 1 : 0;
    }
}
BENCHMARK(BM_DownloadTwoHundredPictures)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
