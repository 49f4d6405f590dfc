/*
 * Checks two portals that act when a wait area reports that its time is up: one sends minions and
 * then the hero out by jumps and loads scene 1, the other picks a corridor level and makes it
 * current. Each test builds a small world through a fixture, raises the area's events by hand and
 * advances simulated time in fixed amounts. Results are read from transforms, particle counts, a
 * scene load counter and the shared level switcher. Because that switcher keeps its last value, a
 * test that fires repeatedly clears it first wherever an old choice could hide a missing one.
 */
#include "world/ExitPortal.h"
#include "world/PortalToArena.h"

#include "support/game/NecromancyFixture.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/ui/Image.h"
#include "world/CorridorLevel.h"
#include "world/LevelSwitcherManager.h"
#include "world/PlayerWaitArea.h"

#include <gtest/gtest.h>

#include <set>

namespace bc {
namespace {

// Hangs the timer image under the area's own object. The 3 second fill time is never waited for
// here, since the tests invoke the area's events directly.
PlayerWaitArea& MakeArea(test::TestWorld& world, const char* name, Vector3 at) {
    GameObject& go = world.Create(name, at);
    Image& circle = go.AddComponent<Image>();
    Image& timer = world.Create("Timer", {}, &go.GetTransform()).AddComponent<Image>();
    PlayerWaitArea& area = go.AddComponent<PlayerWaitArea>();
    area.Configure({.timerImage = &timer, .backGroundImage = &circle, .totalTime = 3.0f});
    return area;
}

/// Counts its plays: one long-lived particle per play.
ParticleSystem& CountingEffect(test::TestWorld& world, const char* name, Transform* parent = nullptr) {
    ParticleSystem& fx = world.Create(name, {}, parent).AddComponent<ParticleSystem>();
    ParticleSettings s;
    s.playOnAwake = false;
    // Outlives the few simulated seconds of a test, so no particle expires and ParticleCount
    // equals the number of plays so far.
    s.startLifetime = 100.0f;
    s.bursts = {{0.0f, 1}};
    fx.SetSettings(s);
    return fx;
}

/// The army world with a fight level made current, an exit portal at (0, 0, 20) and an empty
/// scene 1 for the way home.
struct ExitWorld {
    ExitWorld() {
        // The builder captures this fixture's address, so an ExitWorld must stay where it was
        // constructed and not be copied or moved.
        army.world.GetEngine().RegisterScene(1, "home", [this](Scene&) { ++homeLoads; });
        area = &MakeArea(army.world, "ExitArea", {0, 0, 20});
        effect = &CountingEffect(army.world, "TeleportEffect");
        jumpPoint = &army.world.Create("JumpPoint", {0, 1, 20}).GetTransform();
        portal = &area->GetGameObject().AddComponent<ExitPortal>();
        portal->Configure({.waitArea = area, .particlesOnTeleport = effect, .jumpPoint = jumpPoint});
        corridor = &army.world.Create("corridor").AddComponent<CorridorLevel>();
        LevelSwitcherManager::Instance().SetCurrentLevel(corridor);
        army.world.Step();
    }
    bool Home() const { return homeLoads > 0; }

