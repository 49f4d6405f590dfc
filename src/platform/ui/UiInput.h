#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

#include <functional>
#include <map>

namespace bc {

class Button;
class Joystick;

/// Routes pointers (mouse, touches, tests) to the screen UI: buttons get hover and press states
/// and click on release inside them; a press that hits no button inside a joystick's area starts
/// a floating-stick drag there. Coordinates are window pixels, y down, in the same units the
/// layout is asked for (`SetScreenSize`). Reach it with `UiInput::Get()`.
///
/// What a press hits: walking the layout from the top, the first active element that carries
/// an enabled `Button`, an enabled `Joystick`, or an `Image` marked as a raycast target. A hit
/// on a child counts for the nearest button (else joystick) above it; a hit on a plain image
/// blocks the press. A non-interactable button still blocks, but never clicks.
class UiInput : public EngineService {
public:
    static constexpr ServiceOrder kServiceOrder = ServiceOrder::Input;
    /// The mouse's pointer id (touches use their own, non-negative ids).
    static constexpr int kMousePointer = -1;

    static UiInput& Get() { return Engine::Current().GetService<UiInput>(); }

    /// The window size the pointer coordinates refer to (the SDL glue sets it on every event).
    void SetScreenSize(float width, float height);
    float ScreenWidth() const { return _screenW; }
    float ScreenHeight() const { return _screenH; }

    void PointerDown(float x, float y, int pointerId = kMousePointer);
    /// A move of a pressed pointer drags or tracks its press; a move of the unpressed mouse only
    /// updates hover states.
    void PointerMove(float x, float y, int pointerId = kMousePointer);
    /// Clicks the pressed button when the pointer is still inside it and it may fire; ends a drag.
    void PointerUp(float x, float y, int pointerId = kMousePointer);
    /// Ends every press without clicking and resets dragged sticks (focus lost, scene change).
    void CancelAll();

    bool IsPointerDown(int pointerId) const { return _pointers.count(pointerId) != 0; }
    /// True while some pointer drags a joystick.
    bool AnyDrag() const;

    /// What arrived from a pointer source, for recording a run: the screen size, then the call.
    enum class PointerCall : uint8_t { Down, Move, Up, CancelAll };
    /// Called at the start of every `PointerDown`, `PointerMove`, `PointerUp` and `CancelAll` made
    /// from outside (a scene load's own cancel is not reported); empty: none.
    void SetObserver(std::function<void(PointerCall, float x, float y, int pointerId)> observer) {
        _observer = std::move(observer);
    }

    /// Presses do not carry over into the next scene.
    void OnSceneUnloaded() override { CancelPresses(); }

private:
    struct Press {
        Ref<Button> button;
        Ref<Joystick> joystick;
    };
    struct Hit {
        Button* button = nullptr;
        Joystick* joystick = nullptr;
        float pixelScale = 1.0f;
    };

    Hit HitTest(float x, float y) const;
    void CancelPresses();
    void Observe(PointerCall call, float x, float y, int pointerId) {
        if (_observer) _observer(call, x, y, pointerId);
    }
    void SetHover(Button* button);

    float _screenW = 1280.0f;
    float _screenH = 720.0f;
    std::map<int, Press> _pointers;
    Ref<Button> _hovered;
    std::function<void(PointerCall, float, float, int)> _observer;
};

}  // namespace bc
