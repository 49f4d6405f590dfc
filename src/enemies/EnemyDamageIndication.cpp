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
    _bodyParts.clear();
    _defaultMeshColors.clear();
    if (Renderer* body = _meshRenderer.Get()) {
        for (Renderer* part : body->MaterialRenderers()) {
            _bodyParts.emplace_back(*part);
            _defaultMeshColors.push_back(part->MaterialColor());
        }
    }
    for (const Ref<Renderer>& part : _armorParts)
        _defaultColors.push_back(part ? part->MaterialColor() : Color::White());
}

void EnemyDamageIndication::ShowDamage() {
    for (const Ref<Renderer>& part : _armorParts)
        if (part) tween::Color(*part, _colorToPunch, FlashSeconds);
    // The fade back belongs to the tween of the body's first living part: it runs even after this
    // component is gone (a killing blow during a flash), reading only values copied here.
    bool carried = false;
    for (const Ref<Renderer>& part : _bodyParts) {
        Renderer* r = part.Get();
        if (!r) continue;
        Tween& flash = tween::Color(*r, _colorToPunch, FlashSeconds);
        if (carried) continue;
        carried = true;
        flash.OnComplete([body = _bodyParts, bodyColors = _defaultMeshColors, armor = _armorParts,
                          armorColors = _defaultColors] {
            for (size_t i = 0; i < body.size() && i < bodyColors.size(); ++i)
                if (Renderer* b = body[i].Get()) tween::Color(*b, bodyColors[i], FlashSeconds);
            for (size_t i = 0; i < armor.size() && i < armorColors.size(); ++i)
                if (Renderer* a = armor[i].Get()) tween::Color(*a, armorColors[i], FlashSeconds);
        });
    }
}

void EnemyDamageIndication::DamageIndication(float currentHp, float maxHp) {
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
    const int k = held < 0.0f ? 0 : static_cast<int>(held);
    for (int index = n - 1; index >= k && index >= 0; --index) {
        LoosePart(_looseEquipmentParts[static_cast<size_t>(index)].Get());
        _looseEquipmentParts.erase(_looseEquipmentParts.begin() + index);
    }
}

void EnemyDamageIndication::LoosePart(Rigidbody* part) {
    if (!part) return;
    Transform& t = part->GetTransform();
    t.SetParent(nullptr, true);
    part->SetIsKinematic(false);
    part->AddExplosionForce(5.0f, t.Position(), 5.0f, 1.0f, ForceMode::Impulse);
    if (Collider* collider = part->GetComponent<Collider>()) collider->SetEnabled(true);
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
