#pragma once

#include "platform/core/Component.h"
#include "platform/input/Input.h"

namespace bc {

/// A key for the `Button` on the same object: its press clicks the button (and is taken from the
/// frame), so a HUD button works without a pointer. Left alone while a `UiNavigator` screen has
/// the keys, and while the button could not be clicked anyway.
class ButtonKey : public Component {
public:
    Key GetKey() const { return _key; }
    void SetKey(Key key) { _key = key; }

    void Update() override;

private:
    Key _key = Key::Return;
};

}  // namespace bc
