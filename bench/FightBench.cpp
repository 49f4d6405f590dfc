// The fight with many enemies around the hero: simulation cost per frame (no drawing), and the
// nearest-enemy lookups that every unit makes every frame.

#include "content/FightScene.h"
#include "content/Scenes.h"
#include "enemies/EnemyBase.h"
#include "enemies/EnemySpawnPoint.h"
#include "enemies/EnemySpawner.h"
#include "hero/PauseManager.h"
#include "hero/Player.h"
#include "hero/PlayerStats.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

namespace {

using namespace bc;

constexpr float Frame = 1.0f / 60.0f;

/// The fight scene with `count` more enemies on a disc around the hero (the same crowding for
/// every count), the hero made immune so that the fight never stops.
struct Fight {
    explicit Fight(int count) {
        PauseManager::IsPaused = false;
        content::RegisterScenes(engine);
        engine.LoadNow(engine.SceneIndexByName("fight"));
        living = content::PopulateFight(count, std::min(1.2f * std::sqrt(float(count)), 32.0f));
        Player& hero = Player::Instance();
        hero.Stats()->Configure({.player = &hero, .isImmuneToDamage = true});
        // Let the agents join the crowd and the fight start before measuring.
        for (int i = 0; i < 60; ++i) engine.Frame(Frame);
    }
    ~Fight() { PauseManager::IsPaused = false; }

    Engine engine;
    int living = 0;
};

void BM_FightFrame(benchmark::State& state) {
    Fight fight(int(state.range(0)));
    double simMs = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        fight.engine.Frame(Frame);
        simMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["enemies"] = double(EnemySpawner::Instance().GetCreatedEnemiesList().size());
    state.counters["sim_ms_per_frame"] = simMs / double(state.iterations());
}
BENCHMARK(BM_FightFrame)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond)->Iterations(300);

/// 1000 bare enemies scattered over a 60 x 60 field (no agents: only the list and the grid),
/// asked by 1000 askers standing among them, with the reaches the game uses.
struct Crowd {
    Crowd() {
        GameObject& holder = engine.GetScene().CreateObject("Points");
        const Template<EnemyBase> bare(Prefab("Bare", [](GameObject& root) { root.AddComponent<EnemyBase>(); }));
        EnemySpawner& spawner = EnemySpawner::Instance();
        spawner.SetMaxEnemyCount(100000);
        std::mt19937 rng(3);
        std::uniform_real_distribution<float> coord(-30.0f, 30.0f);
        for (int i = 0; i < 1000; ++i) {
            GameObject& go = engine.GetScene().CreateObject("Point", &holder.GetTransform());
            go.GetTransform().SetPosition({coord(rng), 0.0f, coord(rng)});
            auto& point = go.AddComponent<EnemySpawnPoint>();
            point.Configure({.triggerDelay = 1.0f, .spawnPresetForPoint = {EnemySpawnPrice(bare, 1)}});
            spawner.SetNewSpawnSettings({&point});
            point.TriggerAction.Invoke(point, 1);
        }
        for (int i = 0; i < 1000; ++i) askers.push_back({coord(rng), 0.0f, coord(rng)});
    }
    Engine engine;
    std::vector<Vector3> askers;
};

constexpr float Reaches[] = {3.0f, 4.0f, 10.0f, 12.0f};

void BM_NearestEnemyQueries(benchmark::State& state) {
    Crowd crowd;
    EnemySpawner& spawner = EnemySpawner::Instance();
    size_t found = 0;
    for (auto _ : state) {
        // One frame: the enemies moved, so the first query rebuilds the grid.
        spawner.MarkPositionsChanged();
        for (size_t i = 0; i < crowd.askers.size(); ++i)
            found += spawner.FindNearestEnemy(crowd.askers[i], Reaches[i % 4]) != nullptr;
    }
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_NearestEnemyQueries)->Unit(benchmark::kMicrosecond);

/// The same queries against a grid already built this frame (the lookup cost alone).
void BM_NearestEnemyQueriesBuilt(benchmark::State& state) {
    Crowd crowd;
    EnemySpawner& spawner = EnemySpawner::Instance();
    size_t found = 0;
    for (auto _ : state)
        for (size_t i = 0; i < crowd.askers.size(); ++i)
            found += spawner.FindNearestEnemy(crowd.askers[i], Reaches[i % 4]) != nullptr;
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_NearestEnemyQueriesBuilt)->Unit(benchmark::kMicrosecond);

void BM_NearestEnemyQueriesLinear(benchmark::State& state) {
    Crowd crowd;
    EnemySpawner& spawner = EnemySpawner::Instance();
    size_t found = 0;
    for (auto _ : state)
        for (size_t i = 0; i < crowd.askers.size(); ++i)
            found += spawner.FindNearestEnemyLinear(crowd.askers[i], Reaches[i % 4]) != nullptr;
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_NearestEnemyQueriesLinear)->Unit(benchmark::kMicrosecond);

}  // namespace
