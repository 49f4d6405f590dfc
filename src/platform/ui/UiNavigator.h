#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"

#include <functional>
#include <vector>

namespace bc {

class Button;
class Component;

/// Keyboard and gamepad reach of the screen UI: a screen (a menu, a window) lists its buttons in
/// order, and while it is the top open screen the keys move a focus through them:
/// Up/W and Down/S move (wrapping, skipping hidden or non-interactable buttons), Return or Space
/// clicks the focused button, Left/A and Right/D adjust it (a slider, a choice) when it has an
/// `adjust`, and Escape calls the screen's `back`. The keys a screen handles are taken from the
/// frame (`Input::ConsumeKeyDown`), and the movement keys stop steering the joystick while a screen
/// is open, so the hero stands while the player picks. Runs in the input phase (`InputDriver`).
/// Reach it with `UiNavigator::Get()`.
class UiNavigator : public EngineService {
public:
    static constexpr ServiceOrder kServiceOrder = ServiceOrder::Input;
    struct Entry {
        Ref<Button> button;
        /// Called with -1 (Left) or +1 (Right); empty when the entry only clicks.
        std::function<void(int)> adjust;
    };
    struct Screen {
        std::vector<Entry> entries;
        /// What Escape does (usually closing the screen); empty: Escape is left to others.
        std::function<void()> back;
    };

    static UiNavigator& Get() { return Engine::Current().GetService<UiNavigator>(); }

    /// Opens `screen` above the open ones, focused on its first reachable entry, and returns its
    /// id (never 0). The screen closes by itself when `owner` is destroyed, and is passed over
    /// while `owner` is inactive or disabled.
    int Open(const Component& owner, Screen screen);
    /// Closes the screen `id`; an unknown or closed id does nothing.
    void Close(int id);
    bool IsOpen(int id) const;
    /// Whether some screen with a living, active owner is open: the keys belong to it.
    bool HasOpenScreen() const;
    /// The focused button of the top screen, or null.
    Button* Focused() const;

    /// Reads this frame's key presses for the top screen (see the class comment).
    void HandleKeys();

    void OnSceneUnloaded() override;

private:
    struct OpenScreen {
        int id = 0;
        Ref<const Component> owner;
        Screen screen;
        int focus = -1;
    };
    OpenScreen* Top();
    const OpenScreen* Top() const;
    void DropDead();
    bool Reachable(const Entry& entry) const;
    void MoveFocus(OpenScreen& s, int step);
    void ShowFocus();

    std::vector<OpenScreen> _screens;
    Ref<Button> _shown;  // the button whose focus flag is set
    int _nextId = 1;
};

}  // namespace bc
