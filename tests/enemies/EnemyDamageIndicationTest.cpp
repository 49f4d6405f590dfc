/*
 * Checks how a unit shows damage: armour pieces come loose as health falls, and a flash of colour
 * has to end on the colours it began with. Armoured builds the unit by hand, without a spawner,
 * and keeps references to its parts. DamageIndication releases pieces from the last towards the
 * first, and ShowDamage starts the flash; stepping the world then carries the flight, the
 * shrinking and the fading.
 */
#include "support/game/EnemyFixture.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/SkinnedMeshRenderer.h"

#include <gtest/gtest.h>

namespace bc::test {
namespace {

/// A body with four armour pieces that can fall and two that flash.
struct Armoured {
    explicit Armoured(TestWorld& world) {
        world.Build([&](Scene& scene) {
            GameObject& root = scene.CreateObject("Unit");
            flash = &root.AddComponent<EnemyDamageIndication>();
            body = &scene.CreateObject("Body", &root.GetTransform()).AddComponent<Renderer>();
            body->SetMaterialColor(Color(0.1f, 0.6f, 0.1f));
            EnemyDamageIndication::Config config;
            config.meshRenderer = body;
            config.colorToPunch = Color(1, 0, 0);
            for (int i = 0; i < 2; ++i) {
                Renderer& a = scene.CreateObject("Armor", &root.GetTransform()).AddComponent<Renderer>();
                // The two armour parts get different reds, 0.2 and 0.4, so giving one the other's
                // colour back would be noticed.
                a.SetMaterialColor(Color(0.2f * float(i + 1), 0.2f, 0.9f));
                config.armorParts.push_back(&a);
                armor.push_back(&a);
            }
            for (int i = 0; i < 4; ++i) {
                GameObject& piece = scene.CreateObject("Piece" + std::to_string(i), &root.GetTransform());
                piece.GetTransform().SetLocalPosition({0, 1.0f + 0.2f * float(i), 0});
                auto& rb = piece.AddComponent<Rigidbody>();
                rb.SetIsKinematic(true);
                auto& collider = piece.AddComponent<BoxCollider>();
                collider.SetSize({0.2f, 0.2f, 0.2f});
                // While worn, a piece is kinematic and has no active collider, so it follows the
                // unit. Falling has to reverse both.
                collider.SetEnabled(false);
                config.looseEquipmentParts.push_back(&rb);
                pieces.emplace_back(piece);
            }
            flash->Configure(config);
        });
        world.Step();
    }
    // A piece counts as fallen once it has no parent or no longer exists. The null test comes
    // first because a shrunken piece is destroyed. Indices come out in rising order, so they
    // compare directly with lists such as {2, 3}.
    std::vector<int> Fallen() const {
        std::vector<int> out;
        for (size_t i = 0; i < pieces.size(); ++i)
            if (!pieces[i] || pieces[i]->GetTransform().Parent() == nullptr) out.push_back(int(i));
        return out;
    }

