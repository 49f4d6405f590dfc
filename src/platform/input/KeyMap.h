#pragma once

#include "platform/input/Input.h"

#include <functional>
#include <string>
#include <string_view>

namespace bc {

/// The one table of which physical key drives each game `Key`. Physical keys are named as SDL
/// names scancodes ("W", "Up", "Space", "J"), so a binding is layout-independent and readable in
/// `prefs.json`. The window's event pump hands every physical press to `Press`; the table turns
/// it into `Input::SetKey` for each key bound to it. Process-wide; every key starts at its default
/// (WASD and the arrows walk, Space raises, Tab opens the menu, Escape backs out).
namespace KeyMap {

/// The default physical key of `key`.
std::string_view Default(Key key);
/// The physical key now bound to `key`.
const std::string& Binding(Key key);
/// Binds `physical` to `key`. A key that held `physical` before takes `key`'s old physical key,
/// so no physical key drives two keys and none is left unbound. Both keys are released. Escape
/// stays where it is (it must always back out); binding it, or binding to an empty name, does nothing.
void Bind(Key key, std::string_view physical);
/// Every key at its default.
void ResetDefaults();

/// A physical key went down or up: sets every key bound to it. While a capture is waiting, the
/// next press (other than Escape, which cancels) binds the captured key instead.
void Press(std::string_view physical, bool down);

/// Waits for the next physical press to bind `key`; `done` runs once it is bound or cancelled.
void BeginCapture(Key key, std::function<void()> done = {});
bool Capturing();
void CancelCapture();

/// Reads the bindings from the preferences ("Key.<key>"); a key never stored stays at its default.
void Load();
/// Writes the bindings into the preferences (the caller saves `prefs.json`).
void Store();

/// The key's name in the preferences ("MoveUp", "Raise", ...).
std::string_view Name(Key key);

}  // namespace KeyMap

}  // namespace bc
