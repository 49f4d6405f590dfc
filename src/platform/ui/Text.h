#pragma once

#include "platform/core/Component.h"
#include "platform/math/Color.h"

#include <string>

namespace bc {

/// A text label.
class Text : public Component {
public:
    const std::string& Value() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    bc::Color Color() const { return _color; }
    void SetColor(bc::Color c) { _color = c; }
    /// Height of a line in reference pixels (the layout scales it with the window).
    float FontSize() const { return _fontSize; }
    void SetFontSize(float size) { _fontSize = size; }
    /// When on, a line wider than its rect is drawn smaller until it fits the rect's width
    /// (a counter that grows a digit stays inside its panel).
    bool BestFit() const { return _bestFit; }
    void SetBestFit(bool on) { _bestFit = on; }

private:
    std::string _text;
    bc::Color _color = bc::Color::White();
    float _fontSize = 32.0f;
    bool _bestFit = false;
};

}  // namespace bc
