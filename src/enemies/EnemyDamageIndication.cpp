/*
 * Shows an enemy being hurt in two separate ways: a colour flash over its renderers, and worn
 * armour pieces dropping as health falls, together with a particle burst. `Start` records the
 * resting colours once, and each flash fades back to that record, so a hit landing in the middle
 * of a flash never mistakes a tinted colour for the real one. `Configure` has to run before
 * `Start`, which reads the renderers it stores.
 */
#include "enemies/EnemyDamageIndication.h"

#include "platform/core/Random.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/graphics/Renderer.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tween.h"

namespace bc {

namespace {
constexpr float FlashSeconds = 0.3f;
}  // namespace

void EnemyDamageIndication::Configure(const Config& config) {
    _looseEquipmentParts.clear();
    for (Rigidbody* part : config.looseEquipmentParts) _looseEquipmentParts.emplace_back(part);
    _onDamageParticles = config.onDamageParticles;
    _onDamageParts = config.onDamageParts;
    _meshRenderer.Reset(config.meshRenderer);
    _armorParts.clear();
    for (Renderer* r : config.armorParts) _armorParts.emplace_back(r);
    _colorToPunch = config.colorToPunch;
}

void EnemyDamageIndication::Start() {
    auto own = std::make_shared<OwnColors>();
    if (Renderer* body = _meshRenderer.Get()) {
        for (Renderer* part : body->MaterialRenderers()) {
            own->body.emplace_back(*part);
            own->bodyColors.push_back(part->MaterialColor());
        }
    }
    for (const Ref<Renderer>& part : _armorParts) {
        own->armor.push_back(part);
        // A missing part still gets an entry, so that `armor` and `armorColors` keep matching
        // indices; the fade back skips it.
        own->armorColors.push_back(part ? part->MaterialColor() : Color::White());
    }
    _ownColors = std::move(own);
}

void EnemyDamageIndication::ShowDamage() {
    MaterialColorsTween& flash = tween::Colors(FlashSeconds);
    flash.Reserve(_armorParts.size() + (_ownColors ? _ownColors->body.size() : 0));
    for (const Ref<Renderer>& part : _armorParts)
        if (Renderer* r = part.Get()) flash.Add(*r, _colorToPunch);
    if (!_ownColors) return;  // not started yet: nothing recorded to fade back to
    // The fade back follows when the body's first living part has flashed to the end; it runs
    // even after this component is gone (a killing blow during a flash).
    Ref<Renderer> first;
    for (const Ref<Renderer>& part : _ownColors->body) {
        Renderer* r = part.Get();
        if (!r) continue;
        flash.Add(*r, _colorToPunch);
        if (!first) first = part;
    }
    if (!first) return;
    // Captures no `this`: the copied shared pointer keeps the colours alive. If the chosen body
    // part is gone when the flash ends, nothing fades back, armour included.
    flash.OnComplete([first, ownColors = _ownColors] {
        if (!first) return;
        const OwnColors& own = *ownColors;
        MaterialColorsTween& back = tween::Colors(FlashSeconds);
        back.Reserve(own.body.size() + own.armor.size());
        for (size_t i = 0; i < own.body.size(); ++i)
            if (Renderer* b = own.body[i].Get()) back.Add(*b, own.bodyColors[i]);
        for (size_t i = 0; i < own.armor.size(); ++i)
            if (Renderer* a = own.armor[i].Get()) back.Add(*a, own.armorColors[i]);
    });
}

void EnemyDamageIndication::DamageIndication(float currentHp, float maxHp) {
    // Runs before the particle check, so armour falls even when no effect is configured.
    CheckForLoosingPart(currentHp, maxHp);
    if (!_onDamageParticles) return;
    ParticleSystem& effect = Instantiate(_onDamageParticles, &GetTransform());
    effect.Play();
    Destroy(&effect.GetGameObject(), effect.Duration());
}

void EnemyDamageIndication::CheckForLoosingPart(float currentHp, float maxHp) {
    const int n = static_cast<int>(_looseEquipmentParts.size());
    if (n == 0) return;
    // Piece i holds while health is at least (i + 1) x 80 / n percent of the maximum.
    const float held = (currentHp / maxHp * 100.0f) / (80.0f / static_cast<float>(n));
    // Also no piece falls for a ratio that is not a number (a maximum of 0).
    if (!(held < static_cast<float>(n))) return;
    // Health below zero makes `held` negative; `k` is then 0 and all remaining pieces fall.
    const int k = held < 0.0f ? 0 : static_cast<int>(held);
    // Goes from the back, so that erasing one piece does not shift those still to be visited.
    for (int index = n - 1; index >= k && index >= 0; --index) {
        LoosePart(_looseEquipmentParts[static_cast<size_t>(index)].Get());
        _looseEquipmentParts.erase(_looseEquipmentParts.begin() + index);
    }
}

void EnemyDamageIndication::LoosePart(Rigidbody* part) {
    if (!part) return;
    Transform& t = part->GetTransform();
    t.SetParent(nullptr, true);
    // Has to precede the impulse, since a kinematic body does not respond to forces.
    part->SetIsKinematic(false);
    part->AddExplosionForce(5.0f, t.Position(), 5.0f, 1.0f, ForceMode::Impulse);
    if (Collider* collider = part->GetComponent<Collider>()) collider->SetEnabled(true);
    // Held as a `Ref`, so the callback has no dangling pointer if the piece is destroyed during
    // its two-second shrink.
    Ref<GameObject> piece(part->GetGameObject());
    tween::Scale(t, 0.0f, 2.0f).OnComplete([piece] { Destroy(piece.Get()); });
}

void EnemyDamageIndication::CheckForOnDamageParts() {
    if (!_onDamageParts) return;
    if (1.0f - Random::Value() > PartsLooseChance) return;
    Rigidbody& chip = Instantiate(_onDamageParts, GetTransform().Position(), Quaternion::Identity());
    Ref<GameObject> piece(chip.GetGameObject());
    tween::Scale(chip.GetTransform(), 0.0f, 2.0f).OnComplete([piece] { Destroy(piece.Get()); });
}

}  // namespace bc
