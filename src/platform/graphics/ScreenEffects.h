#pragma once

#include "platform/core/Engine.h"
#include "platform/math/Color.h"
#include "platform/math/Mathf.h"

namespace bc {

/// Full-screen effects drawn over the world and under the HUD: a fade (alpha and colour) and a
/// darkened edge (vignette). An engine service, so a fade started before a scene load stays on
/// the screen while the next scene builds: `Engine::Current().GetService<ScreenEffects>()`.
class ScreenEffects : public EngineService {
public:
    static constexpr ServiceOrder kServiceOrder = ServiceOrder::Render;
    static ScreenEffects& Get() { return Engine::Current().GetService<ScreenEffects>(); }

    /// 0 = clear, 1 = the screen is covered by the fade colour.
    float FadeAlpha() const { return _fadeAlpha; }
    void SetFadeAlpha(float a) { _fadeAlpha = Mathf::Clamp01(a); }
    bc::Color FadeColor() const { return _fadeColor; }
    void SetFadeColor(bc::Color c) { _fadeColor = c; }
    /// A rounded fade closes in as a shrinking circle rather than a flat dim.
    bool FadeRounded() const { return _fadeRounded; }
    void SetFadeRounded(bool v) { _fadeRounded = v; }
    /// 0 = none, 1 = the edges are fully dark.
    float VignetteStrength() const { return _vignette; }
    void SetVignetteStrength(float s) { _vignette = Mathf::Clamp01(s); }
    bc::Color VignetteColor() const { return _vignetteColor; }
    void SetVignetteColor(bc::Color c) { _vignetteColor = c; }

private:
    float _fadeAlpha = 0.0f;
    bc::Color _fadeColor = bc::Color::Black();
    bool _fadeRounded = false;
    float _vignette = 0.0f;
    bc::Color _vignetteColor = bc::Color::Hex(0x200008);
};

}  // namespace bc
