// Cost of the damage numbers when a crowd fights: 200 hits every frame, with the numbers on and off.

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "ui/DamageNumbers.h"

#include <benchmark/benchmark.h>

namespace {

using namespace bc;

void BM_FrameWith200HitsPerFrame(benchmark::State& state) {
    Engine engine;
    DamageNumbers& numbers = engine.GetScene().CreateObject("DamageNumbers").AddComponent<DamageNumbers>();
    DamageNumbers::SetEnabled(state.range(0) != 0);
    float x = 0.0f;
    for (auto _ : state) {
        for (int i = 0; i < 200; ++i) numbers.Spawn({x += 0.01f, 1.0f, 0.0f}, 12.0f);
        engine.Frame(1.0f / 60.0f);
    }
    DamageNumbers::SetEnabled(true);
    state.counters["live"] = numbers.LiveCount();
}
BENCHMARK(BM_FrameWith200HitsPerFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
