#include "hero/Player.h"

#include "hero/PlayerAttackModule.h"
#include "hero/PlayerStats.h"
#include "hero/UnitAnimator.h"
#include "platform/math/Mathf.h"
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
    _moneyCount = value;
    RewriteMoneyText();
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
