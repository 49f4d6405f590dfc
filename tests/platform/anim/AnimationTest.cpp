/*
 * Plays single clips through the Animation component, with no controller and no states, and steps
 * a test world to watch the animated object and the clip's event. A step is 1/60 s, so the frame
 * counts below turn straight into clip time.
 */
#include "platform/anim/Animation.h"
#include "support/platform/TestWorld.h"

#include <gtest/gtest.h>

using namespace bc;
using bc::test::TestWorld;

namespace {

class Listener : public Component {};

}  // namespace

TEST(Animation, PlaysItsDefaultClipOnceOnEnable) {
    TestWorld world;
    AnimationClipPtr open = ClipBuilder("Open", 0.5f).Rotate("Lid", {{0, {0, 0, 0}}, {0.5f, {-90, 0, 0}}}).Event(0.5f, "Opened").Build();
    Transform* lid = nullptr;
    Animation* animation = nullptr;
    world.Build([&](Scene& scene) {
        GameObject& chest = scene.CreateObject("Chest");
        lid = &scene.CreateObject("Lid", &chest.GetTransform()).GetTransform();
        animation = &chest.AddComponent<Animation>(open);
    });
    int opened = 0;
    Listener& l = animation->GetGameObject().AddComponent<Listener>();
    // Added when the clip is already playing; the event at 0.5 s is still ahead, so it is heard.
    animation->Events().On("Opened", l, [&] { ++opened; });
    EXPECT_TRUE(animation->IsPlaying());
    // 15 frames are 0.25 s, half the clip, which gives half of -90.
    world.Step(15);
    EXPECT_EQ(lid->LocalRotation(), Quaternion::Euler(-45, 0, 0));
    world.Step(20);
    EXPECT_FALSE(animation->IsPlaying());
    EXPECT_EQ(lid->LocalRotation(), Quaternion::Euler(-90, 0, 0)) << "holds the last pose";
    EXPECT_EQ(opened, 1);
    // Play() restarts from the beginning.
    EXPECT_TRUE(animation->Play());
    // Play() writes the first pose itself: no step has run since the call.
    EXPECT_EQ(lid->LocalRotation(), Quaternion::Identity());
    world.StepSeconds(1.0);
    EXPECT_EQ(opened, 2);
}

TEST(Animation, LoopsUntilStoppedAndWaitsWhenNotAutomatic) {
    TestWorld world;
    AnimationClipPtr spin = ClipBuilder("Spin", 1.0f).Loop().Rotate("", {{0, {0, 0, 0}}, {1, {0, 360, 0}}}).Build();
    GameObject& pickup = world.Create("Pickup");
    Animation& animation = pickup.AddComponent<Animation>(spin, false);
    world.Step(10);
    EXPECT_FALSE(animation.IsPlaying());
    EXPECT_EQ(pickup.GetTransform().LocalRotation(), Quaternion::Identity());
    animation.Play();
    // 2.25 s is two full turns and a quarter: 0.25 * 360 = 90.
    world.StepSeconds(2.25);
    EXPECT_TRUE(animation.IsPlaying());
    EXPECT_EQ(pickup.GetTransform().LocalRotation(), Quaternion::Euler(0, 90, 0));
    animation.Stop();
    world.Step(10);
    EXPECT_FALSE(animation.IsPlaying());
    // Stopping holds the pose reached and does not go back to the start.
    EXPECT_EQ(pickup.GetTransform().LocalRotation(), Quaternion::Euler(0, 90, 0));
    EXPECT_FALSE(pickup.AddComponent<Animation>().Play()) << "no clip, nothing to play";
}
