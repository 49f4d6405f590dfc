#pragma once

#include "platform/core/Singleton.h"
#include "platform/math/Vector3.h"

#include <vector>

namespace bc {

class FeedbackPlayer;
class GameObject;
class Text;

/// Numbers that float up from hit enemies and fade: the damage in plain digits, larger and warmer
/// for a killing blow. The labels are pooled children of this object and at most `MaxLive` show at
/// once (the oldest makes way), so a crowd fighting costs a fixed number of labels. Purely visual:
/// nothing of the fight reads them.
///
/// The hero's killing blows also flash the screen and shake it by the share of the enemy's health
/// the blow took (the screen-shake and flashes switches still turn them off).
class DamageNumbers : public Singleton<DamageNumbers> {
public:
    static constexpr float Life = 0.9f;
    static constexpr float RiseSpeed = 1.4f;  // world units per second
    static constexpr int MaxLive = 40;

    /// The player's setting (process-wide, on by default): while off, no number shows.
    static bool Enabled();
    static void SetEnabled(bool enabled);

    /// Shows `damage` rising from `at`; nothing while off, or for no damage.
    void Spawn(Vector3 at, float damage, bool killingBlow = false);
    /// The hero's blow that killed: a short flash and a shake by `damage` against `maxHp`.
    void KillingBlow(float damage, float maxHp);
    /// How many killing blows played their flash.
    int KillingBlows() const { return _killingBlows; }
    int LiveCount() const { return static_cast<int>(_live.size()); }
    /// The label of a live number, oldest first.
    const Text* LiveLabel(int index) const;

    void Update() override;

private:
    struct Number {
        GameObject* object = nullptr;
        Text* text = nullptr;
        Vector3 from;
        float age = 0.0f;
        float size = 0.0f;
        bool kill = false;
    };
    Number Take();
    void Place(Number& n);

    std::vector<Number> _live;
    std::vector<Number> _free;
    int _killingBlows = 0;
    unsigned _spawned = 0;
};

}  // namespace bc
