#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/platform/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace bc;

namespace {

/// Writes "<own object> enter|exit <other collider's object>" for each trigger call it receives.
class TriggerLog : public Component {
public:
    explicit TriggerLog(std::vector<std::string>* log) : _log(log) {}
    void OnTriggerEnter(Collider& other) override {
        _log->push_back(Name() + " enter " + other.Name());
        if (onEnter) onEnter(other);
    }
    void OnTriggerExit(Collider& other) override { _log->push_back(Name() + " exit " + other.Name()); }
    std::function<void(Collider&)> onEnter;

private:
    std::vector<std::string>* _log;
};

enum class Kind { StaticSolid, StaticTrigger, KinematicUnit, KinematicTrigger, DynamicBody, Controller };

/// One physics step per frame, and helpers to place the usual participants.
struct TriggerFixture : ::testing::Test {
    test::TestWorld world{1, 0.02f};
    std::vector<std::string> log;

    GameObject& Make(const std::string& name, Kind kind, Vector3 at) {
        GameObject& go = world.Create(name, at);
        go.AddComponent<TriggerLog>(&log);
        switch (kind) {
            case Kind::StaticSolid: go.AddComponent<BoxCollider>(); break;
            case Kind::StaticTrigger: go.AddComponent<BoxCollider>().SetIsTrigger(true); break;
            case Kind::KinematicUnit:
                go.AddComponent<Rigidbody>().SetIsKinematic(true);
                go.AddComponent<CapsuleCollider>();
                break;
            case Kind::KinematicTrigger:
                go.AddComponent<Rigidbody>().SetIsKinematic(true);
                go.AddComponent<SphereCollider>().SetIsTrigger(true);
                break;
            case Kind::DynamicBody: {
                auto& rb = go.AddComponent<Rigidbody>();
                rb.SetUseGravity(false);
                go.AddComponent<SphereCollider>();
                break;
            }
            case Kind::Controller: go.AddComponent<CharacterController>(); break;
        }
        return go;
    }
};

}  // namespace

TEST_F(TriggerFixture, PairsReportToBothSidesOnlyWhenOneHasABody) {
    struct Case {
        const char* label;
        Kind a;
        Kind b;
        bool events;
    };
    const Case cases[] = {
        {"static trigger + kinematic unit", Kind::StaticTrigger, Kind::KinematicUnit, true},
        {"static trigger + dynamic body", Kind::StaticTrigger, Kind::DynamicBody, true},
        {"static trigger + controller", Kind::StaticTrigger, Kind::Controller, true},
        {"unit trigger + static solid", Kind::KinematicTrigger, Kind::StaticSolid, true},
        {"unit trigger + unit", Kind::KinematicTrigger, Kind::KinematicUnit, true},
        {"unit trigger + unit trigger", Kind::KinematicTrigger, Kind::KinematicTrigger, true},
        {"static trigger + static solid", Kind::StaticTrigger, Kind::StaticSolid, false},
        {"static trigger + static trigger", Kind::StaticTrigger, Kind::StaticTrigger, false},
        {"unit + unit, no trigger", Kind::KinematicUnit, Kind::KinematicUnit, false},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        log.clear();
        x += 100.0f;
        Make("a", c.a, {x, 0, 0});
        Make("b", c.b, {x + 0.3f, 0, 0});
        world.Step(2);
        if (c.events)
            EXPECT_EQ(log, (std::vector<std::string>{"a enter b", "b enter a"}));
        else
            EXPECT_TRUE(log.empty());
    }
}

TEST_F(TriggerFixture, KinematicUnitWalkingThroughReportsEnterThenExit) {
    Make("zone", Kind::StaticTrigger, {0, 0, 0});
    GameObject& unit = Make("unit", Kind::KinematicUnit, {-3, 0, 0});
    world.Step(2);
    EXPECT_TRUE(log.empty());
    for (int i = 0; i < 60; ++i) {
        unit.GetTransform().Translate({0.1f, 0, 0});
        world.Step();
    }
    EXPECT_EQ(log, (std::vector<std::string>{"zone enter unit", "unit enter zone", "zone exit unit", "unit exit zone"}));
}

