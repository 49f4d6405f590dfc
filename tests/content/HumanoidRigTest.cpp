// The humanoid rig in each of its dresses: the clips of the controllers that drive it move only
// bones it built (an animator skips a path it cannot find, so a renamed bone would just stand
// still), and the robe's attach points are where the hero's bone paths look for them.

#include "content/EnemyPrefabs.h"
#include "content/HeroPrefab.h"
#include "content/HumanoidRig.h"
#include "content/MinionPrefabs.h"
#include "platform/anim/AnimationClip.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "support/platform/TestWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace bc {
namespace {

TEST(HumanoidRig, EveryClipOfEachDressesControllersMovesBonesTheDressBuilt) {
    const struct {
        const char* name;
        content::RigDress dress;
        std::vector<AnimatorControllerPtr> controllers;
    } cases[] = {
        {"flesh", content::RigDress::Flesh, {content::EnemyController()}},
        {"bones", content::RigDress::Bones, {content::MinionController()}},
        {"robe", content::RigDress::Robe, {content::HeroMeleeController(), content::HeroBowController()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestWorld world;
        GameObject& root = world.Create("Root");
        content::BuildHumanoidRig(root, c.dress, Color(1, 1, 1), Color(1, 1, 1));
        for (const AnimatorControllerPtr& controller : c.controllers)
            for (const AnimatorState& state : controller->States())
                for (const AnimationClipPtr& clip : state.Clips())
                    for (const BoneTrack& track : clip->Tracks())
                        EXPECT_NE(root.GetTransform().Find(track.path), nullptr) << clip->Name() << " moves " << track.path;
    }
}

TEST(HumanoidRig, TheRobesAttachPointsLieAtTheHerosBonePaths) {
    test::TestWorld world;
    GameObject& root = world.Create("Root");
    const content::HumanoidRig rig = content::BuildHumanoidRig(root, content::RigDress::Robe, Color(1, 1, 1), Color(1, 1, 1));
    namespace b = content::hero_bones;
    const content::RigAttachPoints& at = rig.attach;
    const struct {
        const char* path;
        const Transform* point;
    } points[] = {
        {b::WeaponPoint, at.weapon},        {b::BowPoint, at.bow},
        {b::ScytheTwoHandedPoint, at.scytheTwoHanded}, {b::HelmPoint, at.helm},
        {b::ArmorPoint, at.armor},          {b::CapePoint, at.cape},
        {b::BracerLeftPoint, at.bracerL},   {b::BracerRightPoint, at.bracerR},
        {b::LeftBootPoint, at.bootL},       {b::RightBootPoint, at.bootR},
        {b::Horns, at.horns},               {b::HandL, rig.handL ? &rig.handL->GetTransform() : nullptr},
        {b::HandR, &rig.handR->GetTransform()}, {b::Model, &rig.model->GetTransform()},
    };
    for (const auto& p : points) {
        ASSERT_NE(p.point, nullptr) << p.path;
        EXPECT_EQ(root.GetTransform().Find(p.path), p.point) << p.path;
    }
}

}  // namespace
}  // namespace bc
