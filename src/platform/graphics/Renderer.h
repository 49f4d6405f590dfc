#pragma once

#include "platform/core/Component.h"
#include "platform/math/Color.h"

namespace bc {

/// Base of everything drawn with a material: holds this renderer's own material colour (never a
/// colour shared with other objects), which tweens and hit flashes change.
class Renderer : public Component {
public:
    virtual bc::Color MaterialColor() const { return _materialColor; }
    virtual void SetMaterialColor(bc::Color c) { _materialColor = c; }
    bool Visible() const { return _visible; }
    void SetVisible(bool v) { _visible = v; }

protected:
    bc::Color _materialColor = bc::Color::White();
    bool _visible = true;
};

}  // namespace bc
