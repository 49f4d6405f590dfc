/*
 * Finds the steering joystick by searching the current scene on each call; without an engine there
 * is none.
 */
#include "platform/ui/Joystick.h"

#include "platform/core/Engine.h"

namespace bc {

Joystick* Joystick::Main() {
    if (!Engine::HasCurrent()) return nullptr;
    for (Joystick* j : Engine::Current().GetScene().FindObjectsOfType<Joystick>())
        if (j->Enabled()) return j;
    return nullptr;
}

}  // namespace bc
