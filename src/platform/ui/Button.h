#pragma once

#include "platform/core/Action.h"
#include "platform/core/Component.h"

namespace bc {

/// A clickable button. `Click` fires `OnClick` once, and only while interactable and active.
class Button : public Component {
public:
    Action<> OnClick;

    bool Interactable() const { return _interactable; }
    void SetInteractable(bool v) { _interactable = v; }
    /// What a tap or click on the button does; returns whether it fired.
    bool Click() {
        if (!_interactable || !IsActiveAndEnabled()) return false;
        OnClick.Invoke();
        return true;
    }
    bool Hovered() const { return _hovered; }
    bool Pressed() const { return _pressed; }
    /// Whether the keyboard or gamepad focus is on it (`UiNavigator` sets it; drawn like a hover).
    bool Focused() const { return _focused; }
    void SetFocused(bool focused) { _focused = focused; }
    void SetPointerState(bool hovered, bool pressed) {
        _hovered = hovered;
        _pressed = pressed;
    }

private:
    bool _interactable = true;
    bool _hovered = false;
    bool _pressed = false;
    bool _focused = false;
};

}  // namespace bc
