#include "hero/PlayerDamageIndication.h"

#include "platform/graphics/Renderer.h"
#include "platform/tween/Tween.h"

namespace bc {

namespace {
constexpr float FlashSeconds = 0.3f;
}

void PlayerDamageIndication::Configure(Renderer* body, Color colorToPunch) {
    _meshRenderer = body;
    _colorToPunch = colorToPunch;
}

void PlayerDamageIndication::Start() {
    _bodyParts.clear();
    _defaultMeshColors.clear();
    if (Renderer* body = _meshRenderer.Get()) {
        for (Renderer* part : body->MaterialRenderers()) {
            _bodyParts.emplace_back(*part);
            _defaultMeshColors.push_back(part->MaterialColor());
        }
    }
}

void PlayerDamageIndication::AddArmorPart(Renderer& armorPart) {
    _armorParts.emplace_back(armorPart);
    _defaultColors.push_back(armorPart.MaterialColor());
}

void PlayerDamageIndication::ShowDamage() {
    for (const Ref<Renderer>& part : _armorParts)
        if (Renderer* r = part.Get()) tween::Color(*r, _colorToPunch, FlashSeconds);

    // The body's first living part carries the fade back of everything.
    bool carried = false;
    Ref<PlayerDamageIndication> self(this);
    for (const Ref<Renderer>& part : _bodyParts) {
        Renderer* r = part.Get();
        if (!r) continue;
        Tween& flash = tween::Color(*r, _colorToPunch, FlashSeconds);
        if (carried) continue;
        carried = true;
        flash.OnComplete([self] {
            if (PlayerDamageIndication* indication = self.Get()) indication->RestoreColors();
        });
    }
}

void PlayerDamageIndication::RestoreColors() {
    for (size_t i = 0; i < _bodyParts.size(); ++i)
        if (Renderer* r = _bodyParts[i].Get()) tween::Color(*r, _defaultMeshColors[i], FlashSeconds);
    for (size_t i = 0; i < _armorParts.size(); ++i)
        if (Renderer* r = _armorParts[i].Get()) tween::Color(*r, _defaultColors[i], FlashSeconds);
}

}  // namespace bc
