#pragma once

#include "support/game/EnemyFixture.h"
#include "support/game/HeroFixture.h"
#include "necromancy/PlayerSummonedManager.h"
#include "necromancy/SummonedAgentMover.h"
#include "necromancy/SummonedAnimator.h"
#include "necromancy/SummonedAttack.h"
#include "necromancy/SummonedBase.h"
#include "necromancy/SummonedBossMelee.h"

#include <string>

namespace bc::test {

/// Parameters of the little minion the tests raise.
struct TestMinionKind {
    float maxHp = 40.0f;
    float damage = 5.0f;
    float attackRange = 4.0f;
    float triggerRange = 10.0f;
    float returnRange = 10.0f;
    float speed = 6.0f;
};

/// Every parameter the minion driver writes, and one idle state, so bools stay readable.
inline AnimatorControllerPtr MinionTestController() {
    AnimatorControllerBuilder b("MinionTest");
    b.Float("Speed");
    for (int i = 1; i <= 5; ++i) b.Bool("Attack" + std::to_string(i));
    for (int i = 1; i <= 5; ++i) b.Trigger("Dead" + std::to_string(i));
    b.State("Idle", ClipBuilder("Idle", 1.0f).Loop().Build());
    return b.Build();
}

/// Which swing bool is on (1-5), 0 for none.
inline int SwingOn(const Animator& animator) {
    for (int i = 1; i <= 5; ++i)
        if (animator.GetBool("Attack" + std::to_string(i))) return i;
    return 0;
}

/// A minion as the content builds one, cut down to what the rules touch: hub, driver, attack,
/// mover with an agent (off in the template, as in the game), hit flash, body, capsule, bar, model.
inline Template<SummonedBase> TestMinionTemplate(TestMinionKind kind = {}) {
    return Template<SummonedBase>(Prefab("TestMinion", [kind](GameObject& root) {
        Scene& scene = root.GetScene();
        root.SetTag("Summoned");
        auto& base = root.AddComponent<SummonedBase>();
        root.AddComponent<Rigidbody>().SetIsKinematic(true);
        root.AddComponent<CapsuleCollider>().SetCenter({0, 1, 0});
        auto& animator = root.AddComponent<Animator>();
        animator.SetController(MinionTestController());
        auto& driver = root.AddComponent<SummonedAnimator>();
        driver.Configure(&animator, nullptr);
        auto& attack = root.AddComponent<SummonedAttack>();
        attack.Configure({.enemyBase = &base, .damage = kind.damage, .attackRange = kind.attackRange});
        auto& agent = root.AddComponent<NavMeshAgent>();
        agent.SetSpeed(kind.speed);
        agent.SetEnabled(false);
        auto& mover = root.AddComponent<SummonedAgentMover>();
        mover.Configure({.animator = &driver, .summonedBase = &base, .attack = &attack, .agent = &agent,
                         .maxSpeed = kind.speed, .triggerRange = kind.triggerRange,
                         .returnToPlayerRange = kind.returnRange});
        auto& flash = root.AddComponent<EnemyDamageIndication>();
        GameObject& model = scene.CreateObject("Model", &root.GetTransform());
        auto& look = model.AddComponent<Renderer>();
        EnemyDamageIndication::Config flashConfig;
        flashConfig.meshRenderer = &look;
        flash.Configure(flashConfig);
        GameObject& barObject = scene.CreateObject("HealthBar", &root.GetTransform());
        auto& bar = barObject.AddComponent<ProgressBar>();
        base.Configure({.agentMover = &mover, .attackModule = &attack, .animator = &driver, .damageIndication = &flash,
                        .healthBar = &bar, .maxHp = kind.maxHp, .model = &model.GetTransform()});
    }));
}

/// The hero with his health and his roster at the origin, on a walkable ground; enemies spawned
/// the way play does.
struct ArmyWorld {
    explicit ArmyWorld(bool withGround = true) : spawning(world), hero(world) {
        roster = &HeroRoster();
        if (withGround) MakeGround(world);
    }
    SummonedBase& Raise(Vector3 at, TestMinionKind kind = {}) {
        SummonedBase& m = Instantiate(TestMinionTemplate(kind), at, Quaternion::Identity());
        roster->AddSummoned(m);
        return m;
    }

    TestWorld world;
    Spawning spawning;
    HeroHealthRig hero;
    PlayerSummonedManager* roster = nullptr;
};

}  // namespace bc::test
