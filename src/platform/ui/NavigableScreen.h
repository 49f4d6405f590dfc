#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <functional>
#include <vector>

namespace bc {

class Button;

/// A window that the keys and the pad reach: while its object is active its buttons are a
/// `UiNavigator` screen (focused from the first one each time it shows), and it closes when the
/// object hides. `back` is what Escape (the pad's east button) does; empty leaves Escape alone.
class NavigableScreen : public Component {
public:
    void Configure(std::vector<Button*> buttons, std::function<void()> back = {});

    void OnEnable() override;
    void OnDisable() override;

private:
    void OpenScreen();

    std::vector<Ref<Button>> _buttons;
    std::function<void()> _back;
    int _screen = 0;
};

}  // namespace bc
