/*
 * Adds step times level to values of the current hero. Damage and health scale the default, not
 * the current value, so repeated use adds equal amounts instead of compounding.
 */
#include "hero/PermanentUpgrade.h"

#include "hero/Player.h"
#include "hero/PlayerAttackModule.h"
#include "hero/PlayerStats.h"

namespace bc {

void Damage::ImplementPermanentUpgrade() const {
    PlayerAttackModule* attack = Player::Instance().AttackModule();
    if (!attack) return;
    // With a default of 10, a step of 0.1 and level 3, damage goes from 10 to 13, then to 16 if
    // applied again.
    attack->SetDamage(attack->Damage() + attack->DefaultDamage() * Fraction());
}

void HealthPermanentUpgrade::ImplementPermanentUpgrade() const {
    PlayerStats* stats = Player::Instance().Stats();
    if (!stats) return;
    const float current = stats->CurrentHealth();
    stats->SetMaxHealth(stats->MaxHealth() + stats->DefaultMaxHealth() * Fraction());
    // Writing the maximum draws the bar full; the health he has is not raised.
    stats->SetCurrentHealth(current);
}

void HealthRegeneration::ImplementPermanentUpgrade() const {
    PlayerStats* stats = Player::Instance().Stats();
    if (!stats) return;
    stats->SetHealthRegenerationPercent(stats->HealthRegenerationPercent() + Fraction());
}

}  // namespace bc
