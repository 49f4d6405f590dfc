#pragma once

#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/math/Vector3.h"
#include "ui/ArmorSLot.h"

#include <string>
#include <vector>

namespace bc {

class Image;
class InventoryBlockSection;
class InventoryChest;
class Player;

/// Puts the wardrobe's items on the hero: the item flies from the chest onto its attach point,
/// the piece worn there flies back and vanishes, the slot's icon shows the new item, and the
/// card's bonuses go to the hero. Weapons and the bow exclude each other and set the attack mode.
class InventoryEquipmentManager : public Singleton<InventoryEquipmentManager> {
public:
    /// Seconds an item takes from the chest to its point.
    static constexpr float SpawnSeconds = 0.3f;
    /// Seconds a removed item takes back to the chest before it is destroyed.
    static constexpr float RemoveSeconds = 0.5f;

    /// A slot's two icons in the window: the worn item's, and the placeholder while none is worn.
    struct SlotImages {
        Image* equipped = nullptr;
        Image* placeholder = nullptr;
    };
    struct Config {
        std::vector<InventoryBlockSection*> inventoryBlockSections;
        Transform* pointForArmorDrop = nullptr;
        InventoryChest* inventoryChest = nullptr;
        SlotImages helm, armor, bracer, boot, weapon, cape;
        // Attach points on the hero's rig. The weapon point is his weapon handling's hand grip
        // and the scythe point its two-handed grip: a weapon in either is removed.
        Transform* helmPoint = nullptr;
        Transform* armorPoint = nullptr;
        Transform* bracerLeftPoint = nullptr;
        Transform* bracerRightPoint = nullptr;
        Transform* leftBootPoint = nullptr;
        Transform* rightBootPoint = nullptr;
        Transform* weaponPoint = nullptr;
        Transform* bowPoint = nullptr;
        Transform* capePoint = nullptr;
        Transform* scytheTwoHandedPoint = nullptr;
    };
    /// Called once by the wardrobe builder, before the object wakes.
    void Configure(const Config& config);

    /// Puts the card's item on. Throws std::out_of_range naming "slot" for a card whose slot is
    /// none of the seven, before anything changes. A card's bonuses are granted the first time it
    /// is equipped in this scene only.
    void Equip(InventoryBlockSection& section);
    /// Makes every card of `slot` pressable, in list order; the second form skips `exclude`.
    void EnableButtonsOfType(ArmorSLot slot);
    void EnableButtonsOfType(ArmorSLot slot, const InventoryBlockSection* exclude);
    void SetChestActiveState(bool state);
    /// Where weapons are put: the hero's hand grip.
    Transform* WeaponPoint() const { return _weaponPoint; }
    /// The attach points of `slot`. Throws std::out_of_range naming "slot" for a bad value.
    std::vector<Transform*> SlotToPoints(ArmorSLot slot) const;
    const std::vector<InventoryBlockSection*>& Sections() const { return _inventoryBlockSections; }

    void Awake() override;

private:
    void RemoveEquipped(ArmorSLot slot);
    Transform& SpawnObject(const Prefab& prefab, Transform* point);
    void RegisterForHitFlash(Transform& spawned);
    void EquipHead(const Prefab& prefab);
    void EquipWeapon(InventoryBlockSection& section, const Prefab& prefab);
    void EquipBow(InventoryBlockSection& section, const Prefab& prefab);
    void SetImages(const SlotImages& images, const std::string& sprite);
    const SlotImages& ImagesOf(ArmorSLot slot) const;
    bool TakeFirstGrant(const InventoryBlockSection& section);

    std::vector<InventoryBlockSection*> _inventoryBlockSections;
    Transform* _pointForArmorDrop = nullptr;
    InventoryChest* _inventoryChest = nullptr;
    SlotImages _helm, _armor, _bracer, _boot, _weapon, _cape;
    Transform* _helmPoint = nullptr;
    Transform* _armorPoint = nullptr;
    Transform* _bracerLeftPoint = nullptr;
    Transform* _bracerRightPoint = nullptr;
    Transform* _leftBootPoint = nullptr;
    Transform* _rightBootPoint = nullptr;
    Transform* _weaponPoint = nullptr;
    Transform* _bowPoint = nullptr;
    Transform* _capePoint = nullptr;
    Transform* _scytheTwoHandedPoint = nullptr;
    Ref<Player> _player;
    // The icons' sizes at rest, recorded once: a pop-in cut short by the next card still ends there.
    std::vector<std::pair<const Image*, Vector3>> _iconRestScales;
    std::vector<Ref<InventoryBlockSection>> _granted;
};

}  // namespace bc
