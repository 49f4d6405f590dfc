#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"

namespace bc {

class PlayerAttackModule;
class PlayerBackpack;
class PlayerDamageIndication;
class PlayerEquipmentManager;
class PlayerHarvestModule;
class PlayerMover;
class PlayerStats;
class PlayerSummonedManager;
class Text;
class UnitAnimator;

/// The hero's hub: references to his modules, and the two currencies with their counters.
class Player : public Singleton<Player> {
public:
    /// The hero's modules, wired when the hero is built. Null until the module exists.
    struct Modules {
        PlayerAttackModule* attackModule = nullptr;
        PlayerStats* stats = nullptr;
        PlayerMover* mover = nullptr;
        PlayerDamageIndication* damageIndication = nullptr;
        PlayerHarvestModule* harvestModule = nullptr;
        UnitAnimator* unitAnimator = nullptr;
        PlayerBackpack* backpack = nullptr;
        PlayerSummonedManager* summonedManager = nullptr;
        PlayerEquipmentManager* equipmentManager = nullptr;
    };

    /// What the prefab builder wires: the hero's own modules, the HUD's counters (other roots, may
    /// be missing or destroyed first) and the purse he starts with.
    struct Config {
        Modules modules;
        Text* moneyCountText = nullptr;
        Text* gemCountText = nullptr;
        float money = 0.0f;
        float gems = 0.0f;
    };
    /// Called once by the prefab builder, before the object wakes.
    void Configure(const Config& config);

    PlayerAttackModule* AttackModule() const { return _modules.attackModule; }
    /// For arming a hero built without one (development scenes, tests).
    void SetAttackModule(PlayerAttackModule* attackModule) { _modules.attackModule = attackModule; }
    PlayerStats* Stats() const { return _modules.stats; }
    PlayerMover* GetPlayerMover() const { return _modules.mover; }
    PlayerDamageIndication* DamageIndication() const { return _modules.damageIndication; }
    void SetDamageIndication(PlayerDamageIndication* d) { _modules.damageIndication = d; }
    PlayerHarvestModule* HarvestModule() const { return _modules.harvestModule; }
    bc::UnitAnimator* UnitAnimator() const { return _modules.unitAnimator; }
    bc::PlayerBackpack* PlayerBackpack() const { return _modules.backpack; }
    bc::PlayerSummonedManager* PlayerSummonedManager() const { return _modules.summonedManager; }
    /// For giving a roster to a hero built without one (tests).
    void SetPlayerSummonedManager(bc::PlayerSummonedManager* roster) { _modules.summonedManager = roster; }
    PlayerEquipmentManager* EquipmentManager() const { return _modules.equipmentManager; }

    float MoneyCount() const { return _moneyCount; }
    /// Stores the value and rewrites the counter at once (also when the value is unchanged); a
    /// change also punches the counter.
    void SetMoneyCount(float value);
    float GemCount() const { return _gemCount; }
    void SetGemCount(float value);

    /// Back to the living, unarmed-damage state (the way home calls it before the reload).
    void ResetValues();
    /// Shows or hides the hero's health bar.
    void SetInGameUIState(bool state);

    void Start() override;

private:
    void ResetAttackDamage();
    void RewriteMoneyText();
    void PunchMoneyCounter();
    void RewriteGemText();

    Modules _modules;
    float _moneyCount = 0.0f;
    float _gemCount = 0.0f;
    Ref<Text> _moneyCountText;
    Ref<Text> _gemCountText;
};

}  // namespace bc
