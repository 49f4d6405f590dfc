#pragma once

#include "platform/core/Component.h"
#include "platform/math/Color.h"

#include <algorithm>

namespace bc {

/// A bar showing `Value` between `Min` and `Max`.
class ProgressBar : public Component {
public:
    float Min() const { return _min; }
    float Max() const { return _max; }
    float Value() const { return _value; }
    void SetMin(float v) { _min = v; }
    void SetMax(float v) { _max = v; }
    void SetValue(float v) { _value = v; }
    void Set(float min, float max, float value) {
        _min = min;
        _max = max;
        _value = value;
    }
    /// (Value - Min) / (Max - Min), kept within 0..1; 0 when the range is empty.
    float Fraction() const {
        const float range = _max - _min;
        return range <= 0.0f ? 0.0f : std::clamp((_value - _min) / range, 0.0f, 1.0f);
    }
    /// Prepares the bar for showing: a value outside the range is brought into it. Counted, like
    /// a feedback player's initialisation.
    void Initialization() {
        if (_max >= _min) _value = std::clamp(_value, _min, _max);
        ++_initCount;
    }
    int InitializationCount() const { return _initCount; }
    bc::Color FillColor() const { return _fillColor; }
    void SetFillColor(bc::Color c) { _fillColor = c; }
    bc::Color BackColor() const { return _backColor; }
    void SetBackColor(bc::Color c) { _backColor = c; }

private:
    float _min = 0.0f;
    float _max = 1.0f;
    float _value = 1.0f;
    int _initCount = 0;
    bc::Color _fillColor = bc::Color::Hex(0xd83a3a);
    bc::Color _backColor = bc::Color(0.1f, 0.1f, 0.1f, 0.8f);
};

}  // namespace bc
