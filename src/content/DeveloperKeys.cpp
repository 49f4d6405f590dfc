/*
 * Polls three development keys each frame: one grants a fixed set of permanent upgrades, the
 * others hurt the hero or turn on his regeneration through PlayerStats.
 */
#include "content/DeveloperKeys.h"

#include "hero/PermanentUpgrade.h"
#include "hero/Player.h"
#include "hero/PlayerStats.h"
#include "platform/core/Debug.h"
#include "platform/input/Input.h"

namespace bc::content {

namespace {
constexpr float HurtDamage = 50.0f;
constexpr float RegenerationPercent = 0.02f;

// What F4 grants: the upgrades a shop or a reward would hand out.
const Damage DamageUpgrade{0.1f, 3};
const HealthPermanentUpgrade HealthUpgrade{0.1f, 2};
const HealthRegeneration RegenerationUpgrade{0.01f, 1};
const PermanentUpgradeBase* const Upgrades[] = {&DamageUpgrade, &HealthUpgrade, &RegenerationUpgrade};
}  // namespace

void DeveloperKeys::Update() {
    if (Input::GetKeyDown(Key::F4)) {
        for (const PermanentUpgradeBase* upgrade : Upgrades) upgrade->ImplementPermanentUpgrade();
        Debug::Log("Permanent upgrades applied");
    }
    const bool hurt = Input::GetKeyDown(Key::F2);
    const bool regenerate = Input::GetKeyDown(Key::F3);
    // The upgrades are handled above this return because they do not need the stats looked up
    // below. F2 and F3 pressed in the same frame both act, the damage first.
    if (!hurt && !regenerate) return;
    PlayerStats* stats = Player::Instance().Stats();
    if (!stats) return;
    if (hurt) stats->TakeDamage(HurtDamage);
    if (regenerate) stats->SetHealthRegenerationPercent(RegenerationPercent);
}

}  // namespace bc::content
