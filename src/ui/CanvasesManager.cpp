#include "ui/CanvasesManager.h"

#include "platform/tween/Tween.h"
#include "ui/InventoryEquipmentManager.h"
#include "ui/InventoryTeleportationModule.h"

namespace bc {

namespace {
constexpr float kVignettaGrowth = 5.0f;
constexpr float kVignettaSeconds = 3.0f;
}  // namespace

void CanvasesManager::Configure(const Config& config) {
    _inGameUi = config.inGameUi;
    _looseWindow = config.looseWindow;
    _inventoryWindow = config.inventoryWindow;
    _vignetta = config.vignetta;
}

void CanvasesManager::Start() { RecordDefaultVignettaScale(); }

void CanvasesManager::RecordDefaultVignettaScale() {
    // Once only. A level entered before the first frame (the developer's --level) switches the
    // vignette before Start: recording then keeps Start from taking the tween's 5-fold start
    // scale as the resting size.
    if (_isDefaultVignettaScaleRecorded || !_vignetta) return;
    _defaultVignettaScale = _vignetta->LocalScale();
    _isDefaultVignettaScaleRecorded = true;
}

void CanvasesManager::SetLooseWindowState(bool state) {
    SetObjectActive(_inGameUi, !state);
    SetObjectActive(_looseWindow, state);
}

void CanvasesManager::SetInGameUIState(bool state) { SetObjectActive(_inGameUi, state); }

void CanvasesManager::SetInventoryWindowState(bool state) { SetObjectActive(_inventoryWindow, state); }

void CanvasesManager::OpenInventoryUI(bool state) {
    InventoryTeleportationModule& trip = InventoryTeleportationModule::Instance();
    // A second press during a trip would remember the wardrobe corner as his place in the world.
    if (state == _isInventoryOpen || trip.IsTeleporting()) return;
    _isInventoryOpen = state;
    InventoryEquipmentManager::Instance().SetChestActiveState(state);
    StartRoutine(state ? trip.TeleportPlayerToWardrobe() : trip.TeleportPlayerToPreviousPosition());
    SetInGameUIState(!state);
    if (state) {
        _isNeedToEnableVIgnettaAfterEnablingInventory = IsVignettaActive();
        SetVignettaState(false);
    } else if (_isNeedToEnableVIgnettaAfterEnablingInventory) {
        SetVignettaState(true);
    }
}

bool CanvasesManager::IsVignettaActive() const { return _vignetta && _vignetta->GetGameObject().ActiveSelf(); }

void CanvasesManager::SetVignettaState(bool state) {
    if (!_vignetta) return;
    RecordDefaultVignettaScale();
    Transform& vignetta = *_vignetta;
    // A switch while the previous one is still running replaces it: a closing tween finishing
    // later must not hide a vignette that was opened again.
    tween::Kill(vignetta);
    if (state) {
        vignetta.GetGameObject().SetActive(true);
        tween::Scale(vignetta, _defaultVignettaScale, kVignettaSeconds).From(_defaultVignettaScale * kVignettaGrowth);
    } else {
        Ref<GameObject> target(vignetta.GetGameObject());
        tween::Scale(vignetta, _defaultVignettaScale * kVignettaGrowth, kVignettaSeconds).OnComplete([target] {
            if (GameObject* go = target.Get()) go->SetActive(false);
        });
    }
}

}  // namespace bc