TEST_F(TriggerFixture, OverlappingBoxesAroundShapesThatDoNotTouchGiveNoEvents) {
    // Two spheres on a diagonal: their boxes overlap, the spheres are 0.2 m apart.
    GameObject& a = Make("a", Kind::KinematicTrigger, {0, 0, 0});
    Make("b", Kind::KinematicTrigger, {0.85f, 0.85f, 0});
    world.Step(3);
    EXPECT_TRUE(log.empty());
    a.GetTransform().SetPosition({0.3f, 0.3f, 0});
    world.Step();
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(TriggerFixture, AUnitsOwnTriggerNeverMeetsItsOwnBody) {
    GameObject& unit = Make("unit", Kind::KinematicUnit, {0, 0, 0});
    unit.AddComponent<SphereCollider>().SetIsTrigger(true);
    world.Step(3);
    EXPECT_TRUE(log.empty());
}

// A weapon's volume on a child of the unit's body: the unit's own components hear its contacts
// as well as the child's, once each.
TEST_F(TriggerFixture, ATriggerOnAChildOfABodyAlsoReachesTheBodysObject) {
    GameObject& unit = Make("unit", Kind::KinematicUnit, {0, 0, 0});
    GameObject& blade = world.Create("blade", {2, 0, 0}, &unit.GetTransform());
    blade.AddComponent<TriggerLog>(&log);
    blade.AddComponent<SphereCollider>().SetIsTrigger(true);
    Make("post", Kind::StaticSolid, {2.3f, 0, 0});
    world.Step(2);
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (std::vector<std::string>{"blade enter post", "post enter blade", "unit enter post"}));
}

// Only the objects above the trigger move (an arm swings, the unit walks off): its shape in the
// world must follow all the same.
TEST_F(TriggerFixture, ATriggerBelowMovingParentsFollowsThem) {
    GameObject& unit = Make("unit", Kind::KinematicUnit, {0, 0, 0});
    GameObject& arm = world.Create("arm", {}, &unit.GetTransform());
    GameObject& blade = world.Create("blade", {2, 0, 0}, &arm.GetTransform());
    blade.AddComponent<TriggerLog>(&log);
    blade.AddComponent<SphereCollider>().SetIsTrigger(true);
    Make("post", Kind::StaticSolid, {0, 0, 2.3f});
    world.Step(2);
    EXPECT_TRUE(log.empty());
    arm.GetTransform().SetLocalRotation(Quaternion::Euler(0, -90, 0));  // the blade swings to +z
    world.Step();
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (std::vector<std::string>{"blade enter post", "post enter blade", "unit enter post"}));
    log.clear();
    unit.GetTransform().SetPosition({10, 0, 0});
    world.Step();
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (std::vector<std::string>{"blade exit post", "post exit blade", "unit exit post"}));
}

// A trigger given a new parent rides with it from then on.
TEST_F(TriggerFixture, AReparentedTriggerFollowsItsNewParent) {
    GameObject& unit = Make("unit", Kind::KinematicUnit, {0, 0, 0});
    GameObject& orb = Make("orb", Kind::KinematicTrigger, {10, 0, 0});
    Make("post", Kind::StaticSolid, {0, 0, 2.3f});
    world.Step(2);
    orb.GetTransform().SetParent(&unit.GetTransform(), false);  // local values kept: it stays put
    world.Step(2);
    EXPECT_TRUE(log.empty());
    unit.GetTransform().SetPosition({-10, 0, 2.3f});  // the orb comes to the post
    world.Step();
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (std::vector<std::string>{"orb enter post", "post enter orb"}));
    log.clear();
    unit.GetTransform().SetPosition({-10, 0, 0});
    world.Step();
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (std::vector<std::string>{"orb exit post", "post exit orb"}));
}

