// The hero's army against a horde: simulation cost per frame with as many minions as enemies
// around the hero, and the nearest-minion lookups every enemy makes every frame.

#include "content/FightScene.h"
#include "content/MinionPrefabs.h"
#include "content/Scenes.h"
#include "enemies/EnemyBase.h"
#include "enemies/EnemySpawner.h"
#include "hero/PauseManager.h"
#include "hero/Player.h"
#include "hero/PlayerStats.h"
#include "necromancy/PlayerSummonedManager.h"
#include "necromancy/SummonedBase.h"
#include "platform/core/Engine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

namespace {

using namespace bc;

constexpr float Frame = 1.0f / 60.0f;
// Nobody dies while measuring: the fight goes on at the same size for every frame.
constexpr float Undying = 1.0e9f;

/// The fight scene with `units` / 2 enemies and as many minions on discs around the hero, the
/// hero immune and every unit given health enough to last.
struct ArmyFight {
    explicit ArmyFight(int units) {
        PauseManager::IsPaused = false;
        content::RegisterScenes(engine);
        engine.LoadNow(engine.SceneIndexByName("fight"));
        const int half = units / 2;
        const float radius = std::min(1.2f * std::sqrt(float(half)), 32.0f);
        content::PopulateFight(half, radius);
        for (const Ref<EnemyBase>& e : EnemySpawner::Instance().GetCreatedEnemiesList())
            if (EnemyBase* enemy = e.Get()) enemy->SetCurrentHp(Undying);
        Player& hero = Player::Instance();
        hero.Stats()->Configure(&hero, nullptr, 250.0f, true);
        PlayerSummonedManager& roster = *hero.PlayerSummonedManager();
        const Template<SummonedBase> kinds[] = {content::GruntMinionPrefab(), content::SpearmanMinionPrefab(),
                                                content::BruteMinionPrefab(), content::GruntMinionPrefab()};
        for (int i = 0; i < half; ++i) {
            // The same sunflower disc as the enemies', turned half a step: the two sides mingle.
            const float t = (float(i) + 0.5f) / float(half);
            const float a = float(i) * 2.3999632f + 1.2f;
            const float r = radius * std::sqrt(t);
            SummonedBase& minion =
                Instantiate(kinds[i % 4], Vector3{std::cos(a) * r, 0.0f, std::sin(a) * r}, Quaternion::Identity());
            minion.SetMaxHp(Undying);
            minion.SetCurrentHp(Undying);
            roster.AddSummoned(minion);
        }
        // Past the minions' first second, the agents in the crowd and the fight on.
        for (int i = 0; i < 90; ++i) engine.Frame(Frame);
    }
    ~ArmyFight() { PauseManager::IsPaused = false; }

    Engine engine;
};

void BM_ArmyFrame(benchmark::State& state) {
    ArmyFight fight(int(state.range(0)));
    double simMs = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        fight.engine.Frame(Frame);
        simMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    const PlayerSummonedManager& roster = *Player::Instance().PlayerSummonedManager();
    state.counters["enemies"] = double(EnemySpawner::Instance().GetCreatedEnemiesList().size());
    state.counters["minions"] = double(roster.LivingCount());
    state.counters["sim_ms_per_frame"] = simMs / double(state.iterations());
}
BENCHMARK(BM_ArmyFrame)->Arg(100)->Arg(200)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(300);

/// 500 bare minions on the roster scattered over a 60 x 60 field, asked by 500 enemies standing
/// among them with the reaches the enemies use (attack and notice ranges).
struct Roster {
    Roster() {
        GameObject& hero = engine.GetScene().CreateObject("Hero");
        Player& player = hero.AddComponent<Player>();
        roster = &hero.AddComponent<PlayerSummonedManager>();
        player.SetPlayerSummonedManager(roster);
        const Template<SummonedBase> bare(Prefab("Bare", [](GameObject& root) { root.AddComponent<SummonedBase>(); }));
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> coord(-30.0f, 30.0f);
        for (int i = 0; i < 500; ++i)
            roster->AddSummoned(Instantiate(bare, Vector3{coord(rng), 0.0f, coord(rng)}, Quaternion::Identity()));
        for (int i = 0; i < 500; ++i) askers.push_back({coord(rng), 0.0f, coord(rng)});
    }
    Engine engine;
    PlayerSummonedManager* roster = nullptr;
    std::vector<Vector3> askers;
};

constexpr float Reaches[] = {2.0f, 2.8f, 10.0f, 10.0f};

/// One frame's queries: the minions moved, so the first query rebuilds the grid.
void BM_NearestSummonQueries(benchmark::State& state) {
    Roster r;
    size_t found = 0;
    for (auto _ : state) {
        r.roster->MarkPositionsChanged();
        for (size_t i = 0; i < r.askers.size(); ++i) found += r.roster->FindNearestSummon(r.askers[i], Reaches[i % 4]) != nullptr;
    }
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_NearestSummonQueries)->Unit(benchmark::kMicrosecond);

/// The same queries as the plain walk of the roster.
void BM_NearestSummonQueriesLinear(benchmark::State& state) {
    Roster r;
    size_t found = 0;
    for (auto _ : state)
        for (size_t i = 0; i < r.askers.size(); ++i)
            found += r.roster->FindNearestSummonLinear(r.askers[i], Reaches[i % 4]) != nullptr;
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_NearestSummonQueriesLinear)->Unit(benchmark::kMicrosecond);

}  // namespace
