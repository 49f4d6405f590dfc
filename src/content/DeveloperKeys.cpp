#include "content/DeveloperKeys.h"

#include "hero/Player.h"
#include "hero/PlayerStats.h"
#include "platform/input/Input.h"

namespace bc::content {

namespace {
constexpr float HurtDamage = 50.0f;
constexpr float RegenerationPercent = 0.02f;
}  // namespace

void DeveloperKeys::Update() {
    const bool hurt = Input::GetKeyDown(Key::F2);
    const bool regenerate = Input::GetKeyDown(Key::F3);
    if (!hurt && !regenerate) return;
    PlayerStats* stats = Player::Instance().Stats();
    if (!stats) return;
    if (hurt) stats->TakeDamage(HurtDamage);
    if (regenerate) stats->SetHealthRegenerationPercent(RegenerationPercent);
}

}  // namespace bc::content