// A new layer takes effect although nothing moves, whichever side takes it.
TEST_F(TriggerFixture, ALayerSetWhileNothingMovesTakesEffect) {
    struct Case {
        const char* label;
        Kind zone;
        Kind unit;
        bool zoneChanges;
    };
    const Case cases[] = {
        {"static trigger", Kind::StaticTrigger, Kind::KinematicUnit, true},
        {"unit's body", Kind::StaticTrigger, Kind::KinematicUnit, false},
        {"unit's trigger", Kind::StaticSolid, Kind::KinematicTrigger, false},
    };
    Physics::IgnoreLayerCollision(3, 9);
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        log.clear();
        x += 100.0f;
        GameObject& zone = Make("zone", c.zone, {x, 0, 0});
        GameObject& unit = Make("unit", c.unit, {x + 0.3f, 0, 0});
        zone.SetLayer(3);
        unit.SetLayer(9);
        world.Step(2);
        EXPECT_TRUE(log.empty());
        (c.zoneChanges ? zone : unit).SetLayer(4);
        world.Step(2);
        EXPECT_EQ(log.size(), 2u);
    }
}

// Records leave the world while their moved transform waits for the step: one of the unit's two
// colliders, then all its records, with new ones on the same object in the same frame.
TEST_F(TriggerFixture, CollidersLeavingAMovedObjectBeforeTheStep) {
    Make("zone", Kind::StaticTrigger, {0, 0, 0});
    GameObject& unit = Make("unit", Kind::KinematicUnit, {10, 0, 0});
    auto& sense = unit.AddComponent<SphereCollider>();
    sense.SetIsTrigger(true);
    world.Step(2);
    unit.GetTransform().SetPosition({0, 0, 0});
    sense.SetEnabled(false);
    world.Step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"zone enter unit", "unit enter zone"})) << "the capsule came along";

    log.clear();
    unit.GetTransform().SetPosition({10, 0, 0});
    unit.GetComponent<CapsuleCollider>()->SetEnabled(false);
    unit.GetComponent<Rigidbody>()->SetEnabled(false);
    unit.GetComponent<Rigidbody>()->SetEnabled(true);
    sense.SetEnabled(true);
    world.Step(2);
    EXPECT_TRUE(log.empty());
    unit.GetTransform().SetPosition({0, 0, 0});
    world.Step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"zone enter unit", "unit enter zone"})) << "the sphere came along";
}

TEST_F(TriggerFixture, EndingAPairSilentlyAndStartingItAgain) {
    struct Case {
        const char* label;
        std::function<void(GameObject&)> end;
        std::function<void(GameObject&)> restart;
    };
    const Case cases[] = {
        {"collider disabled",
         [](GameObject& go) { go.GetComponent<Collider>()->SetEnabled(false); },
         [](GameObject& go) { go.GetComponent<Collider>()->SetEnabled(true); }},
        {"object deactivated", [](GameObject& go) { go.SetActive(false); }, [](GameObject& go) { go.SetActive(true); }},
        {"moved into a hidden branch",
         [this](GameObject& go) {
             GameObject& hidden = world.Create("hidden");
             hidden.SetActive(false);
             go.GetTransform().SetParent(&hidden.GetTransform());
         },
         [](GameObject& go) { go.GetTransform().SetParent(nullptr); }},
        {"body disabled (the collider turns static)",
         [](GameObject& go) { go.GetComponent<Rigidbody>()->SetEnabled(false); },
         [](GameObject& go) { go.GetComponent<Rigidbody>()->SetEnabled(true); }},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        x += 100.0f;
        Make("zone", Kind::StaticTrigger, {x, 0, 0});
        GameObject& unit = Make("unit", Kind::KinematicUnit, {x, 0, 0});
        world.Step(2);
        log.clear();
        c.end(unit);
        world.Step(2);
        unit.GetTransform().Translate({10, 0, 0});  // leaves while out of the world
        world.Step(2);
        unit.GetTransform().Translate({-10, 0, 0});
        world.Step(2);
        EXPECT_TRUE(log.empty());
        c.restart(unit);
        world.Step(2);
        EXPECT_EQ(log, (std::vector<std::string>{"zone enter unit", "unit enter zone"}));
        c.end(unit);
        world.Step(2);
    }
}

