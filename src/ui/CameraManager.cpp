#include "ui/CameraManager.h"

#include "platform/camera/VirtualCamera.h"
#include "platform/feedback/FeedbackPlayer.h"

namespace bc {

namespace {
constexpr int kShownPriority = 20;
constexpr int kHiddenPriority = 0;

void SetPriority(const Ref<VirtualCamera>& camera, int priority) {
    if (VirtualCamera* c = camera.Get()) c->SetPriority(priority);
}
}  // namespace

void CameraManager::Configure(VirtualCamera* defaultCamera, VirtualCamera* inventoryCamera, FeedbackPlayer* fader) {
    _defaultCamera = defaultCamera;
    _inventoryCamera = inventoryCamera;
    _fader = fader;
}

void CameraManager::Start() {
    if (FeedbackPlayer* fader = _fader.Get()) fader->Initialization();
}

void CameraManager::ChangeCameraToDefault() {
    SetPriority(_defaultCamera, kShownPriority);
    SetPriority(_inventoryCamera, kHiddenPriority);
}

void CameraManager::ChangeCameraToInventory() {
    SetPriority(_defaultCamera, kHiddenPriority);
    SetPriority(_inventoryCamera, kShownPriority);
}

void CameraManager::PlayRoundedFade() {
    if (FeedbackPlayer* fader = _fader.Get()) fader->PlayFeedbacks();
}

}  // namespace bc
