/*
 * Puts a card's item on the hero and carries out what follows from it. Equip checks the slot,
 * sends the worn pieces back, spawns the new ones, swaps the slot's icon and grants the bonuses.
 * No list of worn items is kept: whatever hangs under an attach point counts as worn, and
 * RemoveEquipped clears it. Configure has to come first because it supplies the points and the
 * icons' resting sizes, and Awake fetches the hero that the helpers work on. Weapon and bow also
 * clear each other's points and unlock the rival cards.
 */
#include "ui/InventoryEquipmentManager.h"

#include "hero/Player.h"
#include "hero/PlayerAttackModule.h"
#include "hero/PlayerDamageIndication.h"
#include "hero/PlayerEquipmentManager.h"
#include "hero/PlayerStats.h"
#include "hero/Scythe.h"
#include "hero/SwordOneHanded.h"
#include "hero/UnitAnimator.h"
#include "hero/WeaponBase.h"
#include "platform/core/GameObject.h"
#include "platform/graphics/Renderer.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "ui/InventoryBlockSection.h"
#include "ui/InventoryChest.h"

#include <stdexcept>
#include <string>

namespace bc {

namespace {
constexpr float SpawnJumpPower = 1.0f;
constexpr float RemoveJumpPower = 2.0f;
constexpr float IconSeconds = 0.5f;

std::out_of_range BadSlot(ArmorSLot slot) {
    return std::out_of_range("slot: no wardrobe slot " + std::to_string(static_cast<int32_t>(slot)));
}
}  // namespace

void InventoryEquipmentManager::Configure(const Config& config) {
    _inventoryBlockSections = config.inventoryBlockSections;
    _pointForArmorDrop = config.pointForArmorDrop;
    _inventoryChest = config.inventoryChest;
    _helm = config.helm;
    _armor = config.armor;
    _bracer = config.bracer;
    _boot = config.boot;
    _weapon = config.weapon;
    _cape = config.cape;
    _helmPoint = config.helmPoint;
    _armorPoint = config.armorPoint;
    _bracerLeftPoint = config.bracerLeftPoint;
    _bracerRightPoint = config.bracerRightPoint;
    _leftBootPoint = config.leftBootPoint;
    _rightBootPoint = config.rightBootPoint;
    _weaponPoint = config.weaponPoint;
    _bowPoint = config.bowPoint;
    _capePoint = config.capePoint;
    _scytheTwoHandedPoint = config.scytheTwoHandedPoint;
    // The sizes have to be read before SetImages first tweens an icon. Clearing the list keeps a
    // repeated call from leaving older entries in front, where the lookup would find them first.
    _iconRestScales.clear();
    for (const SlotImages* images : {&_helm, &_armor, &_bracer, &_boot, &_weapon, &_cape})
        for (const Image* image : {images->equipped, images->placeholder})
            if (image) _iconRestScales.emplace_back(image, image->GetTransform().LocalScale());
}

void InventoryEquipmentManager::Awake() { _player.Reset(&Player::Instance()); }

// Points that were not wired come back as null entries, so a caller has to check each one. Weapon
// yields both grips, which lets a removal empty either hand position.
std::vector<Transform*> InventoryEquipmentManager::SlotToPoints(ArmorSLot slot) const {
    switch (slot) {
        case ArmorSLot::Helm: return {_helmPoint};
        case ArmorSLot::Armor: return {_armorPoint};
        case ArmorSLot::Boots: return {_leftBootPoint, _rightBootPoint};
        case ArmorSLot::Cape: return {_capePoint};
        case ArmorSLot::Weapon: return {_weaponPoint, _scytheTwoHandedPoint};
        case ArmorSLot::Bracers: return {_bracerLeftPoint, _bracerRightPoint};
        case ArmorSLot::Bow: return {_bowPoint};
    }
    // Reached only by a value that matches none of the cases, such as a number cast to the enum.
    throw BadSlot(slot);
}

const InventoryEquipmentManager::SlotImages& InventoryEquipmentManager::ImagesOf(ArmorSLot slot) const {
    switch (slot) {
        case ArmorSLot::Helm: return _helm;
        case ArmorSLot::Armor: return _armor;
        case ArmorSLot::Boots: return _boot;
        case ArmorSLot::Cape: return _cape;
        case ArmorSLot::Weapon:
        // The bow shares the weapon's icon pair, as only one of the two is worn at a time.
        case ArmorSLot::Bow: return _weapon;
        case ArmorSLot::Bracers: return _bracer;
    }
    throw BadSlot(slot);
}

void InventoryEquipmentManager::Equip(InventoryBlockSection& section) {
    const ArmorSLot s = section.ArmorSlot();
    // Before anything is removed, spawned or added.
    (void)SlotToPoints(s);
    const Prefab item = section.ItemTemplate();
    const Prefab right = section.RightPieceTemplate();
    // Must run before the spawn: it takes every child of the slot's points, so a new item already
    // hanging there would be sent back as well.
    RemoveEquipped(s);
    switch (s) {
        case ArmorSLot::Helm: EquipHead(item); break;
        case ArmorSLot::Armor: RegisterForHitFlash(SpawnObject(item, _armorPoint)); break;
        case ArmorSLot::Cape: RegisterForHitFlash(SpawnObject(item, _capePoint)); break;
        case ArmorSLot::Boots:
        case ArmorSLot::Bracers: {
            const bool boots = s == ArmorSLot::Boots;
            Transform& left = SpawnObject(item, boots ? _leftBootPoint : _bracerLeftPoint);
            Transform& rightPiece = SpawnObject(right, boots ? _rightBootPoint : _bracerRightPoint);
            RegisterForHitFlash(left);
            RegisterForHitFlash(rightPiece);
            break;
        }
        case ArmorSLot::Weapon:
            // The bow hangs on a point of its own, which clearing the weapon slot does not reach.
            RemoveEquipped(ArmorSLot::Bow);
            EquipWeapon(section, item);
            break;
        case ArmorSLot::Bow:
            RemoveEquipped(ArmorSLot::Weapon);
            EquipBow(section, item);
            break;
    }
    if (Image* icon = section.SectionImage()) SetImages(ImagesOf(s), icon->Sprite());

    Player* hero = _player.Get() ? _player.Get() : &Player::Instance();
    // Each card pays once per scene: swapping two weapons back and forth adds nothing more.
    if (!TakeFirstGrant(section)) return;
    if (PlayerStats* stats = hero->Stats()) {
        // Both values rise by the same amount, so the health he is missing stays the same: 80 of
        // 100 with a bonus of 20 becomes 100 of 120. The maximum goes first so that the new
        // current value fits under it.
        stats->SetMaxHealth(stats->MaxHealth() + section.HpToAdd());
        stats->SetCurrentHealth(stats->CurrentHealth() + section.HpToAdd());
    }
    if (PlayerAttackModule* attack = hero->AttackModule()) attack->SetDamage(attack->Damage() + section.DamageToAdd());
}

// Asking also records: the first call for a card returns true and remembers it, and later calls
// for the same card return false. Cards are told apart by address, so two cards with equal items
// each pay once.
bool InventoryEquipmentManager::TakeFirstGrant(const InventoryBlockSection& section) {
    for (const Ref<InventoryBlockSection>& granted : _granted)
        if (granted.Get() == &section) return false;
    _granted.emplace_back(const_cast<InventoryBlockSection*>(&section));
    return true;
}

void InventoryEquipmentManager::EquipHead(const Prefab& prefab) {
    Player* hero = _player.Get();
    if (PlayerEquipmentManager* equipment = hero ? hero->EquipmentManager() : nullptr) equipment->SetHornsVisibility(false);
    RegisterForHitFlash(SpawnObject(prefab, _helmPoint));
}

void InventoryEquipmentManager::EquipWeapon(InventoryBlockSection& section, const Prefab& prefab) {
    Player* hero = _player.Get();
    // A scythe starts at the hand grip too; the two-handed point is used here only when clearing
    // the slot.
    Transform& spawned = SpawnObject(prefab, _weaponPoint);
    WeaponBase* weapon = spawned.GetGameObject().GetComponent<WeaponBase>();
    // A dynamic_cast of null gives null, so an item without a WeaponBase, such as the empty object
    // spawned for an empty prefab, fails both tests and is destroyed below.
    const bool scythe = dynamic_cast<Scythe*>(weapon) != nullptr;
    const bool sword = dynamic_cast<SwordOneHanded*>(weapon) != nullptr;
    if (!scythe && !sword) {
        // Neither kind a hand can hold: nothing stays in it.
        Destroy(&spawned.GetGameObject());
        return;
    }
    PlayerEquipmentManager* equipment = hero ? hero->EquipmentManager() : nullptr;
    if (equipment) equipment->SetCurrentWeapon(weapon);
    if (hero && hero->AttackModule()) hero->AttackModule()->SetToMeleeAttack();
    if (sword && hero && hero->UnitAnimator()) hero->UnitAnimator()->SetRigEnableState(false);
    if (equipment) equipment->RestartHandsUp();
    EnableButtonsOfType(ArmorSLot::Bow);
    // The card being equipped is left out because its own Activate locks it once Equip returns.
    EnableButtonsOfType(ArmorSLot::Weapon, &section);
}

void InventoryEquipmentManager::EquipBow(InventoryBlockSection& section, const Prefab& prefab) {
    Player* hero = _player.Get();
    Transform& spawned = SpawnObject(prefab, _bowPoint);
    if (hero && hero->AttackModule()) hero->AttackModule()->SetToRangeAttack();
    PlayerEquipmentManager* equipment = hero ? hero->EquipmentManager() : nullptr;
    if (equipment) {
        equipment->SetCurrentWeapon(spawned.GetGameObject().GetComponent<WeaponBase>());
        equipment->RestartHandsUp();
    }
    EnableButtonsOfType(ArmorSLot::Weapon);
    EnableButtonsOfType(ArmorSLot::Bow, &section);
}

Transform& InventoryEquipmentManager::SpawnObject(const Prefab& prefab, Transform* point) {
    // The flight starts at the drop point, or without one at the attach point itself, so the item
    // then only hops and grows in place.
    const Vector3 from = _pointForArmorDrop ? _pointForArmorDrop->Position() : (point ? point->Position() : Vector3{});
    // An empty prefab still yields an object, so callers can rely on the returned Transform.
    GameObject& go = prefab ? Instantiate(prefab, from, Quaternion::Identity(), point)
                            : GetGameObject().GetScene().CreateObject("EmptyItem", point);
    if (!prefab) go.GetTransform().SetPosition(from);
    Transform& t = go.GetTransform();
    // The item is already a child of the point, so a local target of zero lands it exactly there
    // even if the hero moves during the flight. The rotation is tweened too, because an item
    // spawned upright in the world can be turned relative to its point.
    tween::LocalJump(t, Vector3::Zero(), SpawnJumpPower, 1, SpawnSeconds);
    tween::Scale(t, 1.0f, SpawnSeconds).From(Vector3::Zero());
    tween::LocalRotate(t, Vector3::Zero(), SpawnSeconds);
    // Runs once per piece, so a pair of boots triggers it twice and the second punch replaces the
    // first.
    if (_inventoryChest) _inventoryChest->PlayPartSpawnAnimations();
    return t;
}

// Without a hero, his damage indication or a renderer on the item, the piece is worn but does not
// flash. Weapons and bows are not registered.
void InventoryEquipmentManager::RegisterForHitFlash(Transform& spawned) {
    Player* hero = _player.Get();
    PlayerDamageIndication* flash = hero ? hero->DamageIndication() : nullptr;
    Renderer* renderer = spawned.GetGameObject().GetComponent<Renderer>();
    if (flash && renderer) flash->AddArmorPart(*renderer);
}

void InventoryEquipmentManager::RemoveEquipped(ArmorSLot slot) {
    const Vector3 chest = _pointForArmorDrop ? _pointForArmorDrop->Position() : Vector3{};
    for (Transform* point : SlotToPoints(slot)) {
        if (!point) continue;
        // Collected before anything new is put there; an item still flying in or out goes as well.
        const std::vector<Transform*> children = point->Children();
        for (Transform* child : children) {
            Transform& t = *child;
            // Stops the flight in, which would pull against the flight out. For a piece already
            // leaving, it drops the earlier shrink, and the one started below takes over
            // destroying it.
            tween::Kill(t);
            // Jump takes a world position, unlike the LocalJump used for spawning. The piece stays
            // a child of its point until it is destroyed, so a quick second change finds it again.
            tween::Jump(t, chest, RemoveJumpPower, 1, RemoveSeconds);
            GameObject* go = &t.GetGameObject();
            tween::Scale(t, 0.0f, RemoveSeconds).OnComplete([go] { Destroy(go); });
        }
    }
}

void InventoryEquipmentManager::SetImages(const SlotImages& images, const std::string& sprite) {
    // Reading the live scale would make an interrupted pop-in permanent: an icon resting at 1 and
    // cut short at 0.4 would end at 0.4 from then on. The live scale serves only for icons that
    // Configure did not record.
    const auto restScale = [this](const Image* image) {
        for (const auto& [icon, scale] : _iconRestScales)
            if (icon == image) return scale;
        return image->GetTransform().LocalScale();
    };
    if (images.equipped) images.equipped->GetGameObject().SetActive(true);
    if (images.placeholder) images.placeholder->GetGameObject().SetActive(false);
    if (images.equipped) images.equipped->SetSprite(sprite);
    if (images.placeholder) {
        tween::Kill(images.placeholder->GetTransform());
        tween::Scale(images.placeholder->GetTransform(), restScale(images.placeholder), IconSeconds).From(Vector3::Zero());
    }
    if (images.equipped) {
        tween::Kill(images.equipped->GetTransform());
        tween::Scale(images.equipped->GetTransform(), restScale(images.equipped), IconSeconds).From(Vector3::Zero());
    }
}

void InventoryEquipmentManager::EnableButtonsOfType(ArmorSLot slot) { EnableButtonsOfType(slot, nullptr); }

void InventoryEquipmentManager::EnableButtonsOfType(ArmorSLot slot, const InventoryBlockSection* exclude) {
    // Null entries in the list are skipped before the comparison, so a null `exclude` leaves out
    // no card.
    for (InventoryBlockSection* section : _inventoryBlockSections)
        if (section && section != exclude && section->ArmorSlot() == slot) section->EnableButton();
}

void InventoryEquipmentManager::SetChestActiveState(bool state) {
    // The chest is optional; without one the wardrobe opens and closes with no chest animation.
    if (_inventoryChest) _inventoryChest->SetChestActive(state);
}

}  // namespace bc
