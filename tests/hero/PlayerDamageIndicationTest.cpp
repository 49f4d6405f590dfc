#include "HeroFixture.h"
#include "platform/core/Prefab.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace bc;
using bc::test::HeroHealthRig;

namespace {

constexpr Color White = Color::White();

/// Close to the colour: the flash is caught a few frames before it peaks.
bool Near(Color a, Color b) {
    return std::abs(a.r - b.r) < 0.05f && std::abs(a.g - b.g) < 0.05f && std::abs(a.b - b.b) < 0.05f;
}

Renderer& MakePiece(test::TestWorld& world, HeroHealthRig& hero, const char* name, Color color) {
    GameObject& go = world.Create(name, {}, &hero.body->GetTransform());
    Renderer& r = go.AddComponent<Renderer>();
    r.SetMaterialColor(color);
    return r;
}

}  // namespace

TEST(PlayerDamageIndication, BodyFlashesToTheColourAndBack) {
    test::TestWorld world;
    HeroHealthRig hero(world);
    hero.stats->TakeDamage(10);
    world.StepSeconds(0.25);
    EXPECT_TRUE(Near(hero.body->MaterialColor(), White));
    world.StepSeconds(0.4);
    EXPECT_EQ(hero.body->MaterialColor(), HeroHealthRig::BodyColor);
}

TEST(PlayerDamageIndication, ReplacedHelmIsSkippedAndTheNewOneRestoresItsOwnColour) {
    test::TestWorld world;
    HeroHealthRig hero(world);
    const Color oldHelmColor{0.8f, 0.2f, 0.2f, 1.0f};
    const Color newHelmColor{0.2f, 0.2f, 0.8f, 1.0f};
    Renderer& oldHelm = MakePiece(world, hero, "OldHelm", oldHelmColor);
    hero.flash->AddArmorPart(oldHelm);
    Destroy(oldHelm.GetGameObject());
    world.Step();
    Renderer& newHelm = MakePiece(world, hero, "NewHelm", newHelmColor);
    hero.flash->AddArmorPart(newHelm);

    hero.stats->TakeDamage(10);
    world.StepSeconds(0.25);
    EXPECT_TRUE(Near(newHelm.MaterialColor(), White));
    EXPECT_TRUE(Near(hero.body->MaterialColor(), White));
    world.StepSeconds(0.4);
    // The destroyed helm keeps its slot, so the new helm gets its own colour back, not the old one's.
    EXPECT_EQ(newHelm.MaterialColor(), newHelmColor);
    EXPECT_EQ(hero.body->MaterialColor(), HeroHealthRig::BodyColor);
}

TEST(PlayerDamageIndication, OverlappingHitsEndInTheRecordedColours) {
    test::TestWorld world;
    HeroHealthRig hero(world);
    const Color bootColor{0.4f, 0.3f, 0.1f, 1.0f};
    Renderer& boots = MakePiece(world, hero, "Boots", bootColor);
    hero.flash->AddArmorPart(boots);

    hero.stats->TakeDamage(10);
    world.StepSeconds(0.1);
    hero.stats->TakeDamage(10);
    world.StepSeconds(0.45);
    EXPECT_NE(hero.body->MaterialColor(), HeroHealthRig::BodyColor);  // still flashing
    world.StepSeconds(0.3);
    EXPECT_EQ(hero.body->MaterialColor(), HeroHealthRig::BodyColor);
    EXPECT_EQ(boots.MaterialColor(), bootColor);
}
