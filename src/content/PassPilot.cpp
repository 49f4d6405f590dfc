#include "content/PassPilot.h"

#include "building/ConstructionManager.h"
#include "building/ConstructionOrder.h"
#include "enemies/EnemyBase.h"
#include "enemies/EnemySpawnPoint.h"
#include "enemies/EnemySpawner.h"
#include "hero/PauseManager.h"
#include "hero/PlayerHarvestModule.h"
#include "hero/Player.h"
#include "hero/PlayerStats.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavWorld.h"
#include "platform/ui/Joystick.h"
#include "resources/HarvestableUnitBase.h"
#include "world/Barrier.h"
#include "world/CorridorLevel.h"
#include "world/ExitPortal.h"
#include "world/LevelBase.h"
#include "world/LevelSwitcherManager.h"
#include "world/PlayerWaitArea.h"
#include "world/PortalToArena.h"

#include <cmath>
#include <limits>
#include <optional>

namespace bc::content {

namespace {

// An enemy this near is fought where he stands; one farther off is walked towards.
constexpr float FightRange = 7.0f;
// Seconds spent digging behind an opened barrier before heading for the exit.
constexpr double DigSeconds = 8.0;
// Close enough to a deposit to dig it.
constexpr float DigReach = 2.2f;
// Seconds to reach a deposit behind the barrier before he gives up digging.
constexpr double ReachSeconds = 20.0;
// Close enough to a circle's middle to stand in it.
constexpr float StandReach = 0.6f;

/// What the pilot remembers across frames and scene loads (the way home reloads the scene).
struct PilotRecord {
    int sitesBuilt = 0;
    int levelsEntered = 0;
    int passesCompleted = 0;
    double firstPassSeconds = -1.0;
    // The frame before.
    const LevelBase* level = nullptr;
    bool exiting = false;
    bool goingHomeFromDeath = false;
    // Digging behind the barrier of the current level, since when.
    double digSince = -1.0;
    // Since when the barrier of the current level is open.
    double openSince = -1.0;
    // Stepping back out of a spawn point's volume to enter it again.
    bool retreating = false;
    // Getting unstuck.
    Vector3 lastPosition{};
    double stillSince = 0.0;
    double sidestepUntil = -1.0;
    Vector2 sidestep{};
};

PilotRecord& Record() {
    static PilotRecord record;
    return record;
}

/// Keeps the figures: levels entered, sites built, passes completed.
void Observe(PilotRecord& r, const LevelSwitcherManager& switcher, double t) {
    const LevelBase* level = switcher.CurrentLevel();
    if (level && level != r.level) ++r.levelsEntered;
    if (level)
        for (const ExitPortal* exit : level->GetComponentsInChildren<ExitPortal>())
            if (exit->IsTeleporting()) r.exiting = true;
    if (!level && r.exiting) {
        r.exiting = false;
        ++r.passesCompleted;
        if (r.firstPassSeconds < 0.0) r.firstPassSeconds = t;
    }
    if (!level) {
        r.digSince = -1.0;
        r.openSince = -1.0;
    }
    r.level = level;

    r.sitesBuilt = ConstructionManager::PaidConstructions();
}

Vector3 Flat(Vector3 v) { return {v.x, 0.0f, v.z}; }

/// The stick that walks from `from` toward `goal` along the nav mesh.
Vector2 StickToward(Vector3 from, Vector3 goal) {
    Vector3 next = goal;
    if (Engine* engine = &Engine::Current()) {
        static std::vector<Vector3> corners;
        engine->GetService<NavWorld>().CalculatePath(from, goal, NavMesh::AllAreas, corners);
        for (const Vector3& c : corners)
            if (Vector3::Distance(Flat(c), Flat(from)) > 0.35f) {
                next = c;
                break;
            }
    }
    const Vector3 d = Flat(next - from);
    const float m = d.Magnitude();
    if (m < 1e-4f) return {};
    return {d.x / m, d.z / m};
}

const EnemyBase* NearestEnemy(Vector3 at, float& distance) {
    distance = std::numeric_limits<float>::max();
    const EnemyBase* best = nullptr;
    if (const EnemySpawner* spawner = EnemySpawner::InstanceIfAny())
        for (const Ref<EnemyBase>& ref : spawner->GetCreatedEnemiesList())
            if (const EnemyBase* e = ref.Get()) {
                const float d = Vector3::Distance(Flat(e->GetTransform().Position()), Flat(at));
                if (d < distance) {
                    distance = d;
                    best = e;
                }
            }
    return best;
}

/// Where to go at home, and whether to stand once there.
std::optional<Vector3> HomeGoal(const PilotRecord& r, const Player& hero) {
    if (const ConstructionOrder* order = ConstructionOrder::InstanceIfAny())
        if (const ConstructionManager* site = order->OpenSite();
            site && site->GetGameObject().ActiveInHierarchy() && hero.MoneyCount() >= static_cast<float>(site->Price()))
            return site->GetTransform().Position();
    std::vector<const PortalToArena*> built;
    for (const PortalToArena* portal : Engine::Current().GetScene().FindObjectsOfType<PortalToArena>())
        if (portal->Enabled() && portal->WaitArea() && portal->WaitArea()->GetGameObject().ActiveInHierarchy())
            built.push_back(portal);
    if (built.empty()) return std::nullopt;
    // Passes go round the built corridors in turn.
    const PortalToArena* portal = built[static_cast<size_t>(r.passesCompleted) % built.size()];
    return portal->WaitArea()->GetTransform().Position();
}

/// Where to go in a corridor; null to stand and fight (or dig).
std::optional<Vector3> CorridorGoal(PilotRecord& r, const LevelBase& level, const Player& hero, double t) {
    const Vector3 at = hero.GetTransform().Position();
    float enemyDistance = 0.0f;
    if (const EnemyBase* enemy = NearestEnemy(at, enemyDistance)) {
        if (enemyDistance <= FightRange) return std::nullopt;
        return enemy->GetTransform().Position();
    }
    const ExitPortal* exit = level.GetComponentInChildren<ExitPortal>();
    const Barrier* barrier = level.GetComponentInChildren<Barrier>();
    if (barrier && !barrier->IsOpened()) {
        // The fights lie on the way to it; once they are won it sinks within a few seconds.
        const Vector3 front = barrier->GetTransform().Position() - Vector3{0.0f, 0.0f, 2.5f};
        // A spawn point hands out its stock one entry at a time: to one with stock left he walks
        // in, steps back out and in again.
        const EnemySpawnPoint* pending = nullptr;
        float best = std::numeric_limits<float>::max();
        for (const Ref<EnemySpawnPoint>& ref : level.EnemySpawnPoints())
            if (const EnemySpawnPoint* point = ref.Get(); point && !point->SpawnPreset().empty()) {
                const float d = Vector3::Distance(Flat(point->GetTransform().Position()), Flat(at));
                if (d < best) {
                    best = d;
                    pending = point;
                }
            }
        if (!pending) {
            r.retreating = false;
            if (Vector3::Distance(Flat(front), Flat(at)) < 1.0f) return std::nullopt;
            return front;
        }
        const Vector3 in = pending->GetTransform().Position();
        const Vector3 out = in - Vector3{0.0f, 0.0f, 6.0f};
        if (!r.retreating && Vector3::Distance(Flat(in), Flat(at)) < 1.0f) r.retreating = true;
        if (r.retreating && Vector3::Distance(Flat(out), Flat(at)) < 1.0f) r.retreating = false;
        return r.retreating ? out : in;
    }
    // Behind the barrier: dig a while, then home. The clock starts at the first deposit he
    // stands in; one he cannot reach in time is given up.
    if (r.openSince < 0.0) r.openSince = t;
    const PlayerHarvestModule* harvest = hero.HarvestModule();
    const HarvestableUnitBase* digging = harvest ? harvest->HarvestableUnitNear() : nullptr;
    if (digging && digging->PartsLeft() > 0 && r.digSince < 0.0) r.digSince = t;
    const bool dug = r.digSince >= 0.0 && t - r.digSince >= DigSeconds;
    if (!dug && t - r.openSince < DigSeconds + ReachSeconds) {
        // Inside a deposit's volume he digs by himself while he stands.
        if (digging && digging->PartsLeft() > 0) return std::nullopt;
        const HarvestableUnitBase* nearest = nullptr;
        float best = std::numeric_limits<float>::max();
        for (const HarvestableUnitBase* deposit : level.GetComponentsInChildren<HarvestableUnitBase>()) {
            if (deposit->PartsLeft() == 0) continue;
            const float d = Vector3::Distance(Flat(deposit->GetTransform().Position()), Flat(at));
            // Only the rocks the barrier kept: those past it along the corridor.
            const bool behind = !barrier || deposit->GetTransform().Position().z > barrier->GetTransform().Position().z;
            if (d < best && behind) {
                best = d;
                nearest = deposit;
            }
        }
        if (nearest) {
            if (best <= DigReach) return std::nullopt;
            return nearest->GetTransform().Position();
        }
    }
    if (!exit) return std::nullopt;
    // In the exit's wait area he stands until it fills.
    const Vector3 area = exit->WaitArea() ? exit->WaitArea()->GetTransform().Position() : exit->GetTransform().Position();
    if (Vector3::Distance(Flat(area), Flat(at)) < StandReach) return std::nullopt;
    return area;
}

}  // namespace

bool DriveAutopilot(double t) {
    Player* hero = Player::InstanceIfAny();
    Joystick* stick = Joystick::Main();
    LevelSwitcherManager* switcher = LevelSwitcherManager::InstanceIfAny();
    if (!hero || !switcher) return false;
    PilotRecord& r = Record();
    Observe(r, *switcher, t);

    // The lose window hides the HUD, stick and all.
    if (const PlayerStats* stats = hero->Stats(); stats && stats->IsDead()) {
        // The lose window's Home button, pressed once the window is up.
        if (PauseManager::IsPaused && !r.goingHomeFromDeath) {
            r.goingHomeFromDeath = true;
            switcher->ChangeLevelToHome();
        }
        return true;
    }
    r.goingHomeFromDeath = false;
    if (!stick) return false;

    const Vector3 at = hero->GetTransform().Position();
    const LevelBase* level = switcher->CurrentLevel();
    std::optional<Vector3> goal = level ? CorridorGoal(r, *level, *hero, t) : HomeGoal(r, *hero);
    if (goal && !level && Vector3::Distance(Flat(*goal), Flat(at)) < StandReach) goal.reset();
    if (!goal) {
        stick->SetInput({});
        r.stillSince = t;
        r.lastPosition = at;
        return true;
    }

    // Pressed against something while walking: a short step aside, then on again.
    if (t < r.sidestepUntil) {
        stick->SetInput(r.sidestep);
        return true;
    }
    if (Vector3::Distance(Flat(at), Flat(r.lastPosition)) > 0.5f) {
        r.lastPosition = at;
        r.stillSince = t;
    } else if (t - r.stillSince > 2.0) {
        const float a = Random::Range(0.0f, 6.2831853f);
        r.sidestep = {std::cos(a), std::sin(a)};
        r.sidestepUntil = t + 0.6;
        r.stillSince = t;
    }
    stick->SetInput(StickToward(at, *goal));
    return true;
}

void AppendPassStats(std::vector<StatValue>& out) {
    const PilotRecord& r = Record();
    out.push_back({"sitesBuilt", double(r.sitesBuilt)});
    out.push_back({"levelsEntered", double(r.levelsEntered)});
    out.push_back({"passesCompleted", double(r.passesCompleted)});
    out.push_back({"firstPassSeconds", r.firstPassSeconds});
}

}  // namespace bc::content
