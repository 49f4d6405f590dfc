#pragma once

#include "platform/core/Prefab.h"

#include <cstdint>

namespace bc {

class EnemyBase;

/// One entry of a spawn point's stock: an enemy template and how many more it yields. A value
/// record: copied, never shared.
class EnemySpawnPrice {
public:
    EnemySpawnPrice() = default;
    EnemySpawnPrice(Template<EnemyBase> enemyTemplate, int32_t count) : _enemyTemplate(std::move(enemyTemplate)), _count(count) {}

    const Template<EnemyBase>& EnemyTemplate() const { return _enemyTemplate; }
    int32_t Count() const { return _count; }
    void SetCount(int32_t count) { _count = count; }

private:
    Template<EnemyBase> _enemyTemplate;
    int32_t _count = 0;
};

}  // namespace bc
