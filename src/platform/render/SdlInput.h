#pragma once

#include "platform/feedback/Haptics.h"

#include <cstdint>
#include <map>

union SDL_Event;
struct _SDL_GameController;
struct _SDL_Haptic;

namespace bc {

/// Turns SDL events into engine input: keys into `Input::SetKey`, the mouse and touches into
/// `UiInput` pointers (touch positions scaled from 0..1 to window pixels), the first game
/// controller's left stick and d-pad into `InputDriver::SetGamepadStick`. Also the rumble
/// backend for `Haptics` (game controller rumble, else the first haptic device).
/// Create it after SDL_Init (with SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC for pads and rumble).
class SdlInput : public HapticsBackend {
public:
    SdlInput();
    ~SdlInput() override;
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    /// Call for every polled event; `windowW` x `windowH` is the window size in the units of
    /// SDL's mouse coordinates (SDL_GetWindowSize), which is also the size to lay the UI out for.
    void HandleEvent(const SDL_Event& event, int windowW, int windowH);

    /// Stick values below this (0..1) read as zero.
    float GamepadDeadZone() const { return _deadZone; }
    void SetGamepadDeadZone(float d) { _deadZone = d; }

    void Rumble(float strength, float seconds) override;

private:
    void OpenController(int deviceIndex);
    void CloseController();
    void UpdateGamepadStick();
    int PointerIdForFinger(int64_t fingerId);

    _SDL_GameController* _controller = nullptr;
    int32_t _controllerId = -1;
    _SDL_Haptic* _haptic = nullptr;
    float _deadZone = 0.2f;
    float _axisX = 0.0f;
    float _axisY = 0.0f;
    int _dpadX = 0;
    int _dpadY = 0;
    std::map<int64_t, int> _fingers;
};

}  // namespace bc
