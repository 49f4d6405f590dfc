#pragma once

#include "platform/core/Component.h"
#include "platform/math/Color.h"

#include <vector>

namespace bc {

/// Base of everything drawn with a material: holds this renderer's own material colour (never a
/// colour shared with other objects), which tweens and hit flashes change.
class Renderer : public Component {
public:
    virtual bc::Color MaterialColor() const { return _materialColor; }
    virtual void SetMaterialColor(bc::Color c) { _materialColor = c; }
    /// Where the colour lives when reading and setting it is no more than that, for effects that
    /// write many renderers every frame; null for a renderer that overrides those two (it must
    /// then override this as well).
    virtual bc::Color* MaterialColorStorage() { return &_materialColor; }
    /// The renderers whose own materials show this one: itself, or a body's living parts. An
    /// effect that must give each its own colour back records and restores them one by one.
    virtual std::vector<Renderer*> MaterialRenderers() { return {this}; }
    bool Visible() const { return _visible; }
    void SetVisible(bool v) { _visible = v; }

protected:
    bc::Color _materialColor = bc::Color::White();
    bool _visible = true;
};

}  // namespace bc
