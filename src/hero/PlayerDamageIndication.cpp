/*
 * Tints renderers with one shared colour tween, then runs a second tween back to their recorded
 * colours. Start fills the body lists and AddArmorPart the armour lists, with renderer and colour
 * paired by index. ShowDamage reads the renderers, and its completion calls RestoreColors, which
 * reads the colours too. Configure has to run before Start, which reaches the body through it.
 */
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
    // Emptied first so that a second Start does not list the parts twice; armour added earlier
    // stays.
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
    MaterialColorsTween& flash = tween::Colors(FlashSeconds);
    flash.Reserve(_armorParts.size() + _bodyParts.size());
    for (const Ref<Renderer>& part : _armorParts)
        if (Renderer* r = part.Get()) flash.Add(*r, _colorToPunch);

    // The fade back of everything follows when the body's first living part has flashed.
    Ref<Renderer> first;
    for (const Ref<Renderer>& part : _bodyParts) {
        Renderer* r = part.Get();
        if (!r) continue;
        flash.Add(*r, _colorToPunch);
        if (!first) first = part;
    }
    if (!first) return;
    // The flash can outlive this component, so the completion holds a Ref and skips the restore
    // once it is gone.
    Ref<PlayerDamageIndication> self(this);
    flash.OnComplete([self, first] {
        if (!first) return;
        if (PlayerDamageIndication* indication = self.Get()) indication->RestoreColors();
    });
}

// Fading back takes another 0.3 s, so a single hit lasts 0.3 + 0.3 = 0.6 s.
void PlayerDamageIndication::RestoreColors() {
    MaterialColorsTween& back = tween::Colors(FlashSeconds);
    back.Reserve(_bodyParts.size() + _armorParts.size());
    for (size_t i = 0; i < _bodyParts.size(); ++i)
        if (Renderer* r = _bodyParts[i].Get()) back.Add(*r, _defaultMeshColors[i]);
    for (size_t i = 0; i < _armorParts.size(); ++i)
        if (Renderer* r = _armorParts[i].Get()) back.Add(*r, _defaultColors[i]);
}

}  // namespace bc
