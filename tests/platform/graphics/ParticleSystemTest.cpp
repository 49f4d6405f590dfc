/*
 * Runs particle systems inside a TestWorld, frame by frame, and reads back their particles and
 * state. A test gives a system its settings before the first step, because that step is where it
 * starts by itself and fires a burst set for time 0. Two states are told apart throughout:
 * IsEmitting ends with the emission, while IsPlaying lasts until the particles already born have
 * died too.
 */
#include "platform/graphics/ParticleSystem.h"

#include "support/platform/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace bc {
namespace {

// One burst at time 0 in a one-second cycle. The rest stays at the defaults, which the tests count
// on to start without a call to Play and not to loop.
ParticleSettings Burst(int count, float lifetime) {
    ParticleSettings s;
    s.duration = 1.0f;
    s.startLifetime = lifetime;
    s.bursts = {{0.0f, count}};
    return s;
}

ParticleSystem& MakeSystem(test::TestWorld& world, const ParticleSettings& settings) {
    ParticleSystem& ps = world.Create("fx").AddComponent<ParticleSystem>();
    ps.SetSettings(settings);
    return ps;
}

TEST(ParticleSystem, BurstPlaysOnceOnStartAndParticlesDieAtTheirLifetime) {
    test::TestWorld world;
    ParticleSystem& ps = MakeSystem(world, Burst(12, 0.5f));
    world.Step();
    EXPECT_EQ(ps.ParticleCount(), 12);
    EXPECT_TRUE(ps.IsPlaying());
    world.StepSeconds(0.4);
    EXPECT_EQ(ps.ParticleCount(), 12);
    // At 0.4 s the particles are short of their 0.5 s lifetime; this takes them to about 0.6 s,
    // past it, while the one-second cycle is still running.
    world.StepSeconds(0.2);
    EXPECT_EQ(ps.ParticleCount(), 0);
    // The cycle ends after its duration and nothing is left alive: the effect is over.
    world.StepSeconds(0.5);
    EXPECT_FALSE(ps.IsPlaying());
}

TEST(ParticleSystem, EmissionFollowsTheTransformsScale) {
    test::TestWorld world;
    ParticleSettings s = Burst(200, 1.0f);
    s.startSize = 0.5f;
    s.startSpeed = 2.0f;
    s.shapeRadius = 1.0f;
    ParticleSystem& ps = MakeSystem(world, s);
    ps.GetTransform().SetLocalScale({2.0f, 2.0f, 2.0f});
    world.Step();
    ASSERT_EQ(ps.ParticleCount(), 200);
    float farthest = 0.0f;
    // A scale of 2 doubles size, speed and radius alike: 0.5 becomes 1.0 and 2.0 becomes 4.0.
    for (const Particle& p : ps.Particles()) {
        EXPECT_FLOAT_EQ(p.startSize, 1.0f);
        EXPECT_NEAR(p.velocity.Magnitude(), 4.0f, 1e-3f);
        farthest = std::max(farthest, p.position.Magnitude());
    }
    // Born within twice the radius (plus one frame of flight), and some beyond the unscaled one.
    EXPECT_LT(farthest, 2.0f + 4.0f / 60.0f + 1e-3f);
    // At speed 4 a frame of flight is 4/60, about 0.067, so with an unscaled radius no particle
    // could be farther out than 1.067.
    EXPECT_GT(farthest, 1.0f + 4.0f / 60.0f);
}

TEST(ParticleSystem, ExplicitPlayBeforeStartDoesNotBurstTwice) {
    test::TestWorld world;
    ParticleSystem& ps = MakeSystem(world, Burst(5, 2.0f));
    // The first step would start the system anyway and must find it already playing. With a 2 s
    // lifetime a second burst would still be alive and show as 10.
    ps.Play();
    world.Step(3);
    EXPECT_EQ(ps.ParticleCount(), 5);
}

TEST(ParticleSystem, RateEmitsItsCountOverTheCycleAndLoopingRepeatsBursts) {
    test::TestWorld world;
    ParticleSettings s;
    s.duration = 1.0f;
    // Longer than the whole 2.6 s run, so nothing dies and the live count equals the number
    // emitted.
    s.startLifetime = 10.0f;
    s.rateOverTime = 30.0f;
    ParticleSystem& once = MakeSystem(world, s);
    s.rateOverTime = 0.0f;
    s.bursts = {{0.25f, 4}};
    s.looping = true;
    ParticleSystem& loop = MakeSystem(world, s);
    world.StepSeconds(2.6);
    EXPECT_NEAR(once.ParticleCount(), 30, 1);
    EXPECT_FALSE(once.IsEmitting());
    EXPECT_EQ(loop.ParticleCount(), 12);  // at 0.25, 1.25 and 2.25 s
    EXPECT_TRUE(loop.IsEmitting());
}

TEST(ParticleSystem, MaxParticlesCapsEmission) {
    test::TestWorld world;
    ParticleSettings s = Burst(50, 5.0f);
    s.maxParticles = 20;
    ParticleSystem& ps = MakeSystem(world, s);
    world.Step();
    EXPECT_EQ(ps.ParticleCount(), 20);
    // Emit is held to the same cap: 20 are alive, so none of these 5 is added.
    ps.Emit(5);
    EXPECT_EQ(ps.ParticleCount(), 20);
}

TEST(ParticleSystem, StopLetsParticlesFinishUnlessCleared) {
    test::TestWorld world;
    // The burst is empty, so the particles come from the rate alone: about 30 after half a second,
    // well over the 20 asked for below.
    ParticleSettings s = Burst(0, 1.0f);
    s.rateOverTime = 60.0f;
    s.looping = true;
    ParticleSystem& ps = MakeSystem(world, s);
    world.StepSeconds(0.5);
    const int alive = ps.ParticleCount();
    ASSERT_GT(alive, 20);
    ps.Stop();
    world.Step();
    EXPECT_FALSE(ps.IsEmitting());
    EXPECT_TRUE(ps.IsPlaying());
    EXPECT_LE(ps.ParticleCount(), alive);
    // Longer than the 1 s lifetime, so even a particle born just before Stop is gone.
    world.StepSeconds(1.1);
    EXPECT_FALSE(ps.IsPlaying());

    ps.Play();
    world.StepSeconds(0.3);
    ASSERT_GT(ps.ParticleCount(), 0);
    // Clearing acts at once: the checks below run without another step.
    ps.Stop(true);
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_FALSE(ps.IsPlaying());
}

// An idle system is left alone by the frame; what starts it again must also bring its updates back.
TEST(ParticleSystem, AnIdleSystemComesBackForEmitAndPlay) {
    test::TestWorld world;
    ParticleSettings s = Burst(4, 0.5f);
    s.playOnAwake = false;
    ParticleSystem& ps = MakeSystem(world, s);
    world.Step(3);
    EXPECT_FALSE(ps.IsPlaying());
    ps.Emit(2);
    world.Step();
    ASSERT_EQ(ps.ParticleCount(), 2);
    // An age of exactly one frame shows that the step after Emit updated the system; had it stayed
    // idle, the age would still be 0.
    EXPECT_FLOAT_EQ(ps.Particles()[0].age, world.FrameSeconds()) << "emitted particles are simulated";
    world.StepSeconds(0.6);
    EXPECT_FALSE(ps.IsPlaying());
    ps.Play();
    world.Step();
    // The two emitted particles have died by now, so 4 is the new burst alone.
    EXPECT_EQ(ps.ParticleCount(), 4);
    world.StepSeconds(1.1);
    EXPECT_FALSE(ps.IsPlaying());
}

TEST(ParticleSystem, DeactivatingClearsAndReactivatingPlaysAgain) {
    test::TestWorld world;
    ParticleSystem& ps = MakeSystem(world, Burst(7, 5.0f));
    world.Step();
    // The 5 s lifetime means the particles go because of this call, not from age. After
    // reactivation, 7 means one fresh burst and no leftovers.
    ps.GetGameObject().SetActive(false);
    EXPECT_EQ(ps.ParticleCount(), 0);
    ps.GetGameObject().SetActive(true);
    world.Step();
    EXPECT_EQ(ps.ParticleCount(), 7);
}

TEST(ParticleSystem, ParticlesFlyFromTheObjectFallWithGravityAndFollowTheirCurves) {
    test::TestWorld world;
    ParticleSettings s = Burst(40, 1.0f);
    s.shape = ParticleShape::Cone;
    s.coneAngle = 10.0f;
    s.shapeRadius = 0.0f;
    s.startSpeed = 5.0f;
    s.gravityModifier = 1.0f;
    s.startSize = 0.4f;
    s.sizeOverLifetimeEnd = 0.0f;
    s.startColor = Color(1, 0.5f, 0, 1);
    s.colorOverLifetimeEnd = Color(1, 1, 1, 0);
    ParticleSystem& ps = MakeSystem(world, s);
    ps.GetTransform().SetPosition({3.0f, 1.0f, -2.0f});
    world.Step();
    ASSERT_EQ(ps.ParticleCount(), 40);
    for (const Particle& p : ps.Particles()) {
        // With no radius the burst is born at the object's own position, and in its first frame it
        // has not moved yet.
        EXPECT_EQ(p.position, Vector3(3.0f, 1.0f, -2.0f));
        // The cosine of 10 degrees is about 0.985, so the upward speed is at least 4.92, just over
        // the bound of 4.89.
        EXPECT_GT(p.velocity.y, 5.0f * 0.98f - 0.01f);  // within 10 degrees of up
    }
    world.StepSeconds(0.5);
    for (const Particle& p : ps.Particles()) {
        // Half a second of gravity takes off about 4.9; asking for only 0.45 s of it leaves three
        // frames of slack.
        EXPECT_LT(p.velocity.y, 5.0f - 9.81f * 0.45f);
        // Size and alpha both run straight down to 0: at half its life a particle has size 0.2 and
        // alpha 0.5. Red is 1 at both ends, so it must not change.
        EXPECT_NEAR(ps.SizeOf(p), 0.4f * (1.0f - p.NormalizedAge()), 1e-4f);
        const Color c = ps.ColorOf(p);
        EXPECT_NEAR(c.r, 1.0f, 1e-5f);
        EXPECT_NEAR(c.a, 1.0f - p.NormalizedAge(), 1e-4f);
    }
}

}  // namespace
}  // namespace bc