    test::ArmyWorld army;
    PlayerWaitArea* area = nullptr;
    ParticleSystem* effect = nullptr;
    Transform* jumpPoint = nullptr;
    ExitPortal* portal = nullptr;
    CorridorLevel* corridor = nullptr;
    int homeLoads = 0;
};

TEST(ExitPortal, ThreeMinionsJumpInOneAfterAnotherThenTheHeroAndTheGameGoesHome) {
    ExitWorld w;
    std::vector<Transform*> minions;
    // The order of raising matters: the checks below expect the minions to jump in this same
    // order.
    for (Vector3 at : {Vector3{2, 0, 10}, Vector3{-2, 0, 10}, Vector3{0, 0, 8}})
        minions.push_back(&w.army.Raise(at).GetTransform());
    w.army.world.Step();
    Transform& hero = w.army.hero.player->GetTransform();
    // Half way through a jump of power 5 one is high in the air; walking units stay on the ground.
    auto inAir = [](const Transform& t) { return t.Position().y > 2.0f; };

    // Starts the sequence at time 0. Jumps follow about 0.7 s apart, so 0.35, 1.05, 1.75 and 2.45
    // s each fall in the middle of one: three minions, then the hero.
    w.area->TimeIsAll.Invoke();
    w.army.world.StepSeconds(0.35);
    // A second fill during the jumps (he walked out and in again) starts nothing more.
    w.area->TimeIsAll.Invoke();
    EXPECT_TRUE(inAir(*minions[0]));
    EXPECT_FALSE(inAir(*minions[1]));
    w.army.world.StepSeconds(0.7);  // 1.05 s
    EXPECT_TRUE(inAir(*minions[1]));
    EXPECT_FALSE(inAir(*minions[2]));
    // The effect plays once per completed jump, so the count trails the minion now in the air: 1
    // while the second flies, 2 for the third, 3 for the hero.
    EXPECT_EQ(w.effect->ParticleCount(), 1);
    w.army.world.StepSeconds(0.7);  // 1.75 s
    EXPECT_TRUE(inAir(*minions[2]));
    EXPECT_FALSE(inAir(hero));
    EXPECT_EQ(w.effect->ParticleCount(), 2);
    w.army.world.StepSeconds(0.7);  // 2.45 s
    EXPECT_TRUE(inAir(hero));
    EXPECT_EQ(w.army.roster->SummonedList().size(), 0u);
    EXPECT_EQ(w.effect->ParticleCount(), 3);
    EXPECT_FALSE(w.Home());
    w.army.world.StepSeconds(0.45);  // 2.9 s
    EXPECT_EQ(w.homeLoads, 1);
    // A sequence started by the second invoke would have time to end in here and raise the counter
    // to 2.
    w.army.world.StepSeconds(3.0);
    EXPECT_EQ(w.homeLoads, 1);
}

TEST(ExitPortal, WithNoMinionsTheHeroJumpsAtOnceAndADeadOneIsSkipped) {
    for (bool withDeadMinion : {false, true}) {
        SCOPED_TRACE(withDeadMinion);
        ExitWorld w;
        if (withDeadMinion) {
            SummonedBase& doomed = w.army.Raise({3, 0, 3});
            w.army.world.Step();
            // No frame runs between the death and the portal firing, so the portal must cope with
            // a minion that has only just died. Were it given a jump, the hero would still be on
            // the ground at 0.35 s.
            doomed.TakeDamage(1000.0f);
        }
        Transform& hero = w.army.hero.player->GetTransform();
        w.area->TimeIsAll.Invoke();
        w.army.world.StepSeconds(0.35);
        EXPECT_GT(hero.Position().y, 2.0f);
        // Brackets the end of the single jump: not home at 0.65 s, home at 0.75 s.
        w.army.world.StepSeconds(0.3);
        EXPECT_FALSE(w.Home());
        w.army.world.StepSeconds(0.1);
        EXPECT_TRUE(w.Home());
    }
}

/// A portal with three corridor targets and its swirl.
struct HomePortal {
    HomePortal() {
        area = &MakeArea(world, "PortalArea", {0, 0, 0});
        swirl = &CountingEffect(world, "Swirl", &area->GetTransform());
        // A starting scale other than 1 shows that the swirl returns to its own size, not to a
        // unit scale.
        swirl->GetTransform().SetLocalScale({2, 2, 2});
        portal = &area->GetGameObject().AddComponent<PortalToArena>();
        portal->Configure({.portalParticles = swirl, .waitArea = area});
        std::vector<LevelBase*> targets;
        for (const char* name : {"c1", "c2", "c3"}) {
            GameObject& level = world.Create(name, {100, 0, 0});
            LevelBase::Config setup;
            setup.playerSpawnPlace = &level.GetTransform();
            CorridorLevel& corridor = level.AddComponent<CorridorLevel>();
            corridor.Configure(setup);
            targets.push_back(&corridor);
        }
        levels = targets;
        world.Create("Hero").AddComponent<Player>();
        world.Step();
    }
    // Takes the list by value, so callers can pass levels again and again. Targets are set before
    // the event because the choice is made when it fires.
    void Fire(std::vector<LevelBase*> targets, int force) {
        portal->SetTargets(std::move(targets), force);
        area->TimeIsAll.Invoke();
    }
    LevelBase* Current() const { return LevelSwitcherManager::Instance().CurrentLevel(); }

    test::TestWorld world;
    PlayerWaitArea* area = nullptr;
    ParticleSystem* swirl = nullptr;
    PortalToArena* portal = nullptr;
    std::vector<LevelBase*> levels;
};

TEST(PortalToArena, AForcedIndexAlwaysLeadsThereAndOutOfRangeOrEmptyLeadsNowhere) {
    HomePortal p;
    for (int i = 0; i < 5; ++i) {
        // Without this reset, passes after the first would succeed on the level left by the
        // previous one.
        LevelSwitcherManager::Instance().SetCurrentLevel(nullptr);
        p.Fire(p.levels, 1);
        EXPECT_EQ(p.Current(), p.levels[1]);
    }
    struct Case {
        const char* label;
        std::vector<LevelBase*> targets;
        int force;
    };
    // With three levels the valid indices are 0 to 2, and -1 asks for a random pick. So 3 and -2
    // are the nearest values outside the accepted range on either side.
    const Case nowhere[] = {{"empty list, random", {}, -1}, {"index past the end", p.levels, 3}, {"below -1", p.levels, -2}};
    for (const Case& c : nowhere) {
        SCOPED_TRACE(c.label);
        LevelSwitcherManager::Instance().SetCurrentLevel(nullptr);
        p.Fire(c.targets, c.force);
        EXPECT_EQ(p.Current(), nullptr);
    }
    // Random picks reach every level.
    std::set<LevelBase*> seen;
    // If picks are uniform, the chance that 60 of them miss some level is about 3 * (2/3)^60,
    // below one in a billion. A null result would enter the set too and make its size wrong.
    for (int i = 0; i < 60; ++i) {
        p.Fire(p.levels, -1);
        seen.insert(p.Current());
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST(PortalToArena, TheSwirlGrowsWhileTheHeroStandsInsideAndAnUnbuiltPortalIgnoresItsArea) {
    HomePortal p;
    p.area->PlayerHasEnteredZone.Invoke();
    p.world.StepSeconds(0.6);
    EXPECT_NEAR(p.swirl->GetTransform().LocalScale().x, 2.6f, 1e-4f);
    p.area->PlayerHasExitZone.Invoke();
    p.world.StepSeconds(0.6);
    EXPECT_NEAR(p.swirl->GetTransform().LocalScale().x, 2.0f, 1e-4f);

    // From here the area's events still fire, but the disabled portal must neither scale the swirl
    // nor choose a level.
    p.portal->SetScriptEnableState(false);
    p.area->PlayerHasEnteredZone.Invoke();
    p.world.StepSeconds(0.6);
    EXPECT_NEAR(p.swirl->GetTransform().LocalScale().x, 2.0f, 1e-4f);
    // Index 0 is valid, so the null result comes from the disabled state and not from a rejected
    // index.
    p.Fire(p.levels, 0);
    EXPECT_EQ(p.Current(), nullptr);
}

}  // namespace
}  // namespace bc
