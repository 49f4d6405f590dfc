/*
 * Turns keys, pad and drag into one joystick value per frame. The hook polls first, so Apply sees
 * fresh key states, and menu handling comes before the stick is chosen.
 */
#include "platform/input/InputDriver.h"

#include "platform/input/Input.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/UiNavigator.h"

#include <utility>

namespace bc {

void InputDriver::InstallHook(Engine& engine, std::function<void()> poll) {
    Engine* e = &engine;
    engine.SetInputHook([e, poll = std::move(poll)] {
        if (poll) poll();
        e->GetService<InputDriver>().Apply();
    });
}

Vector2 InputDriver::KeyboardStick() {
    const auto held = [](Key a, Key b) { return Input::GetKey(a) || Input::GetKey(b) ? 1.0f : 0.0f; };
    // Right and up held together sum to (1, 1), normalised to about (0.71, 0.71), so diagonals are
    // no longer than straight directions.
    const Vector2 v{held(Key::D, Key::Right) - held(Key::A, Key::Left), held(Key::W, Key::Up) - held(Key::S, Key::Down)};
    return v.Normalized();
}

void InputDriver::Apply() {
    // An open menu takes the keys first; meanwhile they do not walk the hero.
    UiNavigator& navigator = UiNavigator::Get();
    navigator.HandleKeys();
    const bool keysForMenu = navigator.HasOpenScreen();
    Joystick* stick = Joystick::Main();
    if (!stick) {
        // With no stick there is nothing to zero, and a stick that appears later must not get a
        // leftover release write.
        _wasActive = false;
        return;
    }
    // Longest deflection wins; the strict comparisons give ties to the earlier source.
    Vector2 best = keysForMenu ? Vector2{} : KeyboardStick();
    if (!keysForMenu && _gamepad.SqrMagnitude() > best.SqrMagnitude()) best = _gamepad;
    const Vector2 drag = stick->Dragging() ? stick->DragInput() : Vector2{};
    if (drag.SqrMagnitude() > best.SqrMagnitude()) best = drag;

    // A drag resting at its centre still counts as active, so zero is written while it lasts.
    const bool active = best.SqrMagnitude() > 0.0f || stick->Dragging();
    if (active || _wasActive) stick->SetInput(best);
    _wasActive = active;
}

}  // namespace bc
