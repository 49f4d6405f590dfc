#include "enemies/Facing.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "support/platform/TestWorld.h"

#include <gtest/gtest.h>

#include <functional>

namespace bc {
namespace {

// A fighter faces its foe every frame; between two frames something else may have turned or
// moved it. Each time it must end up as a fresh LookAt would have left it.
TEST(Facing, FacesThePointAgainWhateverMovedOrTurnedTheBodyMeanwhile) {
    struct Case {
        const char* what;
        std::function<void(Transform&)> meanwhile;
        Vector3 point;
    };
    const Case cases[] = {
        {"nothing", [](Transform&) {}, {3, 0, 4}},
        {"turned away", [](Transform& t) { t.SetRotation(Quaternion::Euler({0, 170, 0})); }, {3, 0, 4}},
        {"moved", [](Transform& t) { t.SetPosition({6, 0, 0}); }, {3, 0, 4}},
        {"the point moved", [](Transform&) {}, {-2, 0, 1}},
        {"parent turned", [](Transform& t) { t.Parent()->SetRotation(Quaternion::Euler({0, 45, 0})); }, {3, 0, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TestWorld world;
        Transform& holder = world.Create("holder").GetTransform();
        Transform& body = world.Create("body").GetTransform();
        body.SetParent(&holder, false);
        Transform& reference = world.Create("reference").GetTransform();
        Facing facing;
        facing.Face(body, {3, 0, 4});
        c.meanwhile(body);
        facing.Face(body, c.point);
        reference.SetPosition(body.Position());
        reference.LookAt(c.point);
        const Quaternion got = body.Rotation();
        const Quaternion want = reference.Rotation();
        EXPECT_NEAR(Quaternion::Angle(got, want), 0.0f, 0.01f);
    }
}

}  // namespace
}  // namespace bc
