/*
 * Tests the hero's close combat: choosing a target, timing swings, the scythe's damaging window,
 * aiming and the reach disc. MeleeWorld wires the parts together by hand, and the tests spawn
 * harmless enemies, step the world and read the outcome. Swing timing is seen through the
 * animator's attack bools, while damage is tested by moving the blade into the enemies and setting
 * the attack flag directly. These two halves are kept apart, so a damage test does not depend on
 * when a clip event fires. Reach is 3 units for the melee attack, and the disc is sized by the
 * bow's 12.
 */
#include "content/HeroPrefab.h"
#include "support/game/EnemyFixture.h"
#include "hero/AttackRadius.h"
#include "hero/PauseManager.h"
#include "hero/Player.h"
#include "hero/PlayerAttackModule.h"
#include "hero/PlayerMeleeAttack.h"
#include "hero/PlayerMover.h"
#include "hero/PlayerStats.h"
#include "hero/Scythe.h"
#include "hero/UnitAnimator.h"
#include "platform/feedback/FeedbackPlayer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"

#include <gtest/gtest.h>

namespace bc::test {
namespace {

/// The hero's fighting parts on one object: hub, health, animator control with the melee clip
/// set, stick, attack module with melee attack and reach disc, and a scythe with a trigger blade
/// in front of him. Enemies stand still where they are put.
struct MeleeWorld {
    MeleeWorld() : spawning(world) {
        world.Build([&](Scene& scene) {
            GameObject& hero = scene.CreateObject("Hero");
            hero.SetTag("Player");
            player = &hero.AddComponent<Player>();
            stats = &hero.AddComponent<PlayerStats>();
            animator = &hero.AddComponent<Animator>();
            animator->SetController(content::HeroMeleeController());
            unitAnimator = &hero.AddComponent<UnitAnimator>();
            mover = &hero.AddComponent<PlayerMover>();
            attack = &hero.AddComponent<PlayerAttackModule>();
            melee = &hero.AddComponent<PlayerMeleeAttack>();
            joystick = &scene.CreateObject("Stick").AddComponent<Joystick>();
            GameObject& disc = scene.CreateObject("Disc", &hero.GetTransform());
            discImage = &disc.AddComponent<Image>();
            discImage->SetColor(Color(0.3f, 0.6f, 1.0f, 1.0f));
            radius = &disc.AddComponent<AttackRadius>();
            aim = &scene.CreateObject("Aim", &hero.GetTransform()).GetTransform();

            GameObject& blade = scene.CreateObject("Scythe", &hero.GetTransform());
            blade.GetTransform().SetLocalPosition(BladeAway);
            // The blade is placed through its transform by BladeIn and BladeOut, so its body is
            // kinematic and is not pushed about by physics.
            blade.AddComponent<Rigidbody>().SetIsKinematic(true);
            auto& box = blade.AddComponent<BoxCollider>();
            box.SetIsTrigger(true);
            // At 3 units wide the blade spans x from -1.5 to 1.5 in front of him, enough to touch
            // enemies at -1 and 1 together.
            box.SetSize({3.0f, 1.0f, 0.3f});
            contactFeedback = &blade.AddComponent<FeedbackPlayer>();
            scythe = &blade.AddComponent<Scythe>();
            scythe->Configure({.onContactFeedback = contactFeedback});
            bladeTransform = &blade.GetTransform();

            Player::Modules modules;
            modules.stats = stats;
            modules.mover = mover;
            modules.unitAnimator = unitAnimator;
            modules.attackModule = attack;
            player->Configure({.modules = modules});
            stats->Configure({.player = player});
            unitAnimator->Configure({.player = player,
                                     .meleeController = content::HeroMeleeController(),
                                     .rangedController = content::HeroBowController()});
            mover->Configure({.moveSpeed = 5.0f,
                              .rotationSpeed = 10.0f,
                              .joystick = joystick,
                              .animator = unitAnimator,
                              .attackModule = attack});
            PlayerAttackModule::Config config;
            config.meleeAttack = melee;
            config.player = player;
            config.attackRadius = radius;
            config.aimObject = aim;
            attack->Configure(config);
            melee->Configure({.attackModule = attack, .playerMovement = mover, .attackRange = 3.0f});
            radius->Configure({.attackRangeImage = discImage, .attackModule = attack, .bowAttackRange = 12.0f});
        });
        // The parts are all linked by now, so the first frame already runs with a complete hero.
        world.Step();
    }

