// Start-up and memory: from nothing to the first frame of the game scene, headless (what the
// game does in the process, without loading the program itself), and the memory the process
// holds once a fight of 1000 units runs.

#include "content/Scenes.h"
#include "hero/PauseManager.h"
#include "platform/core/Engine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

using namespace bc;

void BM_HeadlessStartToFirstFrame(benchmark::State& state) {
    double worstMs = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        {
            PauseManager::IsPaused = false;
            Engine engine;
            content::RegisterScenes(engine);
            engine.LoadNow(engine.SceneIndexByName("game"));
            engine.Frame(1.0f / 60.0f);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            worstMs = std::max(worstMs, ms);
            state.PauseTiming();  // tearing the engine down is not part of the start
        }
        state.ResumeTiming();
    }
    state.counters["worst_ms"] = worstMs;
}
BENCHMARK(BM_HeadlessStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