TEST_F(TriggerFixture, HandlerDestroyingTheOtherObjectIsSafeAndEndsThePairSilently) {
    GameObject& zone = Make("zone", Kind::StaticTrigger, {0, 0, 0});
    GameObject& unit = Make("unit", Kind::KinematicUnit, {0, 0, 0});
    Ref<GameObject> unitRef(unit);
    zone.GetComponent<TriggerLog>()->onEnter = [&](Collider& other) {
        other.GetGameObject().GetScene().Destroy(other.GetGameObject());
    };
    world.Step(3);
    EXPECT_FALSE(unitRef);
    EXPECT_EQ(log, (std::vector<std::string>{"zone enter unit", "unit enter zone"}));
    world.Step(3);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(TriggerFixture, HandlerDeactivatingItsOwnObjectStopsTheRestOfTheDispatch) {
    GameObject& zone = Make("zone", Kind::StaticTrigger, {0, 0, 0});
    Make("unit", Kind::KinematicUnit, {0, 0, 0});
    zone.GetComponent<TriggerLog>()->onEnter = [&](Collider&) { zone.SetActive(false); };
    world.Step(2);
    // The zone left the world inside its own handler: the pair is over, the unit hears nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"zone enter unit"}));
    world.Step(2);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(TriggerFixture, IgnoredLayersNeverPair) {
    GameObject& zone = Make("zone", Kind::StaticTrigger, {0, 0, 0});
    GameObject& unit = Make("unit", Kind::KinematicUnit, {5, 0, 0});
    zone.SetLayer(3);
    unit.SetLayer(9);
    Physics::IgnoreLayerCollision(3, 9);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 3));
    unit.GetTransform().SetPosition({0, 0, 0});
    world.Step(2);
    EXPECT_TRUE(log.empty());
    Physics::IgnoreLayerCollision(3, 9, false);
    unit.GetTransform().SetPosition({0.1f, 0, 0});
    world.Step(2);
    EXPECT_EQ(log.size(), 2u);
}

