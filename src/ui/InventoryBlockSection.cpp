/*
 * Turns a press on a wardrobe card into a call to the equipment manager. The click bound in
 * Configure runs Activate, which hands the whole card to Equip, and the manager reads slot,
 * prefabs, icon and bonuses back from it.
 */
#include "ui/InventoryBlockSection.h"

#include "platform/core/Debug.h"
#include "platform/ui/Button.h"
#include "ui/InventoryEquipmentManager.h"
#include "ui/InventoryMainWindow.h"

#include <exception>
#include <string>

namespace bc {

void InventoryBlockSection::Configure(const Config& config) {
    _image = config.image;
    _armorSlot = config.armorSlot;
    _itemTemplate = config.itemTemplate;
    _rightPieceTemplate = config.rightPieceTemplate;
    _button = config.button;
    _hpToAdd = config.hpToAdd;
    _damageToAdd = config.damageToAdd;
    if (_button) _button->OnClick.Add(*this, [this] { Activate(); });
}

void InventoryBlockSection::Activate() {
    InventoryEquipmentManager* manager = InventoryMainWindow::Instance().EquipmentManager();
    if (!manager) {
        Debug::LogError("InventoryBlockSection: the wardrobe window has no equipment manager");
        return;
    }
    // A click arrives from the frame's input: a failing item must not take the frame down.
    try {
        manager->Equip(*this);
    } catch (const std::exception& e) {
        Debug::LogError(std::string("InventoryBlockSection: ") + GetGameObject().Name() + " not equipped: " + e.what());
        return;
    }
    // Reached only when Equip returned normally, so a card whose item threw can be pressed again.
    // Equipping a weapon or bow unlocks its rivals but skips this card.
    if (_button) _button->SetInteractable(false);
}

void InventoryBlockSection::EnableButton() {
    if (_button) _button->SetInteractable(true);
}

}  // namespace bc
