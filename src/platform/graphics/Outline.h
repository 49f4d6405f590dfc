#pragma once

#include "platform/core/Component.h"
#include "platform/math/Color.h"

namespace bc {

/// Draws a solid silhouette edge around every mesh of its object and the objects below it
/// (an inverted hull: the back faces pushed out along their normals).
class Outline : public Component {
public:
    bc::Color OutlineColor() const { return _color; }
    void SetOutlineColor(bc::Color c) { _color = c; }
    /// Thickness in world units.
    float Width() const { return _width; }
    void SetWidth(float w) { _width = w; }

private:
    bc::Color _color = bc::Color::Hex(0x101010);
    float _width = 0.04f;
};

}  // namespace bc
