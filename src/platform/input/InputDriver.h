#pragma once

#include "platform/core/Engine.h"
#include "platform/math/Vector3.h"

#include <functional>

namespace bc {

/// First hands the frame's key presses to `UiNavigator` (an open menu), then feeds the player's joystick (`Joystick::Main()`) from the keyboard (WASD and arrows), a
/// gamepad's left stick and the on-screen drag (UiInput). Once per frame, in the input phase:
/// - keys give W/Up = (0, 1), S/Down = (0, -1), A/Left = (-1, 0), D/Right = (1, 0); held keys
///   add up and the sum is normalised (opposite keys cancel);
/// - of the three sources the one with the largest deflection wins; on equal length the keys
///   win over the gamepad, and the gamepad over the drag; while a menu is open the keys and the pad count as released;
/// - the stick is written only while a source is deflected, and once more (to zero) when the
///   last one is released, so code that sets the joystick itself (autopilot, tests) is left alone.
/// Reach it with `InputDriver::Get()`.
class InputDriver : public EngineService {
public:
    static constexpr ServiceOrder kServiceOrder = ServiceOrder::Input;
    static InputDriver& Get() { return Engine::Current().GetService<InputDriver>(); }

    /// Makes `engine` run `poll` (e.g. pumping window events; may be empty) and then `Apply`
    /// first in every frame. Replaces the engine's input hook.
    static void InstallHook(Engine& engine, std::function<void()> poll = {});

    /// The gamepad's left stick, x right and y up, each in [-1, 1], dead zone already applied.
    void SetGamepadStick(Vector2 v) { _gamepad = v; }
    Vector2 GamepadStick() const { return _gamepad; }

    /// The direction the held movement keys give (normalised; zero when none or cancelled).
    static Vector2 KeyboardStick();

    /// Writes the winning source into the main joystick (see the class comment).
    void Apply();

private:
    Vector2 _gamepad{};
    bool _wasActive = false;
};

}  // namespace bc
