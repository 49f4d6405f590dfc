/*
 * Keeps a stack of open screens and sends key presses to the topmost one whose owner is active.
 * Each screen remembers its own focus index, so it resumes there when a screen above it closes.
 * HandleKeys settles the focus first, then moves, adjusts or clicks, then handles Escape.
 * ShowFocus ends every path that changes screens or focus within a running scene, bringing the
 * highlighted button into line with the index.
 */
#include "platform/ui/UiNavigator.h"

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"

#include <algorithm>

namespace bc {

namespace {
// A key and its alternative (arrows and WASD, Return and Space): true when either went down.
bool Pressed(Key a, Key b) {
    // Both keys are consumed together, so Up and W going down in one frame move the focus once.
    const bool down = Input::GetKeyDown(a) || Input::GetKeyDown(b);
    if (down) {
        Input::ConsumeKeyDown(a);
        Input::ConsumeKeyDown(b);
    }
    return down;
}
}  // namespace

int UiNavigator::Open(const Component& owner, Screen screen) {
    OpenScreen s;
    s.id = _nextId++;
    s.owner = &owner;
    s.screen = std::move(screen);
    _screens.push_back(std::move(s));
    // The new screen's focus is -1, so a step of +1 tries entry 0 first.
    MoveFocus(_screens.back(), 1);
    ShowFocus();
    return _screens.back().id;
}

void UiNavigator::Close(int id) {
    std::erase_if(_screens, [id](const OpenScreen& s) { return s.id == id; });
    ShowFocus();
}

// Stays true while the owner is merely hidden, unlike HasOpenScreen, which needs an active one.
bool UiNavigator::IsOpen(int id) const {
    return std::any_of(_screens.begin(), _screens.end(),
                       [id](const OpenScreen& s) { return s.id == id && s.owner.Get(); });
}

bool UiNavigator::HasOpenScreen() const { return Top() != nullptr; }

// The result points into `_screens`: opening, closing or dropping a screen can leave it dangling.
UiNavigator::OpenScreen* UiNavigator::Top() {
    // A screen whose owner is hidden (its HUD put away for the lose window, say) keeps its place
    // but lets the keys go until it shows again.
    for (auto it = _screens.rbegin(); it != _screens.rend(); ++it)
        if (const Component* owner = it->owner.Get(); owner && owner->IsActiveAndEnabled()) return &*it;
    return nullptr;
}

const UiNavigator::OpenScreen* UiNavigator::Top() const { return const_cast<UiNavigator*>(this)->Top(); }

void UiNavigator::DropDead() {
    std::erase_if(_screens, [](const OpenScreen& s) { return !s.owner.Get(); });
}

bool UiNavigator::Reachable(const Entry& entry) const {
    const Button* b = entry.button.Get();
    return b && b->Interactable() && b->IsActiveAndEnabled();
}

void UiNavigator::MoveFocus(OpenScreen& s, int step) {
    const int n = static_cast<int>(s.screen.entries.size());
    if (n == 0) {
        s.focus = -1;
        return;
    }
    // With no focus yet, the start is chosen so that the first step lands on entry 0 going down,
    // or on the last entry going up.
    int at = s.focus < 0 ? (step > 0 ? -1 : 0) : s.focus;
    for (int tries = 0; tries < n; ++tries) {
        // The added n keeps the index from going negative: with n = 3, at = 0 and step = -1 the
        // remainder is -1, which becomes 2. The n-th try comes back to the starting entry, so a
        // lone reachable entry keeps its focus.
        at = ((at + step) % n + n) % n;
        if (Reachable(s.screen.entries[static_cast<size_t>(at)])) {
            s.focus = at;
            return;
        }
    }
    s.focus = -1;
}

Button* UiNavigator::Focused() const {
    const OpenScreen* s = Top();
    if (!s || s->focus < 0) return nullptr;
    const Entry& e = s->screen.entries[static_cast<size_t>(s->focus)];
    return Reachable(e) ? e.button.Get() : nullptr;
}

void UiNavigator::ShowFocus() {
    Button* now = Focused();
    if (Button* old = _shown.Get(); old && old != now) old->SetFocused(false);
    if (now) now->SetFocused(true);
    _shown = now;
}

void UiNavigator::HandleKeys() {
    DropDead();
    OpenScreen* s = Top();
    if (!s) {
        ShowFocus();
        return;
    }
    // The focused entry went away (hidden, made non-interactable): the next one takes over.
    if (s->focus < 0 || !Reachable(s->screen.entries[static_cast<size_t>(s->focus)])) MoveFocus(*s, 1);
    if (Pressed(Key::Up, Key::W)) MoveFocus(*s, -1);
    if (Pressed(Key::Down, Key::S)) MoveFocus(*s, 1);
    // Taken by value because the handlers below may change `_screens`, after which `s` must not be
    // used.
    const int id = s->id;
    if (s->focus >= 0) {
        // Copies: a handler may close this screen or open another one.
        const Entry entry = s->screen.entries[static_cast<size_t>(s->focus)];
        // Left and Right in the same frame cancel out to 0, and both are still consumed.
        const int dir = (Pressed(Key::Right, Key::D) ? 1 : 0) - (Pressed(Key::Left, Key::A) ? 1 : 0);
        if (dir != 0 && entry.adjust) entry.adjust(dir);
        if (Pressed(Key::Return, Key::Space))
            if (Button* b = entry.button.Get()) b->Click();
    }
    // Looked up again by id: if a handler closed this screen or opened another above it, Escape is
    // not applied to it in this pass.
    if (IsOpen(id)) {
        OpenScreen* still = Top();
        if (still && still->id == id && still->screen.back && Input::GetKeyDown(Key::Escape)) {
            Input::ConsumeKeyDown(Key::Escape);
            // A copy, since `back` usually closes the screen and would destroy the stored function
            // while it runs.
            const std::function<void()> back = still->screen.back;
            back();
        }
    }
    DropDead();
    ShowFocus();
}

void UiNavigator::OnSceneUnloaded() {
    // `_nextId` runs on, so an id kept from the old scene does not match a screen opened later.
    _screens.clear();
    _shown = nullptr;
}

}  // namespace bc
