#include "platform/app/Autopilot.h"

#include "platform/ui/Joystick.h"

#include <cmath>

namespace bc {

void Autopilot::Drive(double t) {
    Joystick* stick = Joystick::Main();
    if (!stick) return;
    // 4 s of walking, then 2 s of standing.
    if (std::fmod(t, 6.0) >= 4.0) {
        stick->SetInput({0.0f, 0.0f});
        return;
    }
    const double a = t * 0.6;
    stick->SetInput({static_cast<float>(std::sin(a)), static_cast<float>(std::sin(2.0 * a))});
}

}  // namespace bc
