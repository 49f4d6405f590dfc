#pragma once

#include "platform/core/Ref.h"
#include "platform/graphics/MeshRenderer.h"

#include <vector>

namespace bc {

/// A unit's body: the set of its body-part renderers (moved by the rig), each with its own
/// material. `SetMaterialColor` gives every part one colour (a look for the whole body);
/// `MaterialColor` reads the first living part (or the colour last set when there is none). A
/// hit flash works on `MaterialRenderers()`, so that parts of different colours get their own back.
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
    bool PlainMaterialColor() const override { return false; }
    /// The living parts.
    std::vector<Renderer*> MaterialRenderers() override;

    void Awake() override;

private:
    std::vector<Ref<MeshRenderer>> _parts;
};

}  // namespace bc
