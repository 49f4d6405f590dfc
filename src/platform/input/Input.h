#pragma once

#include "platform/math/Vector3.h"

namespace bc {

enum class Key {
    W, A, S, D, Up, Down, Left, Right, Space, Escape, Return, Tab,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Q,
    E,
    Count
};

/// Process-wide input state, written by the input driver (SDL events, the autopilot, tests) and
/// read by game code. "Down" and "Up" are true only in the frame the change happened.
namespace Input {

bool GetKey(Key key);
bool GetKeyDown(Key key);
bool GetKeyUp(Key key);

/// Takes this frame's "down" edge of `key` away, so readers later in the frame do not see it
/// (a menu that handled the press). The key stays held.
void ConsumeKeyDown(Key key);

/// Driver side: the key's state from now on.
void SetKey(Key key, bool down);
/// Driver side: call once after each frame; clears the frame's "down" and "up" edges.
void EndFrame();
/// Clears everything (tests, scene reloads do not need it).
void Reset();

}  // namespace Input

}  // namespace bc
