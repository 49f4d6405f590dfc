#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"

#include <vector>

namespace bc {

class Renderer;

/// Flashes the hero's body and every worn armour piece in one colour when he is hurt; each
/// renderer, every part of the body included, fades back to its own colour.
class PlayerDamageIndication : public Component {
public:
    /// `body` is the renderer of the hero's body (a body renderer stands for all its parts).
    void Configure(Renderer* body, Color colorToPunch = Color::White());

    /// Plays the hit flash. Running flashes are not stopped: each completion restores the
    /// colours recorded at start, so overlapping hits still end in them.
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
    /// The body's renderers (its parts) and each one's own colour, recorded at start; entry i of
    /// `_defaultMeshColors` belongs to `_bodyParts` entry i.
    std::vector<Ref<Renderer>> _bodyParts;
    std::vector<Color> _defaultMeshColors;
    std::vector<Color> _defaultColors;
};

}  // namespace bc
