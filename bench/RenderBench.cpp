// Per-frame simulation cost of what the renderer draws (particles, trails), without a window.
// The frame rate with a window is measured by bench/render-fps.sh (the 200-enemy fight under Xvfb):
// it prints frames per second, draw calls and triangles per frame, and the frame's parts.

#include "platform/core/Engine.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/graphics/TrailRenderer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using namespace bc;

void BM_ParticlesSimulate(benchmark::State& state) {
    Engine engine;
    const int systems = 20;
    const float rate = static_cast<float>(state.range(0)) / systems;  // one-second lives: rate = live count
    std::vector<ParticleSystem*> all;
    for (int i = 0; i < systems; ++i) {
        ParticleSystem& ps = engine.GetScene().CreateObject("fx").AddComponent<ParticleSystem>();
        ParticleSettings& s = ps.Settings();
        s.looping = true;
        s.shape = ParticleShape::Cone;
        s.rateOverTime = rate;
        s.startLifetime = 1.0f;
        s.gravityModifier = 0.5f;
        s.maxParticles = 100000;
        ps.Play();
        all.push_back(&ps);
    }
    for (int warm = 0; warm < 90; ++warm)
        for (ParticleSystem* ps : all) ps->Simulate(1.0f / 60.0f);
    for (auto _ : state)
        for (ParticleSystem* ps : all) ps->Simulate(1.0f / 60.0f);
    int alive = 0;
    for (ParticleSystem* ps : all) alive += ps->ParticleCount();
    state.counters["alive"] = alive;
}
BENCHMARK(BM_ParticlesSimulate)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

void BM_TrailsRecord(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<TrailRenderer> trails(static_cast<size_t>(n));
    double now = 0.0;
    for (auto _ : state) {
        now += 1.0 / 60.0;
        for (int i = 0; i < n; ++i)
            trails[static_cast<size_t>(i)].Record({std::cos(static_cast<float>(now) * 3.0f + static_cast<float>(i)), 1.0f,
                                                   static_cast<float>(now)},
                                                  now);
    }
}
BENCHMARK(BM_TrailsRecord)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
