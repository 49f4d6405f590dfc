/*
 * Checks how a loot table turns a death into pieces and magnets. The first test asks for piece
 * counts directly; the other two call CheckForSpawn at chosen points, read the two lists it fills,
 * and step the world so that thrown pieces land and expire. The lists hold Refs, which test false
 * once their object is destroyed, and the tests rely on that to see what has vanished.
 */
#include "support/game/ResourceFixture.h"

#include "platform/physics/Rigidbody.h"
#include "resources/LevelResourceDropChance.h"
#include "resources/Magnet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace bc::test {
namespace {

// The product is cut toward zero and then held between 0 and 1000. With 1.5, k = 3 gives 4.5 and
// so 4 pieces. A negative or NaN factor gives 0, and 3e9 gives 1000 from k = 1 on but still 0 for
// k = 0.
TEST(LevelResourceDropChance, PieceCountsTruncateTheMultipliedFactorWithinBounds) {
    TestWorld world;
    GameObject& go = world.Create("Level");
    struct Case {
        float multiply;
        int counts[5];
    };
    for (const Case& c : {Case{1.0f, {0, 1, 2, 3, 4}}, Case{1.5f, {0, 1, 3, 4, 6}}, Case{2.0f, {0, 2, 4, 6, 8}},
                          Case{0.2f, {0, 0, 0, 0, 0}}, Case{-3.0f, {0, 0, 0, 0, 0}},
                          Case{std::numeric_limits<float>::quiet_NaN(), {0, 0, 0, 0, 0}},
                          Case{3e9f, {0, 1000, 1000, 1000, 1000}}}) {
        SCOPED_TRACE(c.multiply);
        LevelResourceDropChance& table = go.AddComponent<LevelResourceDropChance>();
        table.Configure({.moneyMultiply = c.multiply});
        for (int k = 0; k < 5; ++k) EXPECT_EQ(table.PieceCount(k), c.counts[k]) << "k " << k;
    }
}

TEST(LevelResourceDropChance, ABurstLandsItsPiecesAFewMetresAroundAndTheyVanishAfterAMinute) {
    ResourceWorld w(11, {0.0f, 0.0f, -30.0f});
    GameObject& go = w.world.Create("Level");
    LevelResourceDropChance& table = content::AddLevelLootTable(go, 1.0f, 0.0f, 2.0f);
    const Vector3 death{5.0f, 0.0f, 10.0f};
    std::set<size_t> counts;
    size_t total = 0;
    for (int i = 0; i < 6; ++i) {
        // No step runs between drops, so no piece can expire and the growth of the list is the
        // size of one burst.
        const size_t before = total;
        table.CheckForSpawn(death);
        total = table.SpawnedResources().size();
        counts.insert(total - before);
    }
    // Sizes fit the 2.0 row of the first test: 0, 2, 4, 6 or 8 pieces.
    for (size_t n : counts) EXPECT_TRUE(n % 2 == 0 && n <= 8) << n;
    ASSERT_GT(total, 6u);
    EXPECT_TRUE(table.CollectableUnits().empty()) << "no magnet at chance 0";

    float highest = 0.0f;
    for (int f = 0; f < 60; ++f) {
        w.world.Step();
        for (const Ref<Rigidbody>& r : table.SpawnedResources()) highest = std::max(highest, r->GetTransform().Position().y);
    }
    w.world.StepSeconds(3.0);
    EXPECT_LT(highest, 4.0f) << "thrown up, not launched out of sight";
    float farthest = 0.0f;
    for (const Ref<Rigidbody>& r : table.SpawnedResources()) {
        const Vector3 p = r->GetTransform().Position();
        farthest = std::max(farthest, std::hypot(p.x - death.x, p.z - death.z));
        EXPECT_NEAR(p.y, 0.2f, 0.1f) << "lying on the ground";
    }
    EXPECT_GT(farthest, 0.8f) << "spread apart";
    EXPECT_LT(farthest, 8.0f);

    // The pieces have already lived 60 frames and 3 s, so this brings their age to the lifetime
    // plus those 60 frames, just past the end.
    w.world.StepSeconds(LevelResourceDropChance::PieceLifetime - 3.0);
    for (const Ref<Rigidbody>& r : table.SpawnedResources()) EXPECT_FALSE(r) << "gone after a minute";
    // The next drop forgets the gone ones.
    table.CheckForSpawn(death);
    EXPECT_LE(table.SpawnedResources().size(), 8u);
}

TEST(LevelResourceDropChance, TheMagnetRollIsItsOwnAndResetAllClearsWhatIsLeft) {
    ResourceWorld w(2, {0.0f, 0.0f, -30.0f});
    GameObject& go = w.world.Create("Level");
    LevelResourceDropChance& magnets = content::AddLevelLootTable(go, 0.0f, 1.0f, 2.0f);
    for (int i = 0; i < 3; ++i) magnets.CheckForSpawn({2.0f * static_cast<float>(i), 0.0f, 0.0f});
    ASSERT_EQ(magnets.CollectableUnits().size(), 3u) << "a magnet every time, whatever the money roll";
    EXPECT_TRUE(magnets.SpawnedResources().empty());
    // One is collected (it leaves the list and the world); the rest go with ResetAll.
    Ref<CollectableUnitBase> first = magnets.CollectableUnits()[0];
    // The entry leaves the list before its object is destroyed, and the Ref taken above keeps a
    // handle to the object once the entry is gone.
    magnets.RemoveFromLists(*first);
    Destroy(first->GetGameObject());
    w.world.Step();
    EXPECT_EQ(magnets.CollectableUnits().size(), 2u);
    // Held across ResetAll to show that the magnet object itself is destroyed, not merely dropped
    // from the list.
    Ref<CollectableUnitBase> second = magnets.CollectableUnits()[0];
    magnets.ResetAll();
    w.world.Step();
    EXPECT_FALSE(second);
    EXPECT_TRUE(magnets.CollectableUnits().empty());
    EXPECT_TRUE(w.world.GetScene().FindObjectsOfType<Magnet>().empty());
}

}  // namespace
}  // namespace bc::test
