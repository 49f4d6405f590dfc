#include "platform/graphics/WorldBar.h"

#include "platform/core/GameObject.h"
#include "platform/ui/ProgressBar.h"

namespace bc {

float WorldBar::ShownFraction() const {
    if (const ProgressBar* bar = GetComponent<ProgressBar>()) return bar->Fraction();
    return _value;
}

bc::Color WorldBar::ShownFillColor() const {
    if (const ProgressBar* bar = GetComponent<ProgressBar>()) return bar->FillColor();
    return _fillColor;
}

bc::Color WorldBar::ShownBackColor() const {
    if (const ProgressBar* bar = GetComponent<ProgressBar>()) return bar->BackColor();
    return _backColor;
}

}  // namespace bc
