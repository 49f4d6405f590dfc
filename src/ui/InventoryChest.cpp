/*
 * Animates the wardrobe's chest by tweening the model's scale, while the chest's own object is
 * switched on before the pop-in and off after the shrink. Each entry point kills the model's
 * running tween first, since they all drive the same scale.
 */
#include "ui/InventoryChest.h"

#include "platform/anim/Animation.h"
#include "platform/core/GameObject.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/tween/Tween.h"

namespace bc {

namespace {
constexpr float AppearSeconds = 1.0f;
constexpr float HideSeconds = 0.5f;
constexpr float HiddenScale = 0.1f;
}  // namespace

void InventoryChest::Configure(const Config& config) {
    _model = config.model;
    _animation = config.animation;
    _poofEffect = config.poofEffect;
}

void InventoryChest::SetChestActive(bool state) {
    GameObject& self = GetGameObject();
    if (state) {
        self.SetActive(true);
        if (_model) {
            Transform& model = *_model;
            // A shrink left over from a close would switch the chest off when it finished, even
            // though it has just been opened again.
            tween::Kill(model);
            tween::Scale(model, 1.0f, AppearSeconds).From(Vector3::Zero()).OnComplete([&model] {
                tween::PunchScale(model, {0.2f, 0.2f, 0.2f}, 1.0f, 10, 1.0f);
            });
        }
        if (_animation) _animation->Play();
        return;
    }
    // With no model there is no shrink whose end could hide the chest, so it hides at once.
    if (!_model) {
        self.SetActive(false);
        return;
    }
    tween::Kill(*_model);
    tween::Scale(*_model, HiddenScale, HideSeconds).OnComplete([&self] { self.SetActive(false); });
}

void InventoryChest::PlayPartSpawnAnimations() {
    if (_model) {
        // A punch started halfway through the pop-in would wobble around that half size and stay
        // there: the chest is put at its full size first.
        tween::Kill(*_model);
        _model->SetLocalScale(Vector3::One());
        tween::PunchScale(*_model, {0.1f, 0.1f, 0.1f}, 1.0f, 0, 0.0f);
    }
    if (_poofEffect) _poofEffect->Play();
}

}  // namespace bc
