/*
 * Fades a group of renderers by one shared factor over the alphas they had when the fade began. An
 * empty snapshot means no fade is under way; StepFade fills it on the first faded step and Restore
 * empties it after writing the alphas back.
 */
#include "platform/camera/FadingOccluder.h"

#include "platform/graphics/Renderer.h"
#include "platform/math/Mathf.h"

namespace bc {

void FadingOccluder::SetFadedOpacity(float opacity) { _fadedOpacity = Mathf::Clamp01(opacity); }

bool FadingOccluder::StepFade(bool covering, float deltaSeconds) {
    const float target = covering ? _fadedOpacity : 1.0f;
    // The speed covers the full range in the fade time: down to 0.3 over 0.2 s, a 0.02 s frame
    // moves 0.07.
    const float step = _fadeSeconds > 0.0f ? (1.0f - _fadedOpacity) * deltaSeconds / _fadeSeconds : 1.0f;
    _opacity = Mathf::MoveTowards(_opacity, target, step);
    if (_opacity >= 1.0f) {
        Restore();
        return false;
    }
    if (_faded.empty()) {
        // The alphas are taken when a fade starts, so a colour changed while unfaded is kept.
        for (Renderer* r : GetComponentsInChildren<Renderer>()) _faded.push_back({Ref<Renderer>(r), r->MaterialColor().a});
    }
    Apply();
    return true;
}

void FadingOccluder::Apply() {
    for (const Faded& f : _faded) {
        Renderer* r = f.renderer.Get();
        if (!r) continue;
        Color c = r->MaterialColor();
        // Scales the stored alpha, not the current one, so repeated steps don't compound.
        c.a = f.alpha * _opacity;
        r->SetMaterialColor(c);
    }
}

void FadingOccluder::Restore() {
    _opacity = 1.0f;
    Apply();
    _faded.clear();
}

void FadingOccluder::OnDestroy() { _faded.clear(); }

}  // namespace bc
