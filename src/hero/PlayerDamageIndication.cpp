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
    if (Renderer* body = _meshRenderer.Get()) _defaultMeshColor = body->MaterialColor();
}

void PlayerDamageIndication::AddArmorPart(Renderer& armorPart) {
    _armorParts.emplace_back(armorPart);
    _defaultColors.push_back(armorPart.MaterialColor());
}

void PlayerDamageIndication::ShowDamage() {
    for (const Ref<Renderer>& part : _armorParts)
        if (Renderer* r = part.Get()) tween::Color(*r, _colorToPunch, FlashSeconds);

    Renderer* body = _meshRenderer.Get();
    if (!body) return;
    Ref<PlayerDamageIndication> self(this);
    tween::Color(*body, _colorToPunch, FlashSeconds).OnComplete([self] {
        if (PlayerDamageIndication* indication = self.Get()) indication->RestoreColors();
    });
}

void PlayerDamageIndication::RestoreColors() {
    if (Renderer* body = _meshRenderer.Get()) tween::Color(*body, _defaultMeshColor, FlashSeconds);
    for (size_t i = 0; i < _armorParts.size(); ++i)
        if (Renderer* r = _armorParts[i].Get()) tween::Color(*r, _defaultColors[i], FlashSeconds);
}

}  // namespace bc
