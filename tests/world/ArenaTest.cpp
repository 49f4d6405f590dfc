#include "content/ArenaScene.h"
#include "content/Layers.h"
#include "support/game/HeroFixture.h"
#include "platform/core/Debug.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "world/Arena.h"
#include "world/ArenaChunk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

namespace bc::test {
namespace {

constexpr float S = content::ChunkSize;

/// The game's chunk templates around a first chunk at the origin, and a hero whose body the
/// chunk volumes notice, carrying the far-behind volume on a child.
struct ArenaWorld {
    explicit ArenaWorld(bool arenaLevel = true, bool withTemplates = true) : hero(world) {
        content::ApplyLayerMatrix();
        world.Build([&](Scene& scene) {
            GameObject& go = scene.CreateObject("Arena");
            if (arenaLevel) go.AddComponent<Arena>();
            builder = &go.AddComponent<ArenaBuilder>();
            if (withTemplates) builder->SetChunkTemplates(content::ArenaChunkTemplates());
            GameObject& h = hero.player->GetGameObject();
            h.SetLayer(content::layers::Hero);
            h.AddComponent<Rigidbody>().SetIsKinematic(true);
            h.AddComponent<CapsuleCollider>().SetCenter({0, 1, 0});
            GameObject& far = scene.CreateObject("PlayerRadialDestroyer", &h.GetTransform());
            far.SetLayer(content::layers::FarBehind);
            auto& volume = far.AddComponent<SphereCollider>();
            volume.SetIsTrigger(true);
            volume.SetRadius(content::FarBehindRadius);
            far.AddComponent<PlayerRadialDestroyer>();
        });
        first = builder->SpawnInitialChunk(builder->GetTransform());
        world.Step(2);
    }
    /// Puts the hero at (x, z) and lets the volumes report.
    void Visit(float x, float z) {
        hero.player->GetTransform().SetPosition({x, 0, z});
        world.Step(3);
    }
    /// Walks in 3 m steps to (x, z) along one axis.
    void WalkTo(float x, float z) {
        const Vector3 from = hero.player->GetTransform().Position();
        const Vector3 to{x, 0, z};
        const int steps = int(std::ceil(Vector3::Distance(from, to) / 3.0f));
        for (int i = 1; i <= steps; ++i) {
            const Vector3 at = Vector3::Lerp(from, to, float(i) / float(steps));
            Visit(at.x, at.z);
        }
    }
    /// The living chunks by grid cell; a cell holding two counts twice.
    std::map<std::pair<int, int>, int> Cells() const {
        std::map<std::pair<int, int>, int> cells;
        for (const ArenaChunk* c : builder->CreatedChunks()) {
            const Vector3 p = c->GetTransform().Position();
            ++cells[{int(std::lround(p.x / S)), int(std::lround(p.z / S))}];
        }
        return cells;
    }
    ArenaChunk* At(int cx, int cz) const {
        for (ArenaChunk* c : builder->CreatedChunks())
            if (Vector3::Distance(c->GetTransform().Position(), {float(cx) * S, 0, float(cz) * S}) < 0.01f) return c;
        return nullptr;
    }
    /// Every chunk lists each chunk beside it, and only those.
    void ExpectLinked() const {
        for (ArenaChunk* c : builder->CreatedChunks()) {
            const Vector3 p = c->GetTransform().Position();
            for (int side = 0; side < ArenaChunk::Sides; ++side) {
                const Vector3 q = p + ArenaChunk::SideDirection(side) * S;
                ArenaChunk* there = At(int(std::lround(q.x / S)), int(std::lround(q.z / S)));
                EXPECT_EQ(c->Neighbour(side), there) << "chunk at " << p.x << "," << p.z << " side " << side;
            }
        }
    }

