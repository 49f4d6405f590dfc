// Units out of the camera's view skip their pose; none that the frame shows may stand frozen.

#include "content/Scenes.h"
#include "platform/anim/Animator.h"
#include "platform/camera/CameraBrain.h"
#include "platform/core/Transform.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/math/ViewVolume.h"
#include "platform/ui/UiInput.h"
#include "support/platform/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace bc::test {
namespace {

/// Whether a part of `animator`'s unit is drawn in `view`: a mesh's box, as the frame poses it.
bool ShowsAPart(const Animator& animator, const ViewVolume& view) {
    for (const MeshRenderer* r : animator.GetGameObject().GetComponentsInChildren<MeshRenderer>()) {
        if (!r->IsActiveAndEnabled() || !r->Visible() || !r->GetMesh() || r->MaterialColor().a <= 0.001f) continue;
        const Transform& t = r->GetTransform();
        const Vector3 lo = r->GetMesh()->BoundsMin();
        const Vector3 hi = r->GetMesh()->BoundsMax();
        const Vector3 s = t.LossyScale();
        const float scale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
        if (view.Touches(t.TransformPoint((lo + hi) * 0.5f), (hi - lo).Magnitude() * 0.5f * scale)) return true;
    }
    return false;
}

// The view tested is the one the frame is drawn from (after the camera's LateUpdate move), at
// the window's own shape, while the hero walks and the camera follows him.
TEST(OffScreenPose, NoUnitTheFrameShowsStandsFrozenAtAnyWindowShape) {
    const struct {
        float width, height;
    } screens[] = {{1280, 720}, {405, 720}, {1600, 600}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(std::to_string(int(screen.width)) + "x" + std::to_string(int(screen.height)));
        TestWorld world(3);
        content::RegisterScenes(world.GetEngine());
        UiInput::Get().SetScreenSize(screen.width, screen.height);
        world.GetEngine().LoadNow(content::FightHordeScene);
        world.HoldStick({0.6f, 0.8f});
        int culled = 0;
        int posed = 0;
        for (int frame = 0; frame < 150; ++frame) {
            world.Step();
            const CameraView& v = CameraBrain::Get().View();
            const ViewVolume drawn = ViewVolume::Perspective(v.FinalPosition(), v.rotation, v.fieldOfView,
                                                             screen.width / screen.height, v.nearClip, v.farClip);
            for (const Animator* a : world.GetScene().FindObjectsOfType<Animator>()) {
                if (!a->IsActiveAndEnabled()) continue;
                if (!a->PoseCulled()) {
                    ++posed;
                    continue;
                }
                ++culled;
                EXPECT_FALSE(ShowsAPart(*a, drawn)) << a->GetGameObject().Name() << " is on screen unposed, frame " << frame;
            }
        }
        EXPECT_GT(culled, 0) << "units out of view skip their pose";
        EXPECT_GT(posed, 0);
    }
}

}  // namespace
}  // namespace bc::test
