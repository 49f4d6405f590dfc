/*
 * Keeps one current view: picks a winner among the registered cameras, eases from the picture
 * shown before, lays shake on top and writes the result to the output transform. OnPostUpdate
 * advances the timers, then switches camera, then evaluates. Evaluate moves no clock, so it can
 * run again later in the frame at the same blend and shake progress. The start of a blend is a
 * stored snapshot while its target is read afresh, so a moving target camera is followed during
 * the blend.
 */
#include "platform/camera/CameraBrain.h"

#include "platform/camera/VirtualCamera.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/ui/UiInput.h"

#include <algorithm>
#include <cmath>

namespace bc {

namespace {

// Has zero slope at both ends: 0.25 gives 0.15625 and 0.5 gives 0.5.
float SmoothStep(float t) {
    t = Mathf::Clamp01(t);
    return t * t * (3.0f - 2.0f * t);
}

// Smooth pseudo-noise in [-1, 1] from sines of unrelated frequencies: deterministic, and it
// leaves the game's random sequence alone.
float Wobble(float t, float phase) {
    // The weights add up to 1, which keeps the sum within [-1, 1] and so a shake within its
    // amplitude on each axis.
    return (std::sin(t * 37.0f + phase) * 0.5f + std::sin(t * 61.0f + phase * 2.3f) * 0.3f +
            std::sin(t * 97.0f + phase * 4.1f) * 0.2f);
}

}  // namespace

void CameraBrain::Register(VirtualCamera& camera) {
    for (const Ref<VirtualCamera>& c : _cameras)
        if (c.Get() == &camera) return;
    _cameras.emplace_back(camera);
}

void CameraBrain::Unregister(VirtualCamera& camera) {
    std::erase_if(_cameras, [&](const Ref<VirtualCamera>& c) { return c.Get() == &camera || !c.Get(); });
}

// Dead references are dropped first, so the loop can use each entry without a null check. With
// priorities 10 and 10 and serials 3 and 7, the second camera wins.
VirtualCamera* CameraBrain::ChooseLive() {
    std::erase_if(_cameras, [](const Ref<VirtualCamera>& c) { return !c.Get(); });
    VirtualCamera* best = nullptr;
    for (const Ref<VirtualCamera>& ref : _cameras) {
        VirtualCamera* c = ref.Get();
        if (!c->IsActiveAndEnabled()) continue;
        if (!best || c->Priority() > best->Priority() ||
            (c->Priority() == best->Priority() && c->ActivationSerial() > best->ActivationSerial()))
            best = c;
    }
    return best;
}

CameraView CameraBrain::ViewOf(const VirtualCamera& camera) const {
    CameraView v;
    v.position = camera.ViewPosition();
    v.rotation = camera.ViewRotation();
    v.fieldOfView = camera.FieldOfView();
    v.nearClip = camera.NearClip();
    v.farClip = camera.FarClip();
    return v;
}

// A zero duration counts as finished, which also keeps it out of the division.
float CameraBrain::BlendProgress() const {
    return _blendDuration > 0.0f && _blendElapsed < _blendDuration ? _blendElapsed / _blendDuration : 1.0f;
}

CameraView CameraBrain::Blended() const {
    const VirtualCamera* live = _live.Get();
    if (!live) {
        // With no live camera the last picture is held. Its shake offset is cleared because
        // Evaluate only sets one during a shake, and the old offset would otherwise stay after the
        // shake ended.
        CameraView last = _view;
        last.shakeOffset = {};
        return last;
    }
    CameraView to = ViewOf(*live);
    if (!IsBlending()) return to;
    const float t = SmoothStep(BlendProgress());
    CameraView v = to;
    v.position = Vector3::Lerp(_blendFrom.position, to.position, t);
    v.rotation = Quaternion::Slerp(_blendFrom.rotation, to.rotation, t);
    v.fieldOfView = Mathf::Lerp(_blendFrom.fieldOfView, to.fieldOfView, t);
    v.nearClip = Mathf::Lerp(_blendFrom.nearClip, to.nearClip, t);
    v.farClip = Mathf::Lerp(_blendFrom.farClip, to.farClip, t);
    return v;
}

const CameraView& CameraBrain::Evaluate() {
    CameraView v = Blended();
    if (IsShaking()) {
        // Fades linearly: 0.5 s into a 1 s shake of 0.4, each axis is limited to 0.2. The offset
        // lies along the view's own right and up, so it never moves the camera in depth.
        const float fade = 1.0f - _shakeElapsed / _shakeDuration;
        const float a = _shakeAmplitude * fade;
        const Vector3 right = v.rotation * Vector3::Right();
        const Vector3 up = v.rotation * Vector3::Up();
        v.shakeOffset = right * (a * Wobble(_shakeClock, 0.0f)) + up * (a * Wobble(_shakeClock, 1.7f));
    }
    _view = v;
    // Stays set when the live camera is later disabled, so the next winner blends from the held
    // picture instead of cutting in.
    if (_live.Get()) _hasView = true;
    if (Transform* out = _output.Get()) out->SetPositionAndRotation(v.FinalPosition(), v.rotation);
    return _view;
}

void CameraBrain::OnPostUpdate(float dt) {
    if (IsBlending()) _blendElapsed += dt;
    if (IsShaking()) {
        _shakeElapsed += dt;
        _shakeClock += dt;
    }
    if (_flashing) {
        _flashElapsed += dt;
        if (_flashElapsed >= _flashIn + _flashHold + _flashOut) _flashing = false;
    }

    VirtualCamera* winner = ChooseLive();
    if (winner != _live.Get()) {
        // Blend from what is on the screen right now, so a switch during a blend stays smooth.
        if (_hasView && winner && _blendSeconds > 0.0f) {
            // Must be taken before _live and the blend timers change, as Blended reads them. With
            // the elapsed time then at zero, the first frame of the new blend still shows the old
            // picture.
            _blendFrom = Blended();
            _blendDuration = _blendSeconds;
        } else {
            _blendDuration = 0.0f;
        }
        _blendElapsed = 0.0f;
        _live = winner;
    }
    Evaluate();
    _hasCullingVolume = _hasView;
    if (_hasCullingVolume) {
        // The screen as the UI knows it, which replays restore: a replayed run culls alike.
        const UiInput* ui = Engine::Current().FindService<UiInput>();
        // Falls back to 16:9 without a UI service or a screen height, which also avoids dividing
        // by zero.
        const float aspect = ui && ui->ScreenHeight() > 0.0f ? ui->ScreenWidth() / ui->ScreenHeight() : 16.0f / 9.0f;
        _cullingVolume = ViewVolume::Perspective(_view.FinalPosition(), _view.rotation, _view.fieldOfView, aspect,
                                                 _view.nearClip, _view.farClip);
    }
}

void CameraBrain::OnSceneUnloaded() {
    // Cameras kept across the load stay registered (and the live one stays live, without a
    // cut); when the live camera went with the old scene, the next scene's first camera cuts
    // in. A running flash (a fade over the load) goes on either way.
    std::erase_if(_cameras, [](const Ref<VirtualCamera>& c) { return !c.Get(); });
    if (!_live.Get()) {
        _hasView = false;
        _hasCullingVolume = false;
        _blendDuration = _blendElapsed = 0.0f;
    }
    _shakeDuration = _shakeElapsed = 0.0f;
}

void CameraBrain::Shake(float amplitude, float seconds) {
    if (amplitude <= 0.0f || seconds <= 0.0f) return;
    // Compares with what is left of the running shake, not its starting strength: a shake of 1.0
    // that is 75% over has 0.25 left, so 0.3 replaces it and 0.2 is ignored. _shakeClock is not
    // reset, so the wobble carries on from its current phase.
    const float remaining = IsShaking() ? _shakeAmplitude * (1.0f - _shakeElapsed / _shakeDuration) : 0.0f;
    if (amplitude < remaining) return;
    _shakeAmplitude = amplitude;
    _shakeDuration = seconds;
    _shakeElapsed = 0.0f;
}

void CameraBrain::Flash(Color color, float inSeconds, float holdSeconds, float outSeconds, bool rounded) {
    _flashColor = color;
    _flashIn = std::max(0.0f, inSeconds);
    _flashHold = std::max(0.0f, holdSeconds);
    _flashOut = std::max(0.0f, outSeconds);
    _flashElapsed = 0.0f;
    _flashRounded = rounded;
    // When all three times are zero or negative, no flash starts and a running one ends.
    _flashing = _flashIn + _flashHold + _flashOut > 0.0f;
}

Color CameraBrain::ScreenFlash() const {
    if (!_flashing) return Color::Clear();
    // With 0.2 s in, 0.1 s hold and 0.4 s out, k is 0.5 at 0.1 s, 1 at 0.25 s and 0.5 again at 0.5
    // s. A zero rise time skips the first branch, so it never divides by zero.
    const float t = _flashElapsed;
    float k;
    if (t < _flashIn)
        k = t / _flashIn;
    else if (t < _flashIn + _flashHold)
        k = 1.0f;
    else
        k = _flashOut > 0.0f ? 1.0f - (t - _flashIn - _flashHold) / _flashOut : 0.0f;
    Color c = _flashColor;
    c.a *= Mathf::Clamp01(k);
    return c;
}

}  // namespace bc