    TestWorld world;
    HeroHealthRig hero;
    ArenaBuilder* builder = nullptr;
    ArenaChunk* first = nullptr;
};

// Nearing an edge makes the one neighbour there, linked both ways; coming back makes no second.
TEST(ArenaChunk, AnEdgeMakesOneNeighbourOnceAndACornerMakesThree) {
    struct Case {
        const char* name;
        float x, z;
        std::vector<std::pair<int, int>> made;
    } cases[] = {{"left edge", -12, 0, {{-1, 0}}},
                 {"forward edge", 0, 12, {{0, 1}}},
                 {"right edge", 12, 0, {{1, 0}}},
                 {"back edge", 0, -12, {{0, -1}}},
                 {"forward-right corner", 12, 12, {{0, 1}, {1, 1}, {1, 0}}},
                 {"left-back corner", -12, -12, {{-1, 0}, {-1, -1}, {0, -1}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArenaWorld w;
        w.Visit(c.x, c.z);
        w.Visit(0, 0);
        w.Visit(c.x, c.z);
        const auto cells = w.Cells();
        EXPECT_EQ(cells.size(), c.made.size() + 1);
        for (const auto& cell : c.made) EXPECT_EQ(cells.count(cell) ? cells.at(cell) : 0, 1) << cell.first << "," << cell.second;
        w.ExpectLinked();
    }
}

// A chunk two cells away is not the neighbour: the open side in between fills when the hero
// comes, and the three end up linked in a row.
TEST(ArenaChunk, AChunkBeyondTheNextCellIsNotTakenForTheNeighbour) {
    ArenaWorld w;
    w.builder->CreateChunk({0, 0, 2 * S});
    w.world.Step(2);
    w.first->CheckNeighbours();
    EXPECT_EQ(w.first->Neighbour(1), nullptr);
    w.Visit(0, 12);
    ASSERT_NE(w.At(0, 1), nullptr);
    w.ExpectLinked();
}

// Walking out and back round a loop: far chunks go, the ground the hero comes back to is whole,
// no cell holds two chunks, and the volume acts only in an arena level.
TEST(PlayerRadialDestroyer, FarChunksAndLooseThingsGoAndTheWayBackIsWholeAgain) {
    for (bool arena : {true, false}) {
        SCOPED_TRACE(arena ? "arena" : "no arena level");
        ArenaWorld w(arena);
        GameObject& coin = w.world.Create("Coin", {3, 0.5f, 3});
        coin.SetLayer(content::layers::Pickups);
        coin.AddComponent<BoxCollider>().SetSize({0.3f, 0.3f, 0.3f});
        Ref<GameObject> coinAlive(coin);
        w.WalkTo(0, 300);
        if (!arena) {
            EXPECT_NE(w.At(0, 0), nullptr);
            EXPECT_TRUE(coinAlive);
            continue;
        }
        EXPECT_FALSE(coinAlive);
        // What lies wholly outside the volume is gone.
        const float reach = content::FarBehindRadius + S * 0.7072f;
        for (ArenaChunk* c : w.builder->CreatedChunks())
            EXPECT_LE(Vector3::Distance(c->GetTransform().Position(), {0, 0, 300}), reach) << "far behind and still there";
        EXPECT_EQ(w.At(0, 0), nullptr);
        EXPECT_NE(w.At(0, 10), nullptr);
        // Round a loop and home: every cell on the way is ground again, once.
        w.WalkTo(60, 300);
        w.WalkTo(60, 0);
        w.WalkTo(0, 0);
        for (const auto& [cell, count] : w.Cells()) EXPECT_EQ(count, 1) << cell.first << "," << cell.second;
        // Back home, what is near him stands again; the far end of the loop is gone.
        for (int cz = 0; cz <= 5; ++cz) EXPECT_NE(w.At(2, cz), nullptr) << cz;
        EXPECT_EQ(w.At(2, 10), nullptr);
        EXPECT_NE(w.At(0, 0), nullptr);
        EXPECT_NE(w.At(1, 0), nullptr);
        w.ExpectLinked();
    }
}

TEST(ArenaBuilder, NoTemplatesLogsOnceAndMakesNothing) {
    std::vector<std::string> log;
    Debug::SetCapture(&log);
    Debug::SetQuiet(true);
    ArenaWorld w(true, false);
    EXPECT_EQ(w.first, nullptr);
    EXPECT_EQ(w.builder->CreateChunk({}), nullptr);
    Debug::SetCapture(nullptr);
    Debug::SetQuiet(false);
    EXPECT_TRUE(w.builder->CreatedChunks().empty());
    EXPECT_EQ(log.size(), 1u);
}

}  // namespace
}  // namespace bc::test
