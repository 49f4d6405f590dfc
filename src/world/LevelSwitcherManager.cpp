#include "world/LevelSwitcherManager.h"

#include "enemies/EnemySpawnPoint.h"
#include "enemies/EnemySpawner.h"
#include "hero/PauseManager.h"
#include "hero/Player.h"
#include "hero/PlayerMover.h"
#include "hero/PlayerStats.h"
#include "persistence/SaveManager.h"
#include "ui/CanvasesManager.h"
#include "world/CorridorLevel.h"
#include "world/HomeLand.h"
#include "world/SceneLoader.h"

namespace bc {

void LevelSwitcherManager::Configure(HomeLand* homeLand, Prefab teleportParticles) {
    _homeLand = homeLand;
    _teleportParticles = std::move(teleportParticles);
}

void LevelSwitcherManager::ChangeCurrentLevel(CorridorLevel& target) {
    Player& player = Player::Instance();
    _currentLevel = &target;
    if (PlayerMover* mover = player.GetPlayerMover(); mover && target.PlayerSpawnPlace())
        mover->WarpPlayerToPoint(*target.PlayerSpawnPlace());
    std::vector<EnemySpawnPoint*> points;
    for (const Ref<EnemySpawnPoint>& p : target.EnemySpawnPoints())
        if (EnemySpawnPoint* point = p.Get()) points.push_back(point);
    EnemySpawner::Instance().SetNewSpawnSettings(points);
    player.SetInGameUIState(true);
    if (PlayerStats* stats = player.Stats()) stats->SetCurrentHealth(stats->MaxHealth());
    CanvasesManager::Instance().SetVignettaState(true);
    // The hero's equipment checks for a weapon here (a club when he holds none) once he carries one.
    SpawnTeleportParticles();
}

void LevelSwitcherManager::SpawnTeleportParticles() {
    if (!_teleportParticles) return;
    const Transform& hero = Player::Instance().GetTransform();
    Instantiate(_teleportParticles, hero.Position() + Vector3{0.0f, 3.0f, -3.0f}, Quaternion::Euler(-90.0f, 0.0f, 0.0f));
}

void LevelSwitcherManager::ChangeLevelToHome() {
    // The scene reload below makes a new SaveManager read the file again: save first, or the money
    // won in the fight would be lost on the way home.
    SaveManager::Instance().SaveAll();
    ResetAllValues();
    _currentLevel = nullptr;
    PauseManager::IsPaused = false;
    SceneLoader::Instance().ReloadGameScene(0.0f);
}

void LevelSwitcherManager::ResetAllValues() {
    Player& player = Player::Instance();
    if (PlayerMover* mover = player.GetPlayerMover(); mover && _homeLand && _homeLand->PlayerSpawnPlace())
        mover->WarpPlayerToPoint(*_homeLand->PlayerSpawnPlace());
    CanvasesManager& canvases = CanvasesManager::Instance();
    canvases.SetVignettaState(false);
    canvases.SetLooseWindowState(false);
    player.ResetValues();
}

}  // namespace bc
