#pragma once

#include "platform/core/Singleton.h"

namespace bc {

class FeedbackPlayer;
class VirtualCamera;

/// Chooses between the play camera and the wardrobe camera, and plays the rounded fade that
/// hides the trip between them.
class CameraManager : public Singleton<CameraManager> {
public:
    void Configure(VirtualCamera* defaultCamera, VirtualCamera* inventoryCamera, FeedbackPlayer* fader);

    /// Play camera priority 20, wardrobe camera priority 0.
    void ChangeCameraToDefault();
    /// Play camera priority 0, wardrobe camera priority 20.
    void ChangeCameraToInventory();
    void PlayRoundedFade();

    void Start() override;

private:
    Ref<VirtualCamera> _defaultCamera;
    Ref<VirtualCamera> _inventoryCamera;
    Ref<FeedbackPlayer> _fader;
};

}  // namespace bc