    EnemyDamageIndication* flash = nullptr;
    Renderer* body = nullptr;
    std::vector<Renderer*> armor;
    std::vector<Ref<GameObject>> pieces;
};

TEST(EnemyDamageIndication, KnocksArmourOffAsHealthFalls) {
    struct Step {
        float percent;
        std::vector<int> fallen;  // all fallen pieces after this call
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"85 % holds everything, 75 % the fourth, 74 % the third", {{85, {}}, {75, {3}}, {74, {2, 3}}}},
        {"a first call at 30 % knocks three off together", {{30, {1, 2, 3}}}},
        {"exactly 80 % holds; below nothing is left at 0", {{80, {}}, {0, {0, 1, 2, 3}}}},
        {"negative health takes all", {{-10, {0, 1, 2, 3}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        Armoured unit(world);
        // The calls of one case act on the same unit, so earlier ones matter: 75 and then 74 take
        // two pieces, while a first call at 70, in the next test, takes just one.
        for (const Step& s : c.steps) {
            // Full health is 100 here, so the current health passed in is also the percentage.
            unit.flash->DamageIndication(s.percent, 100.0f);
            EXPECT_EQ(unit.Fallen(), s.fallen) << s.percent << " %";
        }
    }
}

TEST(EnemyDamageIndication, AFallenPieceFlies_ShrinksAndGoes) {
    TestWorld world;
    Armoured unit(world);
    unit.flash->DamageIndication(70, 100);
    GameObject& piece = *unit.pieces[3].Get();
    EXPECT_FALSE(piece.GetComponent<Rigidbody>()->IsKinematic());
    EXPECT_TRUE(piece.GetComponent<Collider>()->Enabled());
    world.StepSeconds(1.0);
    EXPECT_LT(piece.GetTransform().LocalScale().x, 1.0f);
    // 2.1 s in all after the fall, by which time the piece has shrunk away and been destroyed.
    world.StepSeconds(1.1);
    EXPECT_EQ(unit.pieces[3].Get(), nullptr);
    EXPECT_EQ(unit.flash->LooseEquipmentPartCount(), 3u);
}

TEST(EnemyDamageIndication, OverlappingFlashesEndAtTheOwnColours) {
    TestWorld world;
    Armoured unit(world);
    const Color body = unit.body->MaterialColor();
    const Color armor1 = unit.armor[1]->MaterialColor();
    unit.flash->ShowDamage();
    world.StepSeconds(0.1);
    // Starts while the body is still tinted by the first flash. If the tint were taken for the
    // body's own colour, the fade would end on the wrong one.
    unit.flash->ShowDamage();
    world.StepSeconds(0.25);
    EXPECT_NE(unit.body->MaterialColor(), body);
    world.StepSeconds(0.5);
    EXPECT_EQ(unit.body->MaterialColor(), body);
    EXPECT_EQ(unit.armor[1]->MaterialColor(), armor1);
}

// A body whose parts differ in colour: each part fades back to its own, also when flashes overlap
// and when the component is destroyed by a death during the flash.
TEST(EnemyDamageIndication, EachPartOfAManyColouredBodyGetsItsOwnColourBack) {
    struct Case {
        const char* name;
        bool secondFlash;
        bool dies;
    } cases[] = {
        {"one flash", false, false},
        {"two flashes 0.1 s apart", true, false},
        {"a flash, then death during it", false, true},
    };
    const Color own[] = {Color(0.6f, 0.2f, 0.2f), Color(0.1f, 0.1f, 0.1f), Color(0.8f, 0.7f, 0.3f)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        EnemyDamageIndication* flash = nullptr;
        std::vector<MeshRenderer*> parts;
        Renderer* armor = nullptr;
        world.Build([&](Scene& scene) {
            GameObject& root = scene.CreateObject("Unit");
            flash = &root.AddComponent<EnemyDamageIndication>();
            auto& body = scene.CreateObject("Model", &root.GetTransform()).AddComponent<SkinnedMeshRenderer>();
            for (const Color& color : own) {
                auto& part = scene.CreateObject("Part", &body.GetTransform()).AddComponent<MeshRenderer>();
                // The parts are reached through the body: the flash is configured with the skinned
                // renderer alone, yet has to tint and restore each part separately.
                body.AddPart(part);
                part.SetMaterialColor(color);
                parts.push_back(&part);
            }
            armor = &scene.CreateObject("Armor", &root.GetTransform()).AddComponent<Renderer>();
            armor->SetMaterialColor(Color(0.2f, 0.2f, 0.9f));
            EnemyDamageIndication::Config config;
            config.meshRenderer = &body;
            config.armorParts = {armor};
            config.colorToPunch = Color(1, 0, 0);
            flash->Configure(config);
        });
        world.Step();

        flash->ShowDamage();
        world.StepSeconds(0.1);
        if (c.secondFlash) flash->ShowDamage();
        // The fade has to outlive its component: 0.2 s later the parts must still be tinted, and
        // in the end they must be back at their own colours.
        if (c.dies) Destroy(flash);
        world.StepSeconds(0.2);
        // The reddest part has a red of 0.8 by itself, so a value above 0.85 can come only from
        // the flash.
        for (MeshRenderer* part : parts) EXPECT_GT(part->MaterialColor().r, 0.85f) << "flashing";
        world.StepSeconds(0.8);
        // By now 1.1 s have passed since the first flash and 1 s since the second, so both are
        // over.
        for (size_t i = 0; i < parts.size(); ++i) EXPECT_EQ(parts[i]->MaterialColor(), own[i]) << "part " << i;
        EXPECT_EQ(armor->MaterialColor(), Color(0.2f, 0.2f, 0.9f));
    }
}

}  // namespace
}  // namespace bc::test
