#pragma once

#include "platform/core/Ref.h"
#include "platform/graphics/MeshRenderer.h"

#include <vector>

namespace bc {

/// A unit's body: the set of its body-part renderers (moved by the rig), tinted together.
/// `SetMaterialColor` colours every part; `MaterialColor` reads the first living part (or the
/// colour last set when there is none), so a hit flash tweening the body flashes the whole body.
class SkinnedMeshRenderer : public Renderer {
public:
    /// Adds a part (once) and gives it the body's colour; parts destroyed later are skipped.
    void AddPart(MeshRenderer& part);
    /// Adds every MeshRenderer below this object (itself included) that is not yet a part.
    void CollectParts();
    /// The living parts, in the order they were added.
    std::vector<MeshRenderer*> Parts() const;

    bc::Color MaterialColor() const override;
    void SetMaterialColor(bc::Color c) override;

    void Awake() override;

private:
    std::vector<Ref<MeshRenderer>> _parts;
};

}  // namespace bc
