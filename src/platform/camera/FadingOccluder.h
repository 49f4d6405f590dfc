#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <vector>

namespace bc {

class Renderer;

/// Marks a solid thing (a wall, a pillar, a rock) that turns see-through while it hides what
/// the camera follows; an `OcclusionFader` finds it by its colliders and drives the fade. The
/// fade scales the alpha of its renderers and those of its children, and gives each back the
/// alpha it had once the fade is over.
class FadingOccluder : public Component {
public:
    /// The alpha factor of a full fade, in [0, 1].
    float FadedOpacity() const { return _fadedOpacity; }
    void SetFadedOpacity(float opacity);
    /// Seconds a full fade takes, either way; 0 switches at once.
    float FadeSeconds() const { return _fadeSeconds; }
    void SetFadeSeconds(float seconds) { _fadeSeconds = seconds < 0.0f ? 0.0f : seconds; }

    /// The alpha factor now applied: 1 when not faded at all.
    float Opacity() const { return _opacity; }
    /// Moves the opacity one frame of `deltaSeconds` toward faded (`covering`) or back to 1, and
    /// applies it. Returns false once it is back at 1 with every alpha restored.
    bool StepFade(bool covering, float deltaSeconds);

    void OnDestroy() override;

private:
    struct Faded {
        Ref<Renderer> renderer;
        float alpha = 1.0f;  // its own alpha before the fade
    };
    void Apply();
    void Restore();

    float _fadedOpacity = 0.3f;
    float _fadeSeconds = 0.2f;
    float _opacity = 1.0f;
    std::vector<Faded> _faded;
};

}  // namespace bc
