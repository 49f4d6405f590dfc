// Cost of the frame phases that scale with the number of running routines and tweens.

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/tween/Tween.h"

#include <benchmark/benchmark.h>

namespace {

using namespace bc;

// Times whole engine frames with many routines or tweens running, to get the cost of one step of
// one of them. Each benchmark fills a fresh engine before its timed loop, which then calls only
// Frame. The empty component just gives the routines an owner.
class Ticker : public Component {};

// Never returns, so all n routines last the whole run; without the co_await the loop would never
// hand control back.
Routine EveryFrame(int* counter) {
    for (;;) {
        ++*counter;
        co_await WaitFrame{};
    }
}

void BM_FrameWithRoutines(benchmark::State& state) {
    Engine engine;
    GameObject& go = engine.GetScene().CreateObject("host");
    Ticker& host = go.AddComponent<Ticker>();
    int counter = 0;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) host.StartRoutine(EveryFrame(&counter));
    for (auto _ : state) engine.Frame(1.0f / 60.0f);
    // Steps over elapsed time, inverted to seconds per step: 100 frames of 10000 routines in 0.02
    // s give 20 ns.
    state.counters["ns_per_routine_step"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithTweens(benchmark::State& state) {
    Engine engine;
    const int n = static_cast<int>(state.range(0));
    std::vector<Transform*> targets;
    for (int i = 0; i < n; ++i) {
        Transform& t = engine.GetScene().CreateObject("t").GetTransform();
        // Long enough never to finish during the run.
        tween::Move(t, Vector3{float(i), 1.0f, 0.0f}, 1e6f);
    }
    for (auto _ : state) engine.Frame(1.0f / 60.0f);
    // The frame's fixed cost is shared among the n tweens too, so a small n would inflate this
    // figure.
    state.counters["ns_per_tween_step"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
