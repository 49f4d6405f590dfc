// The hero's army against a horde: simulation cost per frame with as many minions as enemies
// around the hero, and the nearest-minion lookups every enemy makes every frame.

#include "content/FightScene.h"
#include "content/MinionPrefabs.h"
#include "content/SceneKit.h"
#include "content/Scenes.h"
#include "enemies/EnemyBase.h"
#include "enemies/EnemySpawner.h"
#include "hero/PauseManager.h"
#include "hero/Player.h"
#include "hero/PlayerStats.h"
#include "necromancy/PlayerSummonedManager.h"
#include "necromancy/SummonedBase.h"
#include "platform/core/Engine.h"
#include "platform/nav/NavWorld.h"
#include "platform/physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace bc;

constexpr float Frame = 1.0f / 60.0f;
// Nobody dies while measuring: the fight goes on at the same size for every frame.
constexpr float Undying = 1.0e9f;

/// How the engine runs the fight: as the game does, or with the crowd and physics used the
/// plain way (a new plan whenever a destination moves, the crowd sample's neighbour query of
/// twelve radii for every agent, standing or not, every agent in every crowd step, and every
/// body in Bullet's world however little it has to meet).
enum class Mode { Game, Plain };

/// The fight scene with `units` / 2 enemies and as many minions on discs around the hero, the
/// hero immune and every unit given health enough to last. The discs grow with the count (the
/// same crowding for every count), the ground with them where the arena is too small.
struct ArmyFight {
    explicit ArmyFight(int units, Mode mode = Mode::Game) {
        PauseManager::IsPaused = false;
        content::RegisterScenes(engine);
        engine.LoadNow(engine.SceneIndexByName("fight"));
        const int half = units / 2;
        const float radius = 1.2f * std::sqrt(float(half));
        NavWorld& nav = engine.GetService<NavWorld>();
        NavMeshSettings settings = nav.Settings();
        if (mode == Mode::Plain) {
            settings.ReplanMinDistance = 0.0f;
            settings.ReplanFraction = 0.0f;
            settings.NeighbourQueryRadii = 12.0f;
            settings.NeighbourGridCell = 3.0f;
            settings.NarrowStandingQuery = false;
            settings.IdleStandingAgents = false;
            engine.GetService<PhysicsWorld>().SetParkShapelessBodies(false);
            engine.GetService<PhysicsWorld>().SetSkipUnmovedPoses(false);
        }
        if (radius > 30.0f) {
            const float side = 2.0f * (radius + 8.0f);
            content::WalkableGround(engine.GetScene(), nullptr, side, side, Color::Hex(0x6f6146));
        }
        nav.SetSettings(settings);  // builds every tile now
        content::PopulateFight(half, radius);
        for (const Ref<EnemyBase>& e : EnemySpawner::Instance().GetCreatedEnemiesList())
            if (EnemyBase* enemy = e.Get()) enemy->SetCurrentHp(Undying);
        Player& hero = Player::Instance();
        hero.Stats()->Configure({.player = &hero, .isImmuneToDamage = true});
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

/// The memory the process holds now (resident set), in megabytes; 0 where it cannot be read.
double ResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kb = 0.0;
            status >> kb;
            return kb / 1024.0;
        }
        std::getline(status, key);
    }
    return 0.0;
}

/// Runs the benchmark's frames and reports the mean, the fastest and the median frame (the
/// fastest is the least disturbed by other work on the machine). Out of line, so that a profiler
/// can collect the measured frames alone (callgrind's --toggle-collect='*MeasureFrames*').
[[gnu::noinline]] void MeasureFrames(benchmark::State& state, ArmyFight& fight) {
    std::vector<double> frames;
    frames.reserve(size_t(state.max_iterations));
    const NavWorld& nav = fight.engine.GetService<NavWorld>();
    const uint64_t searchesBefore = nav.PathSearches();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        fight.engine.Frame(Frame);
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    double total = 0.0;
    for (double f : frames) total += f;
    std::sort(frames.begin(), frames.end());
    const PlayerSummonedManager& roster = *Player::Instance().PlayerSummonedManager();
    state.counters["enemies"] = double(EnemySpawner::Instance().GetCreatedEnemiesList().size());
    state.counters["minions"] = double(roster.LivingCount());
    state.counters["sim_ms_per_frame"] = total / double(frames.size());
    state.counters["frame_ms_min"] = frames.front();
    state.counters["frame_ms_median"] = frames[frames.size() / 2];
    // How often the agents plan anew: a plan per unit and frame would be `enemies + minions`.
    state.counters["path_searches_per_frame"] = double(nav.PathSearches() - searchesBefore) / double(frames.size());
    // Run the benchmark alone for the figure of one fight (freed memory of earlier ones may linger).
    state.counters["rss_mb"] = ResidentMegabytes();
}

void BM_ArmyFrame(benchmark::State& state) {
    ArmyFight fight(int(state.range(0)));
    MeasureFrames(state, fight);
}
BENCHMARK(BM_ArmyFrame)->Arg(100)->Arg(200)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(300);

/// The same fight from 200 to 3200 units at the same crowding: the cost per unit should grow
/// no faster than log n.
void BM_ArmyScaling(benchmark::State& state) {
    ArmyFight fight(int(state.range(0)));
    MeasureFrames(state, fight);
    state.counters["us_per_unit"] = state.counters["frame_ms_median"] * 1000.0 / double(state.range(0));
}
BENCHMARK(BM_ArmyScaling)->Arg(200)->Arg(400)->Arg(800)->Arg(1600)->Arg(3200)->Unit(benchmark::kMillisecond)->Iterations(100);

/// 500 against 500 the plain way alone (to set against BM_ArmyFrame/1000, say under callgrind).
void BM_ArmyFramePlain(benchmark::State& state) {
    ArmyFight fight(int(state.range(0)), Mode::Plain);
    MeasureFrames(state, fight);
}
BENCHMARK(BM_ArmyFramePlain)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(300);

/// 500 against 500 the plain way, and the game's way frame for frame in the same run: the ratio
/// of their median frames.
void BM_ArmyFramePlainVsGame(benchmark::State& state) {
    std::vector<double> medians[2];
    int round = 0;
    for (auto _ : state) {
        // One side per iteration, alternating, each in a fresh fight of its own.
        const int side = round++ % 2;
        state.PauseTiming();
        ArmyFight fight(1000, side == 0 ? Mode::Plain : Mode::Game);
        state.ResumeTiming();
        std::vector<double> frames;
        for (int f = 0; f < 120; ++f) {
            const auto t0 = std::chrono::steady_clock::now();
            fight.engine.Frame(Frame);
            frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        std::sort(frames.begin(), frames.end());
        medians[side].push_back(frames[frames.size() / 2]);
    }
    for (auto& m : medians) std::sort(m.begin(), m.end());
    const double plain = medians[0].empty() ? 0.0 : medians[0][medians[0].size() / 2];
    const double game = medians[1].empty() ? 0.0 : medians[1][medians[1].size() / 2];
    state.counters["plain_frame_ms_median"] = plain;
    state.counters["game_frame_ms_median"] = game;
    state.counters["plain_over_game_time"] = game > 0.0 ? plain / game : 0.0;
}
BENCHMARK(BM_ArmyFramePlainVsGame)->Unit(benchmark::kMillisecond)->Iterations(6);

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
