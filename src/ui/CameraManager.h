#pragma once

#include "platform/core/Singleton.h"

namespace bc {

class FeedbackPlayer;
class VirtualCamera;

/// Chooses between the play camera and the wardrobe camera, and plays the rounded fade that
/// hides the trip between them.
class CameraManager : public Singleton<CameraManager> {
public:
    /// What the scene builder wires; the cameras and the fader are other roots, held as Ref.
    struct Config {
        VirtualCamera* defaultCamera = nullptr;
        VirtualCamera* inventoryCamera = nullptr;
        FeedbackPlayer* fader = nullptr;
    };
    /// Called once by the scene builder, before the object wakes.
    void Configure(const Config& config);

    /// Play camera priority 20, wardrobe camera priority 0; a cut, not a blend.
    void ChangeCameraToDefault();
    /// Play camera priority 0, wardrobe camera priority 20; a cut, not a blend.
    void ChangeCameraToInventory();
    void PlayRoundedFade();

    void Start() override;

private:
    void CutToNextCamera();
    Routine RestoreBlend();

    RoutineHandle _restoreBlendRoutine;
    float _blendSeconds = 0.5f;
    Ref<VirtualCamera> _defaultCamera;
    Ref<VirtualCamera> _inventoryCamera;
    Ref<FeedbackPlayer> _fader;
};

}  // namespace bc
