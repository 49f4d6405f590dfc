#pragma once

#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "ui/ArmorSLot.h"

namespace bc {

class Button;
class Image;

/// One card of the wardrobe window: an item for one slot with its icon and its health and damage
/// bonuses. Pressing it puts the item on and makes the card unpressable.
class InventoryBlockSection : public Component {
public:
    struct Config {
        Image* image = nullptr;  ///< the card's icon; its sprite goes to the slot's icon
        ArmorSLot armorSlot = ArmorSLot::Helm;
        /// The item; for boots and bracers the left piece.
        Prefab itemTemplate;
        /// The right boot or bracer; empty for the other slots.
        Prefab rightPieceTemplate;
        Button* button = nullptr;  ///< its click is bound to `Activate`
        float hpToAdd = 0.0f;
        float damageToAdd = 0.0f;
    };
    /// Called once; binds the button's click.
    void Configure(const Config& config);

    Image* SectionImage() const { return _image; }
    ArmorSLot ArmorSlot() const { return _armorSlot; }
    const Prefab& ItemTemplate() const { return _itemTemplate; }
    void SetItemTemplate(Prefab prefab) { _itemTemplate = std::move(prefab); }
    const Prefab& RightPieceTemplate() const { return _rightPieceTemplate; }
    void SetRightPieceTemplate(Prefab prefab) { _rightPieceTemplate = std::move(prefab); }
    float HpToAdd() const { return _hpToAdd; }
    void SetHpToAdd(float value) { _hpToAdd = value; }
    float DamageToAdd() const { return _damageToAdd; }
    Button* GetButton() const { return _button; }

    /// Puts the item on through the window's equipment manager, then makes the button
    /// unpressable. A failure is logged once and leaves the card as it was.
    void Activate();
    /// Makes the button pressable.
    void EnableButton();

private:
    Image* _image = nullptr;
    ArmorSLot _armorSlot = ArmorSLot::Helm;
    Prefab _itemTemplate;
    Prefab _rightPieceTemplate;
    Button* _button = nullptr;
    float _hpToAdd = 0.0f;
    float _damageToAdd = 0.0f;
};

}  // namespace bc
