/*
 * Carries the hero between home and a fight level. Going in, it records the target as current,
 * warps him, arms the living spawn points, readies his interface, health and weapon, then plays
 * the effect and reports the level. Going home, it resets hero and canvases first, clears the
 * current level and the pause, and asks for a scene reload last. Both ways need a live Player and
 * CanvasesManager.
 */
#include "world/LevelSwitcherManager.h"

#include "enemies/EnemySpawnPoint.h"
#include "enemies/EnemySpawner.h"
#include "hero/PauseManager.h"
#include "hero/Player.h"
#include "hero/PlayerEquipmentManager.h"
#include "hero/PlayerMover.h"
#include "hero/PlayerStats.h"
#include "platform/graphics/ParticleSystem.h"
#include "services/GAInstance.h"
#include "ui/CanvasesManager.h"
#include "world/CorridorLevel.h"
#include "world/HomeLand.h"
#include "world/SceneLoader.h"

#include <algorithm>

namespace bc {

namespace {
const Vector3 kTeleportParticlesOffset{0.0f, 3.0f, -3.0f};
}  // namespace

void LevelSwitcherManager::Configure(HomeLand* homeLand, Template<ParticleSystem> teleportParticles) {
    _homeLand = homeLand;
    _teleportParticles = std::move(teleportParticles);
}

void LevelSwitcherManager::ChangeCurrentLevel(CorridorLevel& target) {
    Player& player = Player::Instance();
    // Set ahead of the warp, so whatever asks for the current level during the steps below already
    // gets the target.
    _currentLevel = &target;
    if (PlayerMover* mover = player.GetPlayerMover(); mover && target.PlayerSpawnPlace())
        mover->WarpPlayerToPoint(*target.PlayerSpawnPlace());
    // Spawn points destroy themselves once emptied; only the living ones are armed.
    std::vector<EnemySpawnPoint*> points;
    for (const Ref<EnemySpawnPoint>& p : target.EnemySpawnPoints())
        if (EnemySpawnPoint* point = p.Get()) points.push_back(point);
    EnemySpawner::Instance().SetNewSpawnSettings(points);
    player.SetInGameUIState(true);
    if (PlayerStats* stats = player.Stats()) stats->SetCurrentHealth(stats->MaxHealth());
    CanvasesManager::Instance().SetVignettaState(true);
    if (PlayerEquipmentManager* equipment = player.EquipmentManager()) equipment->CheckForWeapon();
    // Comes after the warp because the effect is placed from the hero's position at this moment.
    SpawnTeleportParticles();
    if (GAInstance* analytics = GAInstance::Instance()) {
        // Levels are numbered from 1 in the order the scene holds them.
        const std::vector<CorridorLevel*> levels = GetGameObject().GetScene().FindObjectsOfType<CorridorLevel>(true);
        const auto at = std::find(levels.begin(), levels.end(), &target);
        // The third of five levels is reported as 3 of 5.
        analytics->LevelStartedEvent(static_cast<int>(at - levels.begin()) + 1, static_cast<int>(levels.size()));
    }
}

void LevelSwitcherManager::SpawnTeleportParticles() {
    if (!_teleportParticles) return;
    // A hero at (10, 0, 20) gets the effect at (10, 3, 17).
    const Vector3 at = Player::Instance().GetTransform().Position() + kTeleportParticlesOffset;
    // Left in the scene when it finishes: the way home reloads the scene and takes it along.
    ParticleSystem& effect = Instantiate(_teleportParticles, at, Quaternion::Euler(-90.0f, 0.0f, 0.0f));
    effect.Play();
}

void LevelSwitcherManager::ChangeLevelToHome() {
    ResetAllValues();
    _currentLevel = nullptr;
    // The flag is static, so it does not go away with the scene's objects and is cleared by hand.
    PauseManager::IsPaused = false;
    SceneLoader::Instance().ReloadGameScene(0.0f);
}

void LevelSwitcherManager::ResetAllValues() {
    Player& player = Player::Instance();
    // A missing mover or home spawn place skips just the warp; the canvases and the hero's values
    // are still reset.
    if (PlayerMover* mover = player.GetPlayerMover(); mover && _homeLand && _homeLand->PlayerSpawnPlace())
        mover->WarpPlayerToPoint(*_homeLand->PlayerSpawnPlace());
    CanvasesManager& canvases = CanvasesManager::Instance();
    canvases.SetVignettaState(false);
    canvases.SetLooseWindowState(false);
    player.ResetValues();
}

}  // namespace bc
