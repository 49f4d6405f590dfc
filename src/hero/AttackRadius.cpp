/*
 * Scales a disc image to the bow's reach and fades its alpha in and out. Start reads the image's
 * colour as the fade target, so it has to run before the first fade. Two flags record which fade
 * is running; asking for that fade again is ignored, and its flag clears when the tween completes.
 */
#include "hero/AttackRadius.h"

#include "hero/PlayerAttackModule.h"
#include "hero/PlayerRangeAttack.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"

namespace bc {

void AttackRadius::Configure(const Config& config) {
    _attackRangeImage = config.attackRangeImage;
    _playerAttackModule = config.attackModule;
    _bowAttackRange = config.bowAttackRange;
}

void AttackRadius::Start() {
    if (_attackRangeImage) {
        _defaultColor = _attackRangeImage->Color();
        _defaultColor.a = 0.5f;
    }
    // The bow's own reach, when the hero has a bow attack, is what the disc shows.
    if (_playerAttackModule && _playerAttackModule->RangeAttack())
        _bowAttackRange = _playerAttackModule->RangeAttack()->AttackRange();
    Transform& t = _attackRangeImage ? _attackRangeImage->GetTransform() : GetTransform();
    // The reach multiplies the scale already there: a disc at 1.5 with a reach of 4 ends at 6, and
    // a second run would multiply again.
    t.SetLocalScale(t.LocalScale() * _bowAttackRange);
}

void AttackRadius::SetAttackRadiusVisibility(bool state) {
    if ((state && _isSwitchingToOne) || (!state && _isSwitchingToZero)) return;
    if (!_attackRangeImage) return;
    tween::Kill(*_attackRangeImage, false);
    Color to = _defaultColor;
    // The tween belongs to the image, so its callback checks that this component still exists.
    Ref<AttackRadius> self(this);
    if (state) {
        _isSwitchingToZero = false;
        _isSwitchingToOne = true;
        tween::Color(*_attackRangeImage, to, 2.0f).OnComplete([self] {
            if (AttackRadius* r = self.Get()) r->_isSwitchingToOne = false;
        });
    } else {
        _isSwitchingToZero = true;
        _isSwitchingToOne = false;
        to.a = 0.0f;
        tween::Color(*_attackRangeImage, to, 2.0f).OnComplete([self] {
            if (AttackRadius* r = self.Get()) r->_isSwitchingToZero = false;
        });
    }
}

}  // namespace bc
