#pragma once

#include "platform/core/Singleton.h"

namespace bc {

class InventoryEquipmentManager;

/// The wardrobe window: gives its cards the equipment manager.
class InventoryMainWindow : public Singleton<InventoryMainWindow> {
public:
    void Configure(InventoryEquipmentManager* equipmentManager) { _equipmentManager = equipmentManager; }
    InventoryEquipmentManager* EquipmentManager() const { return _equipmentManager; }

private:
    InventoryEquipmentManager* _equipmentManager = nullptr;
};

}  // namespace bc
