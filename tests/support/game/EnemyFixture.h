#pragma once

#include "enemies/BossMeleeAttack.h"
#include "enemies/EnemyAgentMover.h"
#include "enemies/EnemyAnimatorBase.h"
#include "enemies/EnemyAttack.h"
#include "enemies/EnemyBase.h"
#include "enemies/EnemyDamageIndication.h"
#include "enemies/EnemyEquipment.h"
#include "enemies/EnemySpawnPoint.h"
#include "enemies/EnemySpawner.h"
#include "hero/IDamageable.h"
#include "hero/ObjectsDestroyer.h"
#include "hero/Player.h"
#include "necromancy/PlayerSummonedManager.h"
#include "necromancy/SummonedBase.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/graphics/Renderer.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/nav/NavWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/ProgressBar.h"
#include "support/platform/TestWorld.h"

#include <string>

namespace bc::test {

/// Parameters of the little enemy the tests spawn.
struct TestEnemyKind {
    float maxHp = 30.0f;
    float damage = 7.0f;
    float attackRange = 4.0f;
    float triggerRange = 10.0f;
    float maxSpeed = 4.0f;
    bool withAgent = false;
    bool boss = false;
    Template<ParticleSystem> deadFloorParticles;
    Template<ParticleSystem> deadParticles;
};

/// An animator controller with every parameter the enemy driver writes and one idle state, so
/// triggers stay set until a test reads them.
inline AnimatorControllerPtr EnemyTestController() {
    AnimatorControllerBuilder b("EnemyTest");
    b.Float("Speed").Bool("BlendTree", true);
    for (int i = 1; i <= 5; ++i) b.Trigger("Attack" + std::to_string(i));
    for (int i = 1; i <= 4; ++i) b.Trigger("Dead" + std::to_string(i));
    for (int i = 1; i <= 3; ++i) b.Trigger("Dance" + std::to_string(i));
    b.State("Idle", ClipBuilder("Idle", 1.0f).Loop().Build());
    return b.Build();
}

/// Which swing trigger is set (1-5, 0 for none); clears it so the next swing can be seen.
inline int TakeSwing(Animator& animator) {
    for (int i = 1; i <= 5; ++i) {
        const std::string name = "Attack" + std::to_string(i);
        if (animator.GetBool(name)) {
            animator.ResetTrigger(name);
            return i;
        }
    }
    return 0;
}

/// An enemy as the content builds one, cut down to what the rules touch: hub, attack, animator
/// driver, hit flash, a kinematic body with a capsule, a held weapon with a body, a helmet and a
/// health bar; optionally a nav agent and its mover.
/// Kept apart from the game's enemy kinds on purpose: its controller keeps the triggers the driver
/// sets (the game's consumes them on the transition), so a test can read which swing, death or
/// dance was asked for; it stands where it was spawned unless given an agent, so a rule is watched
/// without the chase; and its health, damage and reach are set per test.
inline Template<EnemyBase> TestEnemyTemplate(TestEnemyKind kind = {}) {
    return Template<EnemyBase>(Prefab("TestEnemy", [kind](GameObject& root) {
        Scene& scene = root.GetScene();
        auto& base = root.AddComponent<EnemyBase>();
        auto& body = root.AddComponent<Rigidbody>();
        body.SetIsKinematic(true);
        auto& capsule = root.AddComponent<CapsuleCollider>();
        capsule.SetCenter({0, 1, 0});
        auto& animator = root.AddComponent<Animator>();
        animator.SetController(EnemyTestController());
        auto& driver = root.AddComponent<EnemyAnimatorBase>();
        driver.Configure(&animator);
        EnemyAttack& attack = kind.boss ? root.AddComponent<BossMeleeAttack>() : root.AddComponent<EnemyAttack>();
        attack.Configure({.enemyBase = &base, .damage = kind.damage, .attackRange = kind.attackRange});
        auto& flash = root.AddComponent<EnemyDamageIndication>();
        auto& equipment = root.AddComponent<EnemyEquipment>();

        GameObject& model = scene.CreateObject("Body", &root.GetTransform());
        auto& look = model.AddComponent<Renderer>();
        look.SetMaterialColor(Color(0.2f, 0.5f, 0.2f));
        EnemyDamageIndication::Config flashConfig;
        flashConfig.meshRenderer = &look;
        flash.Configure(flashConfig);

        GameObject& weapon = scene.CreateObject("Weapon", &root.GetTransform());
        weapon.GetTransform().SetLocalPosition({0.4f, 1.0f, 0.3f});
        weapon.AddComponent<Rigidbody>().SetIsKinematic(true);
        weapon.AddComponent<BoxCollider>().SetSize({0.1f, 0.1f, 1.0f});
        equipment.Configure(&weapon.GetTransform());

        GameObject& helmet = scene.CreateObject("Helmet", &root.GetTransform());
        helmet.GetTransform().SetLocalPosition({0, 1.9f, 0});
        GameObject& barObject = scene.CreateObject("HealthBar", &root.GetTransform());
        auto& bar = barObject.AddComponent<ProgressBar>();

        EnemyBase::Config config;
        config.attackModule = &attack;
        config.animator = &driver;
        config.damageIndication = &flash;
        config.equipment = &equipment;
        config.healthBar = &bar;
        config.maxHp = kind.maxHp;
        config.extractWhenDead = &helmet.GetTransform();
        config.deadFloorParticles = kind.deadFloorParticles;
        config.deadParticles = kind.deadParticles;
        if (kind.withAgent) {
            auto& agent = root.AddComponent<NavMeshAgent>();
            auto& mover = root.AddComponent<EnemyAgentMover>();
            mover.Configure({.animator = &driver,
                            .enemyBase = &base,
                            .agent = &agent,
                            .triggerRange = kind.triggerRange,
                            .maxSpeed = kind.maxSpeed});
            config.agentMover = &mover;
        }
        base.Configure(config);
    }));
}

/// A flat walkable ground of `size` x `size` centred at the origin, top at y = 0, with its mesh
/// built.
inline void MakeGround(TestWorld& world, float size = 80.0f) {
    GameObject& ground = world.Create("Ground", {0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().SetSize({size, 1, size});
    ground.AddComponent<NavMeshSource>(NavMeshSourceKind::WalkableGround, Vector3{}, Vector3{size, 1, size});
    world.GetEngine().GetService<NavWorld>().BuildAll();
}

/// Puts enemies into the spawner's living list the way play does (through a spawn point), then
/// places each exactly.
struct Spawning {
    explicit Spawning(TestWorld& w) : world(w) { EnemySpawner::Instance().SetMaxEnemyCount(100000); }

    EnemyBase& Spawn(Vector3 at, const Template<EnemyBase>& tmpl) {
        GameObject& go = world.Create("Point", at);
        auto& point = go.AddComponent<EnemySpawnPoint>();
        point.Configure({.triggerDelay = 1.0f, .spawnPresetForPoint = {EnemySpawnPrice(tmpl, 1)}});
        EnemySpawner& spawner = EnemySpawner::Instance();
        const size_t before = spawner.GetCreatedEnemiesList().size();
        spawner.SetNewSpawnSettings({&point});
        point.TriggerAction.Invoke(point, 1);
        EnemyBase& enemy = *spawner.GetCreatedEnemiesList().at(before).Get();
        Place(enemy, at);
        return enemy;
    }
    EnemyBase& Spawn(Vector3 at, TestEnemyKind kind = {}) { return Spawn(at, TestEnemyTemplate(kind)); }

    static void Place(EnemyBase& enemy, Vector3 at) {
        if (EnemyAgentMover* mover = enemy.enemyAgentMover(); mover && mover->Agent())
            mover->Agent()->Warp(at);
        enemy.GetTransform().SetPosition(at);
        EnemySpawner::Instance().MarkPositionsChanged();
    }

    TestWorld& world;
};

/// The hero's roster, given to the hero when he has none yet.
inline PlayerSummonedManager& HeroRoster() {
    Player& hero = Player::Instance();
    if (!hero.PlayerSummonedManager()) hero.SetPlayerSummonedManager(&hero.GetGameObject().AddComponent<PlayerSummonedManager>());
    return *hero.PlayerSummonedManager();
}

/// A minion as enemies see it: a bare hub (plenty of health, nothing else) on an object tagged
/// "Summoned", on the hero's roster.
inline SummonedBase& MakeSummoned(TestWorld& world, Vector3 at, bool listed = true) {
    GameObject& go = world.Create("Summoned", at);
    auto& s = go.AddComponent<SummonedBase>();
    s.Configure({.maxHp = 1000.0f});
    s.SetCurrentHp(1000.0f);
    if (listed) {
        go.SetTag("Summoned");
        HeroRoster().AddSummoned(s);
    }
    return s;
}

/// The damage a minion made by `MakeSummoned` has taken.
inline float Taken(const SummonedBase& s) { return s.MaxHp() - s.CurrentHp(); }

}  // namespace bc::test
