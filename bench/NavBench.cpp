// Crowds chasing moving targets over a 200 x 200 arena with obstacles: the cost of one frame
// (nav post-update included) with every agent given its destination every frame.

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/nav/NavWorld.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace bc;

constexpr float kHalf = 100.0f;
constexpr int kTargets = 12;

void BuildArena(Scene& s, std::mt19937& rng) {
    GameObject& ground = s.CreateObject("Ground");
    ground.GetTransform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<NavMeshSource>(NavMeshSourceKind::WalkableGround, Vector3{}, Vector3{2 * kHalf, 1, 2 * kHalf});
    std::uniform_real_distribution<float> pos(-kHalf + 5, kHalf - 5);
    std::uniform_real_distribution<float> size(1.0f, 6.0f);
    std::uniform_real_distribution<float> yaw(0.0f, 90.0f);
    for (int i = 0; i < 160; ++i) {
        GameObject& rock = s.CreateObject("Rock");
        rock.GetTransform().SetPosition({pos(rng), 1.0f, pos(rng)});
        rock.GetTransform().SetEulerAngles({0, yaw(rng), 0});
        rock.AddComponent<NavMeshSource>(NavMeshSourceKind::Obstacle, Vector3{}, Vector3{size(rng), 2, size(rng)});
    }
}

Vector3 TargetAt(int i, float t) {
    // Targets run slow circles spread over the arena, like a hero and his minions moving about.
    const float a = 0.3f * t + static_cast<float>(i);
    const Vector3 centre{-60.0f + 40.0f * static_cast<float>(i % 4), 0, -50.0f + 50.0f * static_cast<float>(i / 4)};
    return centre + Vector3{12.0f * std::cos(a), 0, 12.0f * std::sin(a)};
}

/// An arena with `n` agents scattered over it, each chasing one of the moving targets.
struct Chase {
    Engine engine;
    std::vector<NavMeshAgent*> agents;
    float t = 0.0f;

    explicit Chase(int n) {
        std::mt19937 rng(7);
        engine.RegisterScene(1, "bench", [&](Scene& s) {
            BuildArena(s, rng);
            std::uniform_real_distribution<float> pos(-kHalf + 2, kHalf - 2);
            for (int i = 0; i < n; ++i) {
                GameObject& go = s.CreateObject("Agent");
                go.GetTransform().SetPosition({pos(rng), 0, pos(rng)});
                NavMeshAgent& a = go.AddComponent<NavMeshAgent>();
                a.SetSpeed(4.0f);
                a.SetStoppingDistance(1.5f);
                agents.push_back(&a);
            }
        });
        engine.LoadNow(1);
    }

    void Frame() {
        Vector3 targets[kTargets];
        for (int i = 0; i < kTargets; ++i) targets[i] = TargetAt(i, t);
        for (size_t i = 0; i < agents.size(); ++i) agents[i]->SetDestination(targets[i % kTargets]);
        engine.Frame(1.0f / 60.0f);
        t += 1.0f / 60.0f;
    }
};

void BM_CrowdChasingMovingTargets(benchmark::State& state) {
    Chase chase(static_cast<int>(state.range(0)));
    // The first plans of every agent are a one-off burst (see below); measure the chase after it.
    for (int i = 0; i < 120; ++i) chase.Frame();
    for (auto _ : state) chase.Frame();
    // Sanity of the run: agents with a path, and how close they keep to their targets.
    int withPath = 0;
    double near = 0;
    for (size_t i = 0; i < chase.agents.size(); ++i) {
        withPath += chase.agents[i]->HasPath() ? 1 : 0;
        const Vector3 target = TargetAt(static_cast<int>(i % kTargets), chase.t);
        near += Vector3::Distance(chase.agents[i]->GetTransform().Position(), target) < 10.0f ? 1 : 0;
    }
    state.counters["agents"] = static_cast<double>(chase.engine.GetService<NavWorld>().CrowdAgentCount());
    state.counters["with_path"] = withPath;
    state.counters["within_10"] = near;
}
BENCHMARK(BM_CrowdChasingMovingTargets)->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The first second after the scene loads, when every agent asks for its first long path at once.
void BM_CrowdFirstSecond(benchmark::State& state) {
    double worst = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto chase = std::make_unique<Chase>(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        for (int i = 0; i < 60; ++i) {
            const auto start = std::chrono::steady_clock::now();
            chase->Frame();
            worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        state.PauseTiming();
        chase.reset();
        state.ResumeTiming();
    }
    state.counters["worst_frame_ms"] = worst;
}
BENCHMARK(BM_CrowdFirstSecond)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BuildArenaNavMesh(benchmark::State& state) {
    Engine engine;
    std::mt19937 rng(7);
    engine.RegisterScene(1, "bench", [&](Scene& s) { BuildArena(s, rng); });
    engine.LoadNow(1);
    NavWorld& nav = engine.GetService<NavWorld>();
    for (auto _ : state) nav.BuildAll();
    state.counters["tiles"] = nav.TileCount();
}
BENCHMARK(BM_BuildArenaNavMesh)->Unit(benchmark::kMillisecond);

}  // namespace
