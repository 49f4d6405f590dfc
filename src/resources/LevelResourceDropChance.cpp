/*
 * Rolls the loot for a death and keeps track of what was dropped. `CheckForSpawn` makes two
 * independent rolls, so one death can leave money, a magnet, both or neither. Money pieces are all
 * created first and then blown apart by one burst. Both kinds are held as `Ref`s, which read as
 * null once their object is gone, so each reader has to test them before use.
 */
#include "resources/LevelResourceDropChance.h"

#include "platform/core/Random.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Rigidbody.h"
#include "resources/Magnet.h"
#include "resources/ResourceTally.h"

#include <algorithm>
#include <cmath>

namespace bc {

namespace {

constexpr float BurstForce = 50.0f;
constexpr float BurstRadius = 25.0f;
constexpr float BurstUpwardsModifier = 0.01f;
// Pieces start on a small ring around the place of death, a little above it: from one single
// point the burst would push every piece straight up, through each other.
constexpr float BurstRingRadius = 0.3f;
// With the ring radius this puts each piece about 0.42 from the burst's centre, far within
// `BurstRadius`.
constexpr float BurstRingHeight = 0.3f;

}  // namespace

void LevelResourceDropChance::Configure(const Config& config) {
    _moneyDropChance = config.moneyDropChance;
    _magnetDropChance = config.magnetDropChance;
    _moneyMultiply = config.moneyMultiply;
    _moneyTemplate = config.moneyTemplate;
    _magnetTemplate = config.magnetTemplate;
}

void LevelResourceDropChance::CheckForSpawn(Vector3 targetPosition) {
    SpawnMoneyAndGems(targetPosition);
    SpawnMagnet(targetPosition);
}

// A multiplier of 1.5 and k = 3 give 4.5, so 4 pieces. A zero or negative product gives none.
int32_t LevelResourceDropChance::PieceCount(int k) const {
    const double product = static_cast<double>(_moneyMultiply) * k;
    // Not `> 0` also catches NaN.
    if (!(product > 0.0)) return 0;
    // The limit is applied before the cast, because converting a double too large for `int32_t` is
    // undefined behaviour. An infinite product ends here as well.
    if (product >= MaxPiecesPerDrop) return MaxPiecesPerDrop;
    return static_cast<int32_t>(product);
}

void LevelResourceDropChance::SpawnMoneyAndGems(Vector3 position) {
    const float r = Random::Value();
    if (r > _moneyDropChance) return;
    // The upper bound is excluded, so k is 0 to 4 and a won roll can still drop nothing. With a
    // multiplier of 2 the counts are 0, 2, 4, 6 or 8.
    const int k = Random::Range(0, 5);
    SpawnResource(_moneyTemplate, position, PieceCount(k));
}

void LevelResourceDropChance::SpawnMagnet(Vector3 position) {
    const float r = Random::Value();
    if (r > _magnetDropChance || !_magnetTemplate) return;
    Magnet& magnet = Instantiate(_magnetTemplate, position, Quaternion::Identity());
    // The magnet is not parented to this object, so this entry is how `ResetAll` finds it.
    _collectableUnits.emplace_back(&magnet);
    ++ResourceTally::Instance().magnetsDropped;
}

void LevelResourceDropChance::SpawnResource(const Template<Rigidbody>& resourceTemplate, Vector3 position,
                                            int32_t count) {
    if (count <= 0 || !resourceTemplate) return;
    std::vector<Rigidbody*> spawned;
    spawned.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        // Spreads the pieces evenly over the full circle: four of them stand at 0, 90, 180 and 270
        // degrees.
        const float angle = Mathf::Pi * 2.0f * static_cast<float>(i) / static_cast<float>(count);
        const Vector3 at = position + Vector3{std::cos(angle) * BurstRingRadius, BurstRingHeight,
                                              std::sin(angle) * BurstRingRadius};
        Rigidbody& piece = Instantiate(resourceTemplate, at, Quaternion::Identity(), &GetTransform());
        // An expired piece is not taken off the list here; its entry just turns null until the
        // next money drop sweeps it out.
        Destroy(piece.GetGameObject(), PieceLifetime);
        spawned.push_back(&piece);
    }
    // A separate pass, so the burst starts only when the whole ring is in place.
    for (Rigidbody* piece : spawned)
        piece->AddExplosionForce(BurstForce, position, BurstRadius, BurstUpwardsModifier, ForceMode::Impulse);
    // Pieces collected or expired since the last drop read as null: they go, the list stays short.
    std::erase_if(_spawnedResources, [](const Ref<Rigidbody>& ref) { return !ref; });
    for (Rigidbody* piece : spawned) _spawnedResources.emplace_back(piece);
    ResourceTally::Instance().moneyPiecesDropped += count;
}

void LevelResourceDropChance::RemoveFromLists(Component& component) {
    // The type picks the list, and a component of neither type is ignored. Comparing through `Get`
    // means that null entries never match.
    if (auto* collectable = dynamic_cast<CollectableUnitBase*>(&component)) {
        auto it = std::find_if(_collectableUnits.begin(), _collectableUnits.end(),
                               [&](const Ref<CollectableUnitBase>& ref) { return ref.Get() == collectable; });
        if (it != _collectableUnits.end()) _collectableUnits.erase(it);
        return;
    }
    if (auto* body = dynamic_cast<Rigidbody*>(&component)) {
        auto it = std::find_if(_spawnedResources.begin(), _spawnedResources.end(),
                               [&](const Ref<Rigidbody>& ref) { return ref.Get() == body; });
        if (it != _spawnedResources.end()) _spawnedResources.erase(it);
    }
}

void LevelResourceDropChance::ResetAll() {
    // Walks a copy, so a change to `_spawnedResources` during the loop cannot invalidate the
    // iteration.
    const std::vector<Ref<Rigidbody>> pieces = _spawnedResources;
    for (const Ref<Rigidbody>& ref : pieces)
        if (Rigidbody* body = ref.Get()) Destroy(body->GetGameObject());
    for (const Ref<CollectableUnitBase>& ref : _collectableUnits)
        if (CollectableUnitBase* unit = ref.Get()) Destroy(unit->GetGameObject());
    _spawnedResources.clear();
    _collectableUnits.clear();
}

}  // namespace bc
