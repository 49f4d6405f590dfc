/*
 * Runs the two trips as routines that hide the jump behind a fade. The trip out stores the hero's
 * pose in `_beforeTeleport` and the trip back restores it, so the trips have to alternate,
 * starting with the one out.
 */
#include "ui/InventoryTeleportationModule.h"

#include "hero/Player.h"
#include "hero/PlayerMover.h"
#include "platform/core/GameObject.h"
#include "platform/physics/CharacterController.h"
#include "ui/CameraManager.h"
#include "ui/CanvasesManager.h"

namespace bc {

namespace {
CharacterController* HeroController() {
    PlayerMover* mover = Player::Instance().GetPlayerMover();
    return mover ? mover->MyController() : nullptr;
}
}  // namespace

Routine InventoryTeleportationModule::TeleportPlayerToWardrobe() {
    _isTeleporting = true;
    CameraManager::Instance().PlayRoundedFade();
    co_await WaitSeconds(FadeCoverSeconds);
    CameraManager::Instance().ChangeCameraToInventory();
    CanvasesManager::Instance().SetInventoryWindowState(true);
    // Stays off during the whole visit; the trip back enables it only once the hero stands in his
    // old place.
    if (CharacterController* controller = HeroController()) controller->SetEnabled(false);
    Transform& hero = Player::Instance().GetTransform();
    // Read before the move: a line later this would store the wardrobe's pose.
    _beforeTeleport = BeforeTeleport(hero.Position(), hero.Rotation());
    if (_pointToTeleport) hero.SetPositionAndRotation(_pointToTeleport->Position(), _pointToTeleport->Rotation());
    _isAtWardrobe = true;
    _isTeleporting = false;
}

Routine InventoryTeleportationModule::TeleportPlayerToPreviousPosition() {
    _isTeleporting = true;
    // Cleared before the wait, so during the fade back only `IsTeleporting` is true.
    _isAtWardrobe = false;
    CanvasesManager::Instance().SetInventoryWindowState(false);
    CameraManager::Instance().PlayRoundedFade();
    co_await WaitSeconds(FadeCoverSeconds);
    CameraManager::Instance().ChangeCameraToDefault();
    Player::Instance().GetTransform().SetPositionAndRotation(_beforeTeleport.Position, _beforeTeleport.Rotation);
    if (CharacterController* controller = HeroController()) controller->SetEnabled(true);
    _isTeleporting = false;
}

}  // namespace bc
