// The hero stays in sight in the real game scene: walls and props between the play camera and
// him turn see-through while they cover him.

#include "content/Levels.h"
#include "content/Scenes.h"
#include "hero/Player.h"
#include "platform/camera/FadingOccluder.h"
#include "platform/core/Transform.h"
#include "platform/graphics/Renderer.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/storage/PersistentData.h"
#include "platform/storage/SaveStore.h"
#include "platform/storage/TempFolder.h"
#include "support/platform/TestWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace bc {
namespace {

class HeroInSight : public ::testing::Test {
protected:
    void SetUp() override {
        SetPersistentDataPath(folder.Path());
        SaveStore::SetStorageLocation(folder.Path());
        content::RegisterScenes(world.GetEngine());
        world.GetEngine().LoadNow(content::GameScene);
        world.StepSeconds(0.5);
    }
    void TearDown() override {
        SetPersistentDataPath("");
        SaveStore::SetStorageLocation("");
    }

    /// Every solid thing between the play camera and a point of his body, drawn more opaque
    /// than see-through; empty when he is in sight.
    std::vector<std::string> SolidCover() {
        std::vector<std::string> out;
        const Vector3 eye = world.GetScene().Find("HeroCamera")->GetTransform().Position();
        Transform& hero = Player::Instance().GetTransform();
        for (float height : {0.5f, 1.0f, 1.5f}) {
            const Vector3 to = hero.Position() + Vector3{0, height, 0} - eye;
            for (const RaycastHit& hit : Physics::RaycastAll(eye, to.Normalized(), to.Magnitude())) {
                const GameObject& go = hit.collider->GetGameObject();
                if (go.GetComponentInParent<Player>()) continue;
                for (const Renderer* r : go.GetComponentsInChildren<Renderer>())
                    if (r->Visible() && r->MaterialColor().a > 0.5f) out.push_back(go.Name());
            }
        }
        return out;
    }

    test::TempFolder folder;
    test::TestWorld world;
};

TEST_F(HeroInSight, WallsBetweenTheCameraAndHimTurnSeeThrough) {
    const struct {
        const char* where;
        const char* level;  // null: at home
        double seconds;     // walking south, towards the camera, into the wall behind him
        const char* wall;
    } walks[] = {
        {"corridor", content::FirstCorridorName, 1.5, "WallSouth"},
        {"home land", nullptr, 6.0, "WallSouth"},
    };
    for (const auto& w : walks) {
        SCOPED_TRACE(w.where);
        if (w.level) {
            ASSERT_TRUE(content::EnterLevel(w.level));
            world.StepSeconds(0.5);
        }
        EXPECT_TRUE(SolidCover().empty()) << "in sight at the start";
        world.HoldStick({0.0f, -1.0f});
        world.StepSeconds(w.seconds);
        world.ReleaseStick();
        world.StepSeconds(0.5);
        const std::vector<std::string> cover = SolidCover();
        EXPECT_TRUE(cover.empty()) << cover.size() << " solid, the first " << (cover.empty() ? "" : cover.front());

        // The wall he stands against is the one that faded.
        Transform& hero = Player::Instance().GetTransform();
        const GameObject* wall = nullptr;
        for (const FadingOccluder* o : world.GetScene().FindObjectsOfType<FadingOccluder>())
            if (o->GetGameObject().Name() == w.wall &&
                (!wall || (o->GetTransform().Position() - hero.Position()).SqrMagnitude() <
                              (wall->GetTransform().Position() - hero.Position()).SqrMagnitude()))
                wall = &o->GetGameObject();
        ASSERT_NE(wall, nullptr);
        EXPECT_LT(wall->GetComponent<FadingOccluder>()->Opacity(), 1.0f);
        if (w.level) {
            // Back home for the next walk.
            world.GetEngine().LoadNow(content::GameScene);
            world.StepSeconds(0.5);
        }
    }
}

}  // namespace
}  // namespace bc
