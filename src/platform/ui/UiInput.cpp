/*
 * Turns pointer events into button states, clicks and stick drags. A press is hit-tested once and
 * stored under its pointer id; later moves and the release go to that stored button or joystick,
 * whatever lies under the pointer by then. Hover is tracked apart from presses, for the mouse
 * alone. Both are held through Ref and looked up again at each event, so a target destroyed in
 * mid-press is skipped.
 */
#include "platform/ui/UiInput.h"

#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"

namespace bc {

namespace {

bool Live(const Component* c) { return c && c->IsAlive() && c->IsActiveAndEnabled(); }

bool IsTarget(const GameObject& go) {
    if (Live(go.GetComponent<Button>()) || Live(go.GetComponent<Joystick>())) return true;
    const Image* image = go.GetComponent<Image>();
    return Live(image) && image->RaycastTarget();
}

// Tests the component's own rect only, not what is drawn above it or its children: a press that
// began on a button stays with it until release.
bool Inside(const Component& c, float x, float y, float w, float h) {
    const RectTransform* rt = c.GetComponent<RectTransform>();
    return rt && c.GetGameObject().ActiveInHierarchy() && rt->ScreenRect(w, h).Contains(x, y);
}

}  // namespace

void UiInput::SetScreenSize(float width, float height) {
    _screenW = width;
    _screenH = height;
}

UiInput::Hit UiInput::HitTest(float x, float y) const {
    Hit hit;
    const std::vector<UiNode> nodes = Canvas::Layout(Engine::Current().GetScene(), _screenW, _screenH);
    // The layout lists what is drawn later further back, so walking it in reverse meets the
    // topmost element first. Elements that are no target, such as a bare label, let the point
    // through to what lies beneath.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        if (!it->screen.Contains(x, y) || !IsTarget(it->rect->GetGameObject())) continue;
        // The topmost target decides: it belongs to the nearest live button or joystick above
        // it, or, being a plain image, it swallows the press.
        for (const Transform* t = &it->rect->GetTransform(); t; t = t->Parent()) {
            const GameObject& go = t->GetGameObject();
            // On one object a button wins over a joystick; otherwise the one nearer up the
            // hierarchy gets the press.
            if (Button* b = go.GetComponent<Button>(); Live(b)) {
                hit.button = b;
                return hit;
            }
            if (Joystick* j = go.GetComponent<Joystick>(); Live(j)) {
                hit.joystick = j;
                const RectTransform* rt = go.GetComponent<RectTransform>();
                // The scale is that of the joystick's own rect, not of the child that was hit,
                // since it converts the stick's radius.
                hit.pixelScale = rt ? rt->PixelScale(_screenW, _screenH) : it->pixelScale;
                return hit;
            }
        }
        return hit;
    }
    return hit;
}

void UiInput::PointerDown(float x, float y, int pointerId) {
    Observe(PointerCall::Down, x, y, pointerId);
    if (IsPointerDown(pointerId)) {
        // A lost release (focus change mid-press): drop the old press without a click.
        Press& old = _pointers[pointerId];
        if (Button* b = old.button.Get()) b->SetPointerState(false, false);
        if (Joystick* j = old.joystick.Get()) j->EndDrag();
        _pointers.erase(pointerId);
    }
    const Hit hit = HitTest(x, y);
    Press press;
    if (hit.button) {
        press.button = hit.button;
        hit.button->SetPointerState(true, hit.button->Interactable());
        // Follows the press state because SetHover hands the button's current Pressed() back to
        // it.
        if (pointerId == kMousePointer) SetHover(hit.button);
    } else if (hit.joystick) {
        // One pointer steers a stick; a second finger on a dragged stick does nothing.
        if (hit.joystick->Dragging()) return;
        press.joystick = hit.joystick;
        // The radius goes in as window pixels, like the pointer position: 80 reference pixels at
        // scale 1.5 make 120.
        hit.joystick->BeginDrag({x, y}, hit.joystick->Radius() * hit.pixelScale);
    }
    // A press that hit nothing is stored as well, so mouse moves leave the hover alone until the
    // release.
    _pointers[pointerId] = press;
}

void UiInput::PointerMove(float x, float y, int pointerId) {
    Observe(PointerCall::Move, x, y, pointerId);
    auto it = _pointers.find(pointerId);
    if (it == _pointers.end()) {
        if (pointerId == kMousePointer) SetHover(HitTest(x, y).button);
        return;
    }
    if (Button* b = it->second.button.Get()) {
        const bool inside = Inside(*b, x, y, _screenW, _screenH);
        // Sliding off the button lifts its pressed look, and sliding back restores it; the press
        // itself lasts until release.
        b->SetPointerState(inside, inside && b->Interactable());
    } else if (Joystick* j = it->second.joystick.Get()) {
        j->DragTo({x, y});
    }
}

void UiInput::PointerUp(float x, float y, int pointerId) {
    Observe(PointerCall::Up, x, y, pointerId);
    auto it = _pointers.find(pointerId);
    if (it == _pointers.end()) return;
    const Press press = it->second;
    // The press is taken out before Click runs, so a handler that cancels presses or unloads the
    // scene no longer finds it.
    _pointers.erase(it);
    if (Button* b = press.button.Get()) {
        const bool inside = Inside(*b, x, y, _screenW, _screenH);
        // A lifted finger hovers over nothing; only the mouse stays where it was.
        b->SetPointerState(pointerId == kMousePointer && inside, false);
        if (inside) b->Click();  // Click itself refuses when not interactable or inactive
    } else if (Joystick* j = press.joystick.Get()) {
        j->EndDrag();
    }
    // Tested afresh after the click, whose handler may have changed the layout.
    if (pointerId == kMousePointer) SetHover(HitTest(x, y).button);
}

void UiInput::CancelAll() {
    Observe(PointerCall::CancelAll, 0.0f, 0.0f, kMousePointer);
    CancelPresses();
}

void UiInput::CancelPresses() {
    for (auto& [id, press] : _pointers) {
        if (Button* b = press.button.Get()) b->SetPointerState(false, false);
        if (Joystick* j = press.joystick.Get()) j->EndDrag();
    }
    _pointers.clear();
    SetHover(nullptr);
}

bool UiInput::AnyDrag() const {
    for (const auto& [id, press] : _pointers)
        if (const Joystick* j = press.joystick.Get(); j && j->Dragging()) return true;
    return false;
}

void UiInput::SetHover(Button* button) {
    Button* old = _hovered.Get();
    if (old == button) return;
    // Only the hover is withdrawn: the pressed flag is passed back unchanged, because a press may
    // outlive the hover.
    if (old) old->SetPointerState(false, old->Pressed());
    _hovered = button;
    if (button) button->SetPointerState(true, button->Pressed());
}

}  // namespace bc
