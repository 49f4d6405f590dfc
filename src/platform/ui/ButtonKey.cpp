/*
 * Turns a key press into a click on the sibling button, consuming the press only when the click
 * actually fired.
 */
#include "platform/ui/ButtonKey.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiNavigator.h"

namespace bc {

void ButtonKey::Update() {
    if (!Input::GetKeyDown(_key) || UiNavigator::Get().HasOpenScreen()) return;
    Button* button = GetComponent<Button>();
    if (button && button->Interactable() && button->Click()) Input::ConsumeKeyDown(_key);
}

}  // namespace bc