    /// Whether a swing was started since the last look (the swing bools are cleared to see the next).
    bool TakeSwing() {
        // Each of the four bools is cleared even after one was found set, so a swing is reported
        // once and cannot show up again in the next look.
        bool any = false;
        for (const char* name : {"Attack1", "Attack2", "Attack3", "Attack4"}) {
            any = any || animator->GetBool(name);
            animator->SetBool(name, false);
        }
        return any;
    }
    void BladeIn() {
        bladeTransform->SetLocalPosition(BladeOnEnemies);
        // The steps after the move give the physics time to notice that the trigger has entered or
        // left the enemies.
        world.Step(3);
    }
    void BladeOut() {
        bladeTransform->SetLocalPosition(BladeAway);
        world.Step(3);
    }

    // The positions are local to the hero: 6 units behind him is clear of the enemies, and 2 in
    // front is where the damage tests put them. If he turns, the blade turns with him.
    static constexpr Vector3 BladeAway{0, 1, -6};
    static constexpr Vector3 BladeOnEnemies{0, 1, 2};

    // world is declared before spawning because members are built in that order and spawning is
    // constructed from world.
    TestWorld world;
    Spawning spawning;
    Player* player = nullptr;
    PlayerStats* stats = nullptr;
    Animator* animator = nullptr;
    UnitAnimator* unitAnimator = nullptr;
    PlayerMover* mover = nullptr;
    PlayerAttackModule* attack = nullptr;
    PlayerMeleeAttack* melee = nullptr;
    Joystick* joystick = nullptr;
    Image* discImage = nullptr;
    AttackRadius* radius = nullptr;
    Transform* aim = nullptr;
    Transform* bladeTransform = nullptr;
    FeedbackPlayer* contactFeedback = nullptr;
    Scythe* scythe = nullptr;
};

// Enemies that never hit back: their reach is nil.
TestEnemyKind Harmless() {
    TestEnemyKind kind;
    kind.attackRange = 0.0f;
    // With 100 health and 10 damage a hit, each landed hit shows up as one step of ten.
    kind.maxHp = 100.0f;
    return kind;
}

TEST(PlayerMeleeAttack, FirstSwingAtOnceWhileStandingThenEveryTwoSeconds) {
    MeleeWorld w;
    EnemyBase& enemy = w.spawning.Spawn({0, 0, 2}, Harmless());
    w.world.Step();
    EXPECT_EQ(w.attack->TargetEnemy(), &enemy);
    EXPECT_TRUE(w.TakeSwing()) << "in the frame the target is found";
    w.world.StepSeconds(1.9);
    EXPECT_FALSE(w.TakeSwing());
    // This brings the clock to 2.05 s after the first swing, just past the two-second interval;
    // the look at 1.9 s had to find nothing.
    w.world.StepSeconds(0.15);
    EXPECT_TRUE(w.TakeSwing());
}

TEST(PlayerMeleeAttack, NoSwingWhileWalkingAndOneRightAfterStopping) {
    MeleeWorld w;
    w.joystick->SetInput({1, 0});
    w.spawning.Spawn({0, 0, 2}, Harmless());
    w.world.StepSeconds(1.0);
    // He holds a target while walking, so it is the walking that keeps him from swinging and not a
    // lack of enemies.
    EXPECT_NE(w.attack->TargetEnemy(), nullptr);
    EXPECT_FALSE(w.TakeSwing());
    w.joystick->SetInput({0, 0});
    w.world.Step(2);
    EXPECT_TRUE(w.TakeSwing());
}

TEST(PlayerMeleeAttack, KeepsTheListRuleForItsTarget) {
    MeleeWorld w;
    EnemyBase& older = w.spawning.Spawn({3, 0, 0}, Harmless());
    EnemyBase& younger = w.spawning.Spawn({-3, 0, 0}, Harmless());
    w.world.Step();
    EXPECT_EQ(w.attack->TargetEnemy(), &older) << "a tie at exactly the reach: the older";

    // The younger enemy is moved well out of reach first, otherwise it would take over as the
    // target when the older one is dropped.
    Spawning::Place(younger, {-9, 0, 0});
    Spawning::Place(older, {3.001f, 0, 0});
    w.world.Step();
    EXPECT_EQ(w.attack->TargetEnemy(), nullptr) << "a hair beyond: dropped";
    EXPECT_FALSE(w.melee->IsAttacking());

    // The target killed by someone else: the next one in reach is taken at once.
    Spawning::Place(older, {2, 0, 0});
    Spawning::Place(younger, {0, 0, -2.5f});
    w.world.Step();
    ASSERT_EQ(w.attack->TargetEnemy(), &older);
    // This look clears the bools of the swing that has just started, so the later checks see only
    // new swings.
    w.TakeSwing();
    // The target is gone as soon as the blow lands, but the replacement is picked in the next
    // step.
    older.TakeDamage(1000);
    EXPECT_EQ(w.attack->TargetEnemy(), nullptr);
    w.world.Step();
    EXPECT_EQ(w.attack->TargetEnemy(), &younger);
    EXPECT_FALSE(w.TakeSwing()) << "the running routine goes on with the new target";
    // The change of target does not restart the interval, so the swing comes two seconds after the
    // previous one.
    w.world.StepSeconds(2.0);
    EXPECT_TRUE(w.TakeSwing());
}

TEST(WeaponBase, HurtsEveryTouchedEnemyOnlyInsideTheDamagingWindow) {
    MeleeWorld w;
    EnemyBase& a = w.spawning.Spawn({-1, 0, 2}, Harmless());
    EnemyBase& b = w.spawning.Spawn({1, 0, 2}, Harmless());
    w.animator->SetEnabled(false);  // no clip events: the test opens and closes the window itself
    // The blade keeps its place: no turning.
    w.mover->Configure({.moveSpeed = 5.0f,
                        .rotationSpeed = 0.0f,
                        .joystick = w.joystick,
                        .animator = w.unitAnimator,
                        .attackModule = w.attack});
    w.world.Step();

    // With the window closed, the contact brings neither damage nor feedback.
    w.BladeIn();  // before the swing's start event
    EXPECT_FLOAT_EQ(a.CurrentHp(), 100.0f);
    EXPECT_EQ(w.contactFeedback->PlayCount(), 0);
    w.BladeOut();

    w.unitAnimator->SetIsAttackAnimationPlaying(true);
    w.BladeIn();
    EXPECT_FLOAT_EQ(a.CurrentHp(), 90.0f);
    EXPECT_FLOAT_EQ(b.CurrentHp(), 90.0f);
    // The feedback plays once for each enemy touched, so two enemies make two plays.
    EXPECT_EQ(w.contactFeedback->PlayCount(), 2);
    w.BladeOut();
    w.BladeIn();
    EXPECT_FLOAT_EQ(a.CurrentHp(), 90.0f) << "re-entering in the same swing: once per swing";
    EXPECT_FLOAT_EQ(b.CurrentHp(), 90.0f);

    // The next swing opens its window with the blade already inside both: it lands at once.
    w.unitAnimator->SetIsAttackAnimationPlaying(false);
    // The steps with the window closed let the first swing end. Without that break, the enemies
    // would still count as already hit by it.
    w.world.Step(3);
    w.unitAnimator->SetIsAttackAnimationPlaying(true);
    w.world.Step(3);
    EXPECT_FLOAT_EQ(a.CurrentHp(), 80.0f);
    EXPECT_FLOAT_EQ(b.CurrentHp(), 80.0f);
    // The count of 6 is two plays each for the first entry, the re-entry that dealt no damage, and
    // this new swing.
    EXPECT_EQ(w.contactFeedback->PlayCount(), 6);
    w.BladeOut();

    // Walking: the blade still rings, but deals nothing.
    w.joystick->SetInput({0, 1});
    w.BladeIn();
    EXPECT_FLOAT_EQ(a.CurrentHp(), 80.0f);
    // Touching both enemies again takes the count from 6 to 8, though neither loses health.
    EXPECT_EQ(w.contactFeedback->PlayCount(), 8);
    w.BladeOut();
    w.joystick->SetInput({0, 0});

    w.attack->SetCanAttack(false);
    w.BladeIn();
    EXPECT_FLOAT_EQ(a.CurrentHp(), 80.0f) << "the master switch";
}

TEST(WeaponBase, NothingHappensAfterTheHerosDeath) {
    MeleeWorld w;
    EnemyBase& a = w.spawning.Spawn({0, 0, 2}, Harmless());
    w.world.Step();
    // He must be attacking before the blow, or the check that death ends the attack would prove
    // nothing.
    ASSERT_TRUE(w.melee->IsAttacking());
    w.stats->TakeDamage(10000);
    w.world.Step();
    EXPECT_FALSE(w.melee->IsAttacking());
    // Death also sets the pause, so it is lifted here to show that the blade stays harmless
    // without its help.
    PauseManager::IsPaused = false;  // even if the world ran on
    w.unitAnimator->SetIsAttackAnimationPlaying(true);
    w.BladeIn();
    EXPECT_FLOAT_EQ(a.CurrentHp(), 100.0f);
    EXPECT_EQ(w.contactFeedback->PlayCount(), 0);
}

TEST(PlayerStats, TheHerosDeathMakesEveryEnemyDance) {
    MeleeWorld w;
    // At 8 units the enemy is beyond his reach of 3, so it plays no part in the fight and reacts
    // only to his death.
    EnemyBase& a = w.spawning.Spawn({0, 0, 8}, Harmless());
    w.world.Step();
    w.stats->TakeDamage(10000);
    w.world.Step();
    // The dance is checked by what it changes: the attack module is gone, the weapon socket has no
    // parent, and one of three dance bools is set.
    EXPECT_EQ(a.AttackModule(), nullptr);
    EXPECT_EQ(a.Equipment()->WeaponSocket()->Parent(), nullptr) << "the weapon dropped";
    Animator& enemyAnimator = *a.GetGameObject().GetComponent<Animator>();
    EXPECT_TRUE(enemyAnimator.GetBool("Dance1") || enemyAnimator.GetBool("Dance2") || enemyAnimator.GetBool("Dance3"));
}

TEST(PlayerAttackModule, AimFollowsTheTargetAndKeepsItsFacingWithoutOne) {
    MeleeWorld w;
    EnemyBase& enemy = w.spawning.Spawn({2, 0, 0}, Harmless());
    w.world.StepSeconds(1.0);  // he turns to his target, and the aim with him
    EXPECT_NEAR(w.aim->Forward().x, 1.0f, 1e-2f);
    EXPECT_NEAR(w.aim->Forward().y, 0.0f, 1e-5f) << "flat";

    // At 30 units the enemy is out of reach, so the aim has nothing to follow.
    Spawning::Place(enemy, {0, 0, 30});
    w.world.StepSeconds(0.5);
    EXPECT_GT(w.aim->Forward().x, 0.9f) << "no target: about the last facing";

    // The aim is a child of the hero, yet it must go on pointing along +X while he turns to face
    // -X, so its world facing has to be held against his turning.
    w.attack->SetCanAttack(false);
    Spawning::Place(enemy, {-2, 0, 0});
    w.world.StepSeconds(1.0);
    EXPECT_LT(w.player->GetTransform().Forward().x, -0.9f) << "he still turns";
    EXPECT_GT(w.aim->Forward().x, 0.9f) << "not allowed to attack: no aiming";
}

TEST(AttackRadius, FadesOutWithATargetAndBackInWithout) {
    MeleeWorld w;
    EXPECT_EQ(w.discImage->GetTransform().LocalScale(), Vector3(12, 12, 12)) << "sized to the bow's reach";
    EnemyBase& enemy = w.spawning.Spawn({0, 0, 2}, Harmless());
    // The fade is over within 2.1 s, and alpha must then be exactly 0.
    w.world.StepSeconds(2.1);
    EXPECT_FLOAT_EQ(w.discImage->Color().a, 0.0f);
    Spawning::Place(enemy, {0, 0, 20});
    w.world.Step();
    EXPECT_TRUE(w.radius->IsSwitchingToOne());
    w.world.StepSeconds(2.1);
    // The fade back in ends at half opacity, not at the alpha of 1 the image was set up with, and
    // the blue channel is left as it was.
    EXPECT_FLOAT_EQ(w.discImage->Color().a, 0.5f);
    EXPECT_FLOAT_EQ(w.discImage->Color().b, 1.0f);
}

}  // namespace
}  // namespace bc::test
