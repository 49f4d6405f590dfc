/*
 * Scales the alpha of the images and texts below the object by one shared factor. `OnEnable`
 * restarts it at 0, `Update` raises it to 1, and `OnDisable` sets 1 so that a closed screen holds
 * its own alphas.
 */
#include "ui/UiFadeIn.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace bc {

void UiFadeIn::OnEnable() {
    // The screen's own colours, taken once: a screen closed half way through its fade would
    // otherwise keep the half-faded ones as its own.
    if (!_collected) {
        _collected = true;
        for (Image* image : GetGameObject().GetComponentsInChildren<Image>(true)) {
            _images.push_back(image);
            _imageAlpha.push_back(image->Color().a);
        }
        for (Text* text : GetGameObject().GetComponentsInChildren<Text>(true)) {
            _texts.push_back(text);
            _textAlpha.push_back(text->Color().a);
        }
    }
    _age = 0.0f;
    Apply(0.0f);
}

void UiFadeIn::Update() {
    if (_shown >= 1.0f) return;
    _age += Time::DeltaTime();
    // With a delay of 0.5 and 0.6 seconds of fade, age 0.8 gives 0.5; before the delay ends the
    // negative value clamps to 0. Zero seconds skips the division and jumps to 1.
    Apply(_seconds > 0.0f ? Mathf::Clamp01((_age - _delay) / _seconds) : (_age >= _delay ? 1.0f : 0.0f));
}

void UiFadeIn::OnDisable() { Apply(1.0f); }

void UiFadeIn::Apply(float shown) {
    _shown = shown;
    for (size_t i = 0; i < _images.size(); ++i) {
        // Read afresh so that only alpha is overwritten.
        Color c = _images[i]->Color();
        c.a = _imageAlpha[i] * shown;
        _images[i]->SetColor(c);
    }
    for (size_t i = 0; i < _texts.size(); ++i) {
        Color c = _texts[i]->Color();
        c.a = _textAlpha[i] * shown;
        _texts[i]->SetColor(c);
    }
}

}  // namespace bc
