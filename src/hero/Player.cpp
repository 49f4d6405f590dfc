#include "hero/Player.h"

#include "hero/PlayerAttackModule.h"
#include "hero/PlayerStats.h"
#include "hero/UnitAnimator.h"
#include "platform/math/Mathf.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"

namespace bc {

void Player::Configure(const Modules& modules, Text* moneyCountText, Text* gemCountText, float money, float gems) {
    _modules = modules;
    _moneyCountText = moneyCountText;
    _gemCountText = gemCountText;
    _moneyCount = money;
    _gemCount = gems;
}

void Player::Start() {
    RewriteMoneyText();
    RewriteGemText();
}

void Player::SetMoneyCount(float value) {
    const bool changed = value != _moneyCount;
    _moneyCount = value;
    RewriteMoneyText();
    if (changed) PunchMoneyCounter();
}

void Player::PunchMoneyCounter() {
    if (!_moneyCountText) return;
    Transform& label = _moneyCountText->GetTransform();
    // Coins come in quick runs: each punch starts again from rest, so the label never drifts.
    tween::Kill(label);
    label.SetLocalScale(Vector3::One());
    tween::PunchScale(label, {0.25f, 0.25f, 0.0f}, 0.3f, 8, 0.6f);
}

void Player::SetGemCount(float value) {
    _gemCount = value;
    RewriteGemText();
}

void Player::RewriteMoneyText() {
    if (_moneyCountText) _moneyCountText->SetText("Money: " + Mathf::FloatToString(_moneyCount));
}

void Player::RewriteGemText() {
    if (_gemCountText) _gemCountText->SetText("Gem: " + Mathf::FloatToString(_gemCount));
}

void Player::ResetValues() {
    if (_modules.stats) _modules.stats->ResetValues();
    ResetAttackDamage();
    if (_modules.unitAnimator) _modules.unitAnimator->PlayerRessurection();
    if (_modules.stats) _modules.stats->SetSlidersState(false);
}

void Player::ResetAttackDamage() {
    if (_modules.attackModule) _modules.attackModule->ResetValues();
}

void Player::SetInGameUIState(bool state) {
    if (_modules.stats) _modules.stats->SetSlidersState(state);
}

}  // namespace bc
