/*
 * Checks the white flash that the hero's body and armour show when he takes damage. Each test
 * deals damage through the stats, looks at the material colours about 0.25 s later, near the peak,
 * and again once the flash has had time to end. The checks at the peak allow a tolerance, while
 * the final ones demand the exact starting colour, since a small leftover would otherwise build up
 * with each hit.
 */
#include "support/game/HeroFixture.h"
#include "content/HeroPrefab.h"
#include "platform/core/Prefab.h"
#include "platform/graphics/MeshRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

using namespace bc;
using bc::test::HeroHealthRig;

namespace {

constexpr Color White = Color::White();

/// Close to the colour: the flash is caught a few frames before it peaks.
bool Near(Color a, Color b) {
    // Alpha is left out, so two colours that differ only in transparency count as near.
    return std::abs(a.r - b.r) < 0.05f && std::abs(a.g - b.g) < 0.05f && std::abs(a.b - b.b) < 0.05f;
}

Renderer& MakePiece(test::TestWorld& world, HeroHealthRig& hero, const char* name, Color color) {
    // The piece hangs under the body's transform, as worn armour would, but it flashes only once a
    // test passes it to AddArmorPart.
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
    // This makes 0.65 s since the hit, by which time the exact colour must be back.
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
    // The step lets the destruction finish, so the next piece is added while the old entry refers
    // to a dead renderer.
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
    // This hit lands while the colours are already on their way to white. Taking the current
    // colour as the one to return to would leave the parts tinted for good.
    hero.stats->TakeDamage(10);
    world.StepSeconds(0.45);
    EXPECT_NE(hero.body->MaterialColor(), HeroHealthRig::BodyColor);  // still flashing
    // The body is due back 0.75 s after the second hit, not counted from the first.
    world.StepSeconds(0.3);
    EXPECT_EQ(hero.body->MaterialColor(), HeroHealthRig::BodyColor);
    EXPECT_EQ(boots.MaterialColor(), bootColor);
}

// The real hero's body is many parts in many colours (robe, face, belt, eyes, horns, boots): each
// part fades back to its own colour, also after overlapping hits and a death during the flash.
TEST(PlayerDamageIndication, EveryPartOfTheHerosBodyGetsItsOwnColourBack) {
    struct Case {
        const char* name;
        float secondHitAfter;  // < 0: a single hit
        float secondDamage;
    } cases[] = {
        {"one hit", -1.0f, 0.0f},
        {"two hits 0.1 s apart", 0.1f, 10.0f},
        {"a hit, then the killing blow during the flash", 0.1f, 100000.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestWorld world;
        Player& hero = Instantiate(content::HeroPrefab({}), {}, Quaternion::Identity());
        world.Step();
        std::vector<std::pair<MeshRenderer*, Color>> parts;
        std::set<std::tuple<float, float, float>> distinct;
        for (MeshRenderer* r : hero.GetGameObject().GetComponentsInChildren<MeshRenderer>(true)) {
            parts.emplace_back(r, r->MaterialColor());
            distinct.insert({r->MaterialColor().r, r->MaterialColor().g, r->MaterialColor().b});
        }
        ASSERT_GE(distinct.size(), 3u) << "the body is not of one colour";

        hero.Stats()->TakeDamage(10);
        if (c.secondHitAfter >= 0.0f) {
            world.StepSeconds(c.secondHitAfter);
            hero.Stats()->TakeDamage(c.secondDamage);
        }
        // The look falls 0.25 s after the first hit in every case: 0.25 - 0.1 = 0.15 s remains
        // after a second hit, and the -1 of a single hit is raised to 0.
        world.StepSeconds(0.25 - std::max(c.secondHitAfter, 0.0f));
        size_t flashing = 0;
        // A part that is nearly white by itself hardly changes when it flashes, so it is counted
        // as flashing. The conditional applies to the whole "or" expression.
        for (const auto& [r, own] : parts) flashing += r->MaterialColor() != own || Near(own, White) ? 1 : 0;
        EXPECT_EQ(flashing, parts.size()) << "the whole body flashes";
        world.StepSeconds(1.0);
        for (const auto& [r, own] : parts) EXPECT_EQ(r->MaterialColor(), own) << r->GetGameObject().Name();
    }
}
