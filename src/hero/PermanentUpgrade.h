#pragma once

namespace bc {

/// A permanent upgrade as data: one of the hero's values raised by `percentToAdd` (0.1 = 10 %)
/// for each of `upgradeLevel` steps. It acts only when applied; applying it again adds again.
class PermanentUpgradeBase {
public:
    PermanentUpgradeBase(float percentToAdd, int upgradeLevel) : _percentToAdd(percentToAdd), _upgradeLevel(upgradeLevel) {}
    virtual ~PermanentUpgradeBase() = default;

    /// Applies the upgrade once to the current hero (`Player::Instance()`); a missing module is
    /// skipped.
    virtual void ImplementPermanentUpgrade() const {}

    int UpgradeLevel() const { return _upgradeLevel; }
    void SetUpgradeLevel(int level) { _upgradeLevel = level; }
    float PercentToAdd() const { return _percentToAdd; }

protected:
    /// The fraction this upgrade adds: step times level.
    float Fraction() const { return _percentToAdd * static_cast<float>(_upgradeLevel); }

    float _percentToAdd = 0.0f;
    int _upgradeLevel = 0;
};

/// Damage += default damage × step × level.
class Damage : public PermanentUpgradeBase {
public:
    using PermanentUpgradeBase::PermanentUpgradeBase;
    void ImplementPermanentUpgrade() const override;
};

/// Maximum health += default maximum × step × level; the current health stays what it was.
class HealthPermanentUpgrade : public PermanentUpgradeBase {
public:
    using PermanentUpgradeBase::PermanentUpgradeBase;
    void ImplementPermanentUpgrade() const override;
};

/// Regeneration per second += step × level (starts the regeneration routine if none runs).
class HealthRegeneration : public PermanentUpgradeBase {
public:
    using PermanentUpgradeBase::PermanentUpgradeBase;
    void ImplementPermanentUpgrade() const override;
};

}  // namespace bc
