/*
 * Keeps one navigator screen open while the component is enabled, with `_screen` as its handle and
 * 0 meaning none. Buttons are held through Ref, and each opening builds a fresh entry list from
 * them.
 */
#include "platform/ui/NavigableScreen.h"

#include "platform/ui/Button.h"
#include "platform/ui/UiNavigator.h"

namespace bc {

void NavigableScreen::Configure(std::vector<Button*> buttons, std::function<void()> back) {
    _buttons.clear();
    for (Button* b : buttons)
        if (b) _buttons.emplace_back(b);
    _back = std::move(back);
    // Configured while already showing: the screen takes the new list.
    if (_screen) OpenScreen();
}

void NavigableScreen::OpenScreen() {
    UiNavigator& navigator = UiNavigator::Get();
    // Closing the old handle first keeps a reconfigured window from leaving a second screen open.
    if (_screen) navigator.Close(_screen);
    UiNavigator::Screen screen;
    for (const Ref<Button>& b : _buttons) screen.entries.push_back({b, {}});
    screen.back = _back;
    _screen = navigator.Open(*this, std::move(screen));
}

void NavigableScreen::OnEnable() { OpenScreen(); }

void NavigableScreen::OnDisable() {
    if (_screen && Engine::HasCurrent()) UiNavigator::Get().Close(_screen);
    _screen = 0;
}

}  // namespace bc
