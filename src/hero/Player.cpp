/*
 * Keeps the hero's two currencies in step with their labels and passes resets on to his modules.
 * Configure only stores the starting purse; Start writes it to the labels, and later changes go
 * through the setters. Modules and labels are each checked before use, so a hero without them
 * still works.
 */
#include "hero/Player.h"

#include "hero/PlayerAttackModule.h"
#include "hero/PlayerStats.h"
#include "hero/UnitAnimator.h"
#include "platform/math/Mathf.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"

namespace bc {

void Player::Configure(const Config& config) {
    _modules = config.modules;
    _moneyCountText.Reset(config.moneyCountText);
    _gemCountText.Reset(config.gemCountText);
    _moneyCount = config.money;
    _gemCount = config.gems;
}

void Player::Start() {
    RewriteMoneyText();
    RewriteGemText();
}

void Player::SetMoneyCount(float value) {
    // Compared before the new value is stored; afterwards the two would always match and the label
    // would never be punched.
    const bool changed = value != _moneyCount;
    _moneyCount = value;
    RewriteMoneyText();
    if (changed) PunchMoneyCounter();
}

void Player::PunchMoneyCounter() {
    Text* text = _moneyCountText.Get();
    if (!text) return;
    Transform& label = text->GetTransform();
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
    if (Text* text = _moneyCountText.Get()) text->SetText("Money: " + Mathf::FloatToString(_moneyCount));
}

void Player::RewriteGemText() {
    if (Text* text = _gemCountText.Get()) text->SetText("Gem: " + Mathf::FloatToString(_gemCount));
}

void Player::ResetValues() {
    if (_modules.stats) _modules.stats->ResetValues();
    ResetAttackDamage();
    if (_modules.unitAnimator) _modules.unitAnimator->PlayerRessurection();
    // Hidden last, so the bar ends hidden whatever the steps before did to it.
    if (_modules.stats) _modules.stats->SetSlidersState(false);
}

void Player::ResetAttackDamage() {
    // This also drops damage added by upgrades: a hero raised from a default of 10 to 13 is back
    // at 10.
    if (_modules.attackModule) _modules.attackModule->ResetValues();
}

void Player::SetInGameUIState(bool state) {
    if (_modules.stats) _modules.stats->SetSlidersState(state);
}

}  // namespace bc
