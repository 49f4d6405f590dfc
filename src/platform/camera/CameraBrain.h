#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/math/ViewVolume.h"

#include <vector>

namespace bc {

class Transform;
class VirtualCamera;

/// What the main camera shows this frame.
struct CameraView {
    Vector3 position{0.0f, 14.0f, -10.0f};
    Quaternion rotation = Quaternion::LookRotation({0.0f, -14.0f, 10.0f});
    /// Vertical field of view in degrees.
    float fieldOfView = 50.0f;
    float nearClip = 0.3f;
    float farClip = 500.0f;
    /// World-space offset of the current shake; already included in `FinalPosition()`.
    Vector3 shakeOffset{};

    Vector3 FinalPosition() const { return position + shakeOffset; }
};

/// Chooses the live virtual camera (highest priority among the active, enabled ones; on a tie
/// the one enabled last), blends to a newly winning camera over `BlendSeconds` with an
/// ease-in-out, and adds camera shake and the screen flash. Reach it with `CameraBrain::Get()`.
///
/// Time (blend, shake, flash) advances once per frame after Update (`OnPostUpdate`), where the
/// view is also evaluated; it is evaluated again after LateUpdate (`OnPostLateUpdate`), so that
/// cameras moved in LateUpdate are shown in the same frame and components' `OnPreRender` sees
/// the main camera where this frame is drawn from.
class CameraBrain : public EngineService {
public:
    static constexpr ServiceOrder kServiceOrder = ServiceOrder::Camera;
    static CameraBrain& Get() { return Engine::Current().GetService<CameraBrain>(); }

    /// Recomputes the view from the cameras' current poses and writes it to the output transform.
    const CameraView& Evaluate();
    /// The last evaluated view.
    const CameraView& View() const { return _view; }
    /// What the view shows as Update left it this frame (taken in post-update, with the aspect
    /// of the screen the UI knows), for work that can be skipped off screen; null before any
    /// camera was live. Cameras still move in LateUpdate: what is culled against it needs a margin.
    const ViewVolume* CullingVolume() const { return _hasCullingVolume ? &_cullingVolume : nullptr; }

    /// The camera shown (the blend's target while blending); null when none is active.
    VirtualCamera* LiveCamera() const { return _live.Get(); }
    float BlendSeconds() const { return _blendSeconds; }
    /// 0 cuts at once.
    void SetBlendSeconds(float s) { _blendSeconds = s; }
    bool IsBlending() const { return _blendElapsed < _blendDuration; }
    /// Linear progress of the current blend in [0, 1]; 1 when not blending.
    float BlendProgress() const;

    /// Shakes the view for `seconds` with offsets up to `amplitude` world units, fading out.
    /// A stronger shake replaces a weaker one; a weaker one during a stronger one is ignored.
    void Shake(float amplitude, float seconds);
    bool IsShaking() const { return _shakeElapsed < _shakeDuration; }

    /// Covers the screen with `color`: its alpha rises over `inSeconds`, holds, then falls over
    /// `outSeconds`. A new flash replaces the running one. A rounded one (a fade between places)
    /// is drawn closing in as a circle rather than as a flat cover. It keeps running across a
    /// scene load, so a fade that hides a load stays on the screen.
    void Flash(Color color, float inSeconds, float holdSeconds, float outSeconds, bool rounded = false);
    /// The colour the renderer blends over the world this frame; alpha 0 when no flash runs.
    Color ScreenFlash() const;
    bool FlashRounded() const { return _flashRounded; }

    /// A transform that follows the view (the "main camera" object others look at); may be null.
    void SetOutput(Transform* output) { _output = output; }
    Transform* Output() const { return _output.Get(); }

    // Registration by VirtualCamera::OnEnable/OnDisable.
    void Register(VirtualCamera& camera);
    void Unregister(VirtualCamera& camera);
    uint64_t NextSerial() { return ++_serial; }

    void OnPostUpdate(float dt) override;
    void OnPostLateUpdate() override { Evaluate(); }
    void OnSceneUnloaded() override;

private:
    VirtualCamera* ChooseLive();
    CameraView ViewOf(const VirtualCamera& camera) const;
    CameraView Blended() const;

    std::vector<Ref<VirtualCamera>> _cameras;
    Ref<VirtualCamera> _live;
    Ref<Transform> _output;
    CameraView _view;
    CameraView _blendFrom;
    float _blendSeconds = 0.5f;
    float _blendDuration = 0.0f;
    float _blendElapsed = 0.0f;
    bool _hasView = false;
    ViewVolume _cullingVolume;
    bool _hasCullingVolume = false;

    float _shakeAmplitude = 0.0f;
    float _shakeDuration = 0.0f;
    float _shakeElapsed = 0.0f;
    float _shakeClock = 0.0f;

    Color _flashColor = Color::Clear();
    float _flashIn = 0.0f;
    float _flashHold = 0.0f;
    float _flashOut = 0.0f;
    float _flashElapsed = 0.0f;
    bool _flashing = false;
    bool _flashRounded = false;

    uint64_t _serial = 0;
};

}  // namespace bc
