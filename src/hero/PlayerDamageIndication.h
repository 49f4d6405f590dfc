#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"

#include <vector>

namespace bc {

class Renderer;

/// Flashes the hero's body and every worn armour piece in one colour when he is hurt.
class PlayerDamageIndication : public Component {
public:
    /// `body` is the renderer of the hero's body parts (they are tinted together).
    void Configure(Renderer* body, Color colorToPunch = Color::White());

    /// Plays the hit flash. Running flashes are not stopped: each completion restores the
    /// recorded colours, so overlapping hits still end in them.
    void ShowDamage();
    /// Records a worn piece and its current colour. Pieces destroyed later keep their slot (so
    /// indices stay paired with the recorded colours) and are skipped.
    void AddArmorPart(Renderer& armorPart);

    void Start() override;

private:
    void RestoreColors();

    Ref<Renderer> _meshRenderer;
    std::vector<Ref<Renderer>> _armorParts;
    Color _colorToPunch = Color::White();
    Color _defaultMeshColor = Color::White();
    std::vector<Color> _defaultColors;
};

}  // namespace bc
