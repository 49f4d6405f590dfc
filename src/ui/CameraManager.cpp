#include "ui/CameraManager.h"

#include "platform/camera/CameraBrain.h"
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

void CameraManager::Configure(const Config& config) {
    _defaultCamera = config.defaultCamera;
    _inventoryCamera = config.inventoryCamera;
    _fader = config.fader;
}

void CameraManager::Start() {
    if (FeedbackPlayer* fader = _fader.Get()) fader->Initialization();
}

void CameraManager::CutToNextCamera() {
    // The switches happen behind the closed fade: a blend would sweep the view across the land
    // once the fade opens. The brain's own blend comes back once it has taken the cut.
    CameraBrain& brain = CameraBrain::Get();
    if (_restoreBlendRoutine) StopRoutine(_restoreBlendRoutine);
    else _blendSeconds = brain.BlendSeconds();
    brain.SetBlendSeconds(0.0f);
    _restoreBlendRoutine = StartRoutine(RestoreBlend());
}

Routine CameraManager::RestoreBlend() {
    co_await WaitFrame();
    co_await WaitFrame();
    CameraBrain::Get().SetBlendSeconds(_blendSeconds);
    _restoreBlendRoutine.Clear();
}

void CameraManager::ChangeCameraToDefault() {
    CutToNextCamera();
    SetPriority(_defaultCamera, kShownPriority);
    SetPriority(_inventoryCamera, kHiddenPriority);
}

void CameraManager::ChangeCameraToInventory() {
    CutToNextCamera();
    SetPriority(_defaultCamera, kHiddenPriority);
    SetPriority(_inventoryCamera, kShownPriority);
}

void CameraManager::PlayRoundedFade() {
    if (FeedbackPlayer* fader = _fader.Get()) fader->PlayFeedbacks();
}

}  // namespace bc
