/*
 * Moves the hero between the home land and the fighting levels. Both portals subscribe in Start to
 * the end of their wait area's countdown, so they must be configured before they start. The way
 * out picks a target level and hands its corridor to the level switcher; the way back runs a
 * routine that sends the minions through one after another, then the hero, and asks the switcher
 * for home last.
 */
#include "building/ConstructionManager.h"
#include "hero/Player.h"
#include "hero/PlayerMover.h"
#include "necromancy/PlayerSummonedManager.h"
#include "necromancy/SummonedBase.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Debug.h"
#include "platform/core/Random.h"
#include "platform/graphics/Outline.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/physics/CharacterController.h"
#include "platform/tween/Tween.h"
#include "services/GAInstance.h"
#include "world/CorridorLevel.h"
#include "world/ExitPortal.h"
#include "world/LevelSwitcherManager.h"
#include "world/PlayerWaitArea.h"
#include "world/PortalToArena.h"

namespace bc {

namespace {
constexpr float kSwirlSeconds = 0.5f;
constexpr float kSwirlGrowth = 1.3f;
constexpr float kJumpPower = 5.0f;
// Both the length of a jump and the wait after it, so the next one leaves when the last has
// landed.
constexpr float kJumpSeconds = 0.7f;
}  // namespace

void PortalBase::Configure(const Config& config) {
    _portalParticles = config.portalParticles;
    _constructionManager.Reset(config.constructionManager);
    _playerWaitArea = config.waitArea;
}

// ---- PortalToArena -------------------------------------------------------------------------

void PortalToArena::SetTargets(std::vector<LevelBase*> targetLevels, int forceLoadLevelIndex) {
    // The index is not checked against the list here; ChangeLevelToArena does that when it is
    // used.
    _targetLevels = std::move(targetLevels);
    _forceLoadLevelIndex = forceLoadLevelIndex;
}

// The handlers are added even while the portal is switched off, and test Enabled() when they fire.
// A portal that its site enables later therefore needs no second subscription.
void PortalToArena::Start() {
    if (_playerWaitArea) {
        _playerWaitArea->TimeIsAll.Add(*this, [this] {
            if (Enabled()) ChangeLevelToArena();
        });
        _playerWaitArea->PlayerHasEnteredZone.Add(*this, [this] {
            if (Enabled()) PlayerEnteredArea();
        });
        _playerWaitArea->PlayerHasExitZone.Add(*this, [this] {
            if (Enabled()) PlayerLeftArea();
        });
    }
    // Both swirl tweens aim at multiples of this stored scale, not of the current one, so going in
    // and out repeatedly does not add up: a scale of 2 grows to 2.6 and returns to 2.
    if (_portalParticles) _defaultParticlesScale = _portalParticles->GetTransform().LocalScale();
}

void PortalToArena::PlayerEnteredArea() {
    AudioSystem::Cue("portal", 0.25f);
    if (_portalParticles)
        tween::Scale(_portalParticles->GetTransform(), _defaultParticlesScale * kSwirlGrowth, kSwirlSeconds);
}

void PortalToArena::PlayerLeftArea() {
    if (_portalParticles) tween::Scale(_portalParticles->GetTransform(), _defaultParticlesScale, kSwirlSeconds);
}

void PortalToArena::ChangeLevelToArena() {
    // Comes before the early returns, so the area is reset even when no level can be loaded.
    if (_playerWaitArea) _playerWaitArea->ManuallyReset();
    const int count = static_cast<int>(_targetLevels.size());
    // Drawn every time, whatever the forced index says: the random sequence does not depend on it.
    const int r = Random::Range(0, count);
    // With three targets, a forced 1 gives 1 whatever was drawn, and a forced 5 stays 5 and is
    // refused below.
    const int index = _forceLoadLevelIndex == -1 ? r : _forceLoadLevelIndex;
    // An empty list also ends here, but without a warning.
    if (index < 0 || index >= count) {
        if (count > 0) Debug::LogWarning("PortalToArena: level index " + std::to_string(index) + " is out of range");
        return;
    }
    LevelBase* level = _targetLevels[static_cast<size_t>(index)];
    // A null entry or a level without a corridor ends the attempt before the sound is played.
    CorridorLevel* corridor = level ? level->GetComponent<CorridorLevel>() : nullptr;
    if (!corridor) return;
    AudioSystem::Cue("portal", 0.5f);
    LevelSwitcherManager::Instance().ChangeCurrentLevel(*corridor);
}

// ---- ExitPortal ----------------------------------------------------------------------------

void ExitPortal::Configure(const Config& config) {
    _playerWaitArea = config.waitArea;
    _particlesOnTeleport = config.particlesOnTeleport;
    _jumpPoint = config.jumpPoint;
}

void ExitPortal::Start() {
    if (_playerWaitArea) _playerWaitArea->TimeIsAll.Add(*this, [this] { TeleportToHomeLand(); });
}

void ExitPortal::TeleportToHomeLand() {
    // Once per visit: walking out and back in during the jumps must not start a second exit.
    if (_teleportRoutine) return;
    AudioSystem::Cue("portal", 0.5f);
    _teleportRoutine = StartRoutine(TeleportAnimations());
}

void ExitPortal::PlayEffect() {
    if (_particlesOnTeleport) _particlesOnTeleport->Play();
}

// Takes 0.7 s for each living minion and 0.7 s for the hero, so three minions make it 2.8 s.
// Without a hero the minion part is skipped, but the wait and the change to home still happen.
Routine ExitPortal::TeleportAnimations() {
    const WaitSeconds wait(kJumpSeconds);
    const Vector3 target = _jumpPoint ? _jumpPoint->Position() : GetTransform().Position();
    Player* hero = Player::InstanceIfAny();
    PlayerSummonedManager* roster = hero ? hero->PlayerSummonedManager() : nullptr;
    if (roster) {
        // A snapshot: minions dying during the jumps leave the live list, and are skipped here.
        const std::vector<Ref<SummonedBase>> minions = roster->SummonedList();
        for (const Ref<SummonedBase>& ref : minions) {
            SummonedBase* minion = ref.Get();
            // Tested when the minion's turn comes, since it may have died during the earlier
            // waits. A skipped one costs no time.
            if (!minion || minion->HasDied()) continue;
            minion->DestroyScripts();
            for (Outline* outline : minion->GetComponentsInChildren<Outline>(true)) Destroy(outline);
            GameObject* body = &minion->GetGameObject();
            // The callback holds the game object, not the component, and removes the whole body
            // when the jump ends.
            tween::Jump(minion->GetTransform(), target, kJumpPower, 1, kJumpSeconds).OnComplete([body] {
                Destroy(body);
            });
            co_await wait;
            PlayEffect();
        }
        roster->ClearRoster();
    }
    if (hero) {
        // From his jump on he no longer walks: the controller stays off until the way home
        // puts him down and switches it on again.
        if (PlayerMover* mover = hero->GetPlayerMover())
            if (CharacterController* controller = mover->MyController()) controller->SetEnabled(false);
        tween::Jump(hero->GetTransform(), target, kJumpPower, 1, kJumpSeconds);
    }
    co_await wait;
    PlayEffect();
    // Wait and jump are equally long, so the tween may still be alive here; it must not go on
    // moving him once the level changes.
    if (hero) tween::Kill(hero->GetTransform(), false);
    // Read before the switch, while the level being left is still the current one.
    if (GAInstance* analytics = GAInstance::Instance())
        analytics->LevelCompleteEvent(analytics->CurrentLevel(), analytics->SecondsInLevel());
    LevelSwitcherManager::Instance().ChangeLevelToHome();
}

}  // namespace bc