// Ignored layers are filtered in the broadphase: overlapping boxes of ignored layers hold no pair
// at all, and a pair the filter kept out forms as soon as either the matrix or a layer allows it.
TEST_F(TriggerFixture, IgnoredLayersStayOutOfTheBroadphase) {
    PhysicsWorld& physics = world.GetEngine().GetService<PhysicsWorld>();
    GameObject& zone = Make("zone", Kind::KinematicTrigger, {0, 0, 0});
    GameObject& unit = Make("unit", Kind::KinematicUnit, {0, 0, 0});
    zone.SetLayer(13);
    unit.SetLayer(9);
    Physics::IgnoreLayerCollision(13, 9);
    Physics::IgnoreLayerCollision(13, 4);
    world.Step(2);
    EXPECT_EQ(physics.BroadphasePairCount(), 0u);
    EXPECT_TRUE(log.empty());

    // The unit moves to a layer the zone meets while the two still overlap.
    unit.SetLayer(2);
    world.Step(2);
    EXPECT_EQ(physics.BroadphasePairCount(), 1u);
    EXPECT_EQ(log.size(), 2u);

    // Back to an ignored layer: the pair leaves the broadphase, then the matrix lets it back in.
    unit.SetLayer(4);
    world.Step(2);
    EXPECT_EQ(physics.BroadphasePairCount(), 0u);
    log.clear();
    Physics::IgnoreLayerCollision(13, 4, false);
    world.Step(2);
    EXPECT_EQ(physics.BroadphasePairCount(), 1u);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(TriggerFixture, SceneLoadEndsPairsSilentlyAndEmptiesTheWorld) {
    world.LoadScene(1, [&](Scene&) {
        Make("zone", Kind::StaticTrigger, {0, 0, 0});
        Make("unit", Kind::KinematicUnit, {0, 0, 0});
    });
    world.Step(2);
    PhysicsWorld& physics = world.GetEngine().GetService<PhysicsWorld>();
    EXPECT_EQ(physics.TriggerPairCount(), 1u);
    log.clear();
    world.LoadScene(2, [](Scene&) {});
    world.Step(2);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(physics.ColliderCount(), 0u);
    EXPECT_EQ(physics.BodyCount(), 0u);
    EXPECT_EQ(physics.TriggerPairCount(), 0u);
}

// What a trigger touches now, for a reader that comes after the enter call (a weapon whose
// damaging window opens with the blade already inside someone).
TEST_F(TriggerFixture, TriggerContactsListWhatIsInsideUntilItLeaves) {
    GameObject& blade = Make("Blade", Kind::KinematicTrigger, {0, 0, 0});
    GameObject& unit = Make("Unit", Kind::KinematicUnit, {0.5f, 0, 0});
    Make("Far", Kind::KinematicUnit, {9, 0, 0});
    Collider& volume = *blade.GetComponent<Collider>();
    world.Step();
    std::vector<Collider*> inside = Physics::TriggerContacts(volume);
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(inside[0], unit.GetComponent<Collider>());
    EXPECT_EQ(Physics::TriggerContacts(*unit.GetComponent<Collider>()).size(), 1u) << "seen from either side";

    unit.GetTransform().SetPosition({5, 0, 0});
    world.Step();
    EXPECT_TRUE(Physics::TriggerContacts(volume).empty());

    unit.GetTransform().SetPosition({0.5f, 0, 0});
    world.Step();
    volume.SetEnabled(false);
    EXPECT_TRUE(Physics::TriggerContacts(volume).empty()) << "out of the simulation";
}

TEST_F(TriggerFixture, ASwitchedOffControllerLeavesItsTriggersAndComesBackWithAGenuineEntry) {
    Make("zone", Kind::StaticTrigger, {0, 0, 0});
    GameObject& hero = Make("hero", Kind::Controller, {0, 0, 0});
    world.Step(2);
    log.clear();
    // A warp: switched off, moved away and on again within one frame.
    hero.GetComponent<CharacterController>()->SetEnabled(false);
    EXPECT_EQ(log, (std::vector<std::string>{"zone exit hero", "hero exit zone"}));
    hero.GetTransform().SetPosition({50, 0, 0});
    hero.GetComponent<CharacterController>()->SetEnabled(true);
    world.Step(2);
    EXPECT_EQ(log.size(), 2u);
    // Back inside: a new entry, once.
    log.clear();
    hero.GetTransform().SetPosition({0, 0, 0});
    world.Step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"zone enter hero", "hero enter zone"}));
    // Deactivating his object still ends the pair silently.
    log.clear();
    hero.SetActive(false);
    world.Step(2);
    EXPECT_TRUE(log.empty());
}

// A controller's layer set since it was made holds from its next move on, as any collider's does
// from the next step: triggers, layer-masked rays and other controllers all go by the new layer.
TEST_F(TriggerFixture, AControllerMovedAfterALayerChangeGoesByItsNewLayer) {
    Physics::IgnoreLayerCollision(3, 9);
    GameObject& zone = Make("zone", Kind::StaticTrigger, {0, 0, 0});
    zone.SetLayer(3);
    GameObject& hero = Make("hero", Kind::Controller, {5, 0, 0});
    world.Step();
    hero.SetLayer(9);
    hero.GetComponent<CharacterController>()->Move({-5, 0, 0});  // into the zone, before the step
    world.Step(2);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(Physics::RaycastAll({0, 5, 0}, {0, -1, 0}, 10.0f, 1 << 9).size(), 1u);
    // A controller on the ignored layer walks straight through him.
    GameObject& other = Make("other", Kind::Controller, {0, 0, 3});
    other.SetLayer(3);
    other.GetComponent<CharacterController>()->Move({0, 0, -6});
    EXPECT_NEAR(other.GetTransform().Position().z, -3.0f, 1e-3f);
}
