#include "hero/Player.h"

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
    // Health, damage, the resurrection animation and the health bar are reset here by the
    // modules that own them, in that order, as each module lands.
}

void Player::SetInGameUIState(bool /*state*/) {
    // Shows or hides the health bar through the health module once it exists.
}

}  // namespace bc
