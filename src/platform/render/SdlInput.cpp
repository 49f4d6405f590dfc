#include "platform/render/SdlInput.h"

#include "platform/input/Input.h"
#include "platform/input/InputDriver.h"
#include "platform/input/KeyMap.h"
#include "platform/ui/UiInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace bc {

namespace {

// Scancodes, not key symbols: WASD stays under the same fingers on any keyboard layout. The key
// table binds them by SDL's scancode names; the keypad's Enter counts as Return.
std::string_view PhysicalName(SDL_Scancode code) {
    if (code == SDL_SCANCODE_KP_ENTER) code = SDL_SCANCODE_RETURN;
    return SDL_GetScancodeName(code);
}

float AxisValue(Sint16 raw) { return std::max(-1.0f, static_cast<float>(raw) / 32767.0f); }

}  // namespace

SdlInput::SdlInput() {
    // Pads plugged in before start-up arrive as device-added events too, but only once the
    // subsystem is up; open the first one now so it works from the first frame.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        for (int i = 0; i < SDL_NumJoysticks() && !_controller; ++i)
            if (SDL_IsGameController(i)) OpenController(i);
    if (!_controller && SDL_WasInit(SDL_INIT_HAPTIC) && SDL_NumHaptics() > 0) {
        _haptic = SDL_HapticOpen(0);
        if (_haptic && SDL_HapticRumbleInit(_haptic) != 0) {
            SDL_HapticClose(_haptic);
            _haptic = nullptr;
        }
    }
    Haptics::SetBackend(this);
}

SdlInput::~SdlInput() {
    if (Haptics::Backend() == this) Haptics::SetBackend(nullptr);
    CloseController();
    if (_haptic) SDL_HapticClose(_haptic);
}

void SdlInput::OpenController(int deviceIndex) {
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) return;
    _controller = pad;
    _controllerId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
}

void SdlInput::CloseController() {
    if (_controller) SDL_GameControllerClose(_controller);
    _controller = nullptr;
    _controllerId = -1;
    _axisX = _axisY = 0.0f;
    _dpadX = _dpadY = 0;
    if (Engine::HasCurrent()) UpdateGamepadStick();
}

void SdlInput::UpdateGamepadStick() {
    Vector2 v{_axisX, -_axisY};  // SDL's y grows downwards
    const float len = v.Magnitude();
    // A radial dead zone, rescaled so the stick still reaches full deflection smoothly.
    if (len <= _deadZone)
        v = {};
    else
        v = v * (std::min(1.0f, (len - _deadZone) / (1.0f - _deadZone)) / len);
    if (_dpadX != 0 || _dpadY != 0) v = Vector2{static_cast<float>(_dpadX), static_cast<float>(_dpadY)}.Normalized();
    InputDriver::Get().SetGamepadStick(v);
}

int SdlInput::PointerIdForFinger(int64_t fingerId) {
    auto it = _fingers.find(fingerId);
    if (it != _fingers.end()) return it->second;
    // The smallest id no finger holds: ids stay small and are reused once a finger lifts.
    const auto taken = [this](int id) {
        return std::any_of(_fingers.begin(), _fingers.end(), [id](const auto& f) { return f.second == id; });
    };
    int id = 0;
    while (taken(id)) ++id;
    _fingers[fingerId] = id;
    return id;
}

void SdlInput::HandleEvent(const SDL_Event& e, int windowW, int windowH) {
    UiInput& ui = UiInput::Get();
    ui.SetScreenSize(static_cast<float>(windowW), static_cast<float>(windowH));
    const float w = static_cast<float>(windowW), h = static_cast<float>(windowH);

    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (e.key.repeat) break;
            if (const std::string_view name = PhysicalName(e.key.keysym.scancode); !name.empty())
                KeyMap::Press(name, e.type == SDL_KEYDOWN);
            break;

        // Touches also arrive as synthesised mouse events; the finger events handle them.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                ui.PointerDown(static_cast<float>(e.button.x), static_cast<float>(e.button.y), UiInput::kMousePointer);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                ui.PointerUp(static_cast<float>(e.button.x), static_cast<float>(e.button.y), UiInput::kMousePointer);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                ui.PointerMove(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), UiInput::kMousePointer);
            break;

        case SDL_FINGERDOWN:
            ui.PointerDown(e.tfinger.x * w, e.tfinger.y * h, PointerIdForFinger(e.tfinger.fingerId));
            break;
        case SDL_FINGERMOTION:
            ui.PointerMove(e.tfinger.x * w, e.tfinger.y * h, PointerIdForFinger(e.tfinger.fingerId));
            break;
        case SDL_FINGERUP:
            ui.PointerUp(e.tfinger.x * w, e.tfinger.y * h, PointerIdForFinger(e.tfinger.fingerId));
            _fingers.erase(e.tfinger.fingerId);
            break;

        case SDL_CONTROLLERDEVICEADDED:
            if (!_controller) OpenController(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (e.cdevice.which == _controllerId) CloseController();
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.which != _controllerId) break;
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) _axisX = AxisValue(e.caxis.value);
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) _axisY = AxisValue(e.caxis.value);
            else break;
            UpdateGamepadStick();
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            if (e.cbutton.which != _controllerId) break;
            const int d = e.type == SDL_CONTROLLERBUTTONDOWN ? 1 : 0;
            switch (e.cbutton.button) {
                // The d-pad walks like the stick and, as the arrow keys, moves through an open menu.
                case SDL_CONTROLLER_BUTTON_DPAD_UP: _dpadY = d ? 1 : (_dpadY == 1 ? 0 : _dpadY); Input::SetKey(Key::Up, d != 0); break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN: _dpadY = d ? -1 : (_dpadY == -1 ? 0 : _dpadY); Input::SetKey(Key::Down, d != 0); break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT: _dpadX = d ? -1 : (_dpadX == -1 ? 0 : _dpadX); Input::SetKey(Key::Left, d != 0); break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: _dpadX = d ? 1 : (_dpadX == 1 ? 0 : _dpadX); Input::SetKey(Key::Right, d != 0); break;
                // Start opens and closes the settings menu, as Tab does.
                case SDL_CONTROLLER_BUTTON_START: Input::SetKey(Key::Tab, d != 0); break;
                // The south face button stands for the space bar (the raise-all gesture; in a menu, a
                // press), the east one for Escape (back out of a menu).
                case SDL_CONTROLLER_BUTTON_A: Input::SetKey(Key::Space, d != 0); break;
                case SDL_CONTROLLER_BUTTON_B: Input::SetKey(Key::Escape, d != 0); break;
                // The north one opens the wardrobe, as E does.
                case SDL_CONTROLLER_BUTTON_Y: Input::SetKey(Key::E, d != 0); break;
                default: break;
            }
            UpdateGamepadStick();
            break;
        }

        case SDL_WINDOWEVENT:
            // A release outside the window or while unfocused never arrives: end presses now.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                ui.CancelAll();
                _fingers.clear();
                for (int k = 0; k < static_cast<int>(Key::Count); ++k) Input::SetKey(static_cast<Key>(k), false);
            }
            break;
        default:
            break;
    }
}

void SdlInput::Rumble(float strength, float seconds) {
    const Uint32 ms = static_cast<Uint32>(std::lround(std::max(0.0f, seconds) * 1000.0f));
    if (_controller) {
        const Uint16 power = static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 65535.0f);
        SDL_GameControllerRumble(_controller, power, power, ms);
    } else if (_haptic) {
        SDL_HapticRumblePlay(_haptic, std::clamp(strength, 0.0f, 1.0f), ms);
    }
}

}  // namespace bc
