#pragma once

#include "platform/core/Component.h"

#include <vector>

namespace bc {

class Image;
class Text;

/// Fades a screen in each time it shows: every image and text below it starts see-through, waits
/// `delay` seconds, then reaches its own colour over `seconds`. Only the look changes: the screen
/// is active, and takes presses, from the first frame.
class UiFadeIn : public Component {
public:
    void Configure(float delay, float seconds) {
        _delay = delay;
        _seconds = seconds;
    }
    float Delay() const { return _delay; }
    float Seconds() const { return _seconds; }
    /// 0 while hidden, 1 once fully shown.
    float Shown() const { return _shown; }

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    void Apply(float shown);

    float _delay = 0.5f;
    float _seconds = 0.6f;
    float _age = 0.0f;
    float _shown = 1.0f;
    bool _collected = false;
    std::vector<Image*> _images;
    std::vector<float> _imageAlpha;
    std::vector<Text*> _texts;
    std::vector<float> _textAlpha;
};

}  // namespace bc
