#pragma once

#include "platform/core/Component.h"
#include "platform/math/Color.h"

#include <cstdint>
#include <vector>

namespace bc {

class MeshRenderer;

/// Draws a solid silhouette edge around every mesh of its object and the objects below it
/// (an inverted hull: the back faces pushed out along their normals).
class Outline : public Component {
public:
    bc::Color OutlineColor() const { return _color; }
    void SetOutlineColor(bc::Color c) { _color = c; }
    /// Thickness in world units.
    float Width() const { return _width; }
    void SetWidth(float w) { _width = w; }

    /// The mesh renderers it outlines: those of its object and the active objects below it, in
    /// hierarchy order (disabled ones included), read while the outline is active. Gathered
    /// again only after the hierarchy below changed, so it is cheap to read every frame; valid
    /// until the next change.
    const std::vector<MeshRenderer*>& Renderers() const;

private:
    mutable std::vector<MeshRenderer*> _renderers;
    mutable uint64_t _renderersVersion = UINT64_MAX;
    bc::Color _color = bc::Color::Hex(0x101010);
    float _width = 0.04f;
};

}  // namespace bc
