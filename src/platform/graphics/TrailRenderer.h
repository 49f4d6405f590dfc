#pragma once

#include "platform/graphics/Renderer.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

#include <deque>

namespace bc {

/// A ribbon left behind by its moving object (weapon swings, arrows). It records the object's
/// world position once per frame (LateUpdate) and forgets points older than `Time` seconds.
/// The material colour multiplies the start/end colours.
class TrailRenderer : public Renderer {
public:
    struct Point {
        Vector3 position;
        double birthTime = 0.0;
    };

    /// How long a point stays, seconds.
    float Time() const { return _time; }
    void SetTime(float seconds) { _time = seconds; }
    float StartWidth() const { return _startWidth; }
    float EndWidth() const { return _endWidth; }
    void SetWidths(float start, float end) {
        _startWidth = start;
        _endWidth = end;
    }
    bc::Color StartColor() const { return _startColor; }
    bc::Color EndColor() const { return _endColor; }
    void SetColors(bc::Color start, bc::Color end) {
        _startColor = start;
        _endColor = end;
    }
    /// A new point is added only after the object moved this far from the last one.
    float MinVertexDistance() const { return _minVertexDistance; }
    void SetMinVertexDistance(float d) { _minVertexDistance = d; }
    /// While false no new points are added; the old ones still fade away.
    bool Emitting() const { return _emitting; }
    void SetEmitting(bool e) { _emitting = e; }
    /// Forgets every point (after a teleport, so no ribbon stretches across the map).
    void Clear() { _points.clear(); }

    /// Oldest first. The newest point follows the object even between recorded points.
    const std::deque<Point>& Points() const { return _points; }
    /// Records `position` at game time `now` and drops expired points.
    void Record(Vector3 position, double now);

    void LateUpdate() override;
    void OnDisable() override { Clear(); }

private:
    std::deque<Point> _points;
    float _time = 0.3f;
    float _startWidth = 0.2f;
    float _endWidth = 0.0f;
    bc::Color _startColor = bc::Color::White();
    bc::Color _endColor = bc::Color(1, 1, 1, 0);
    float _minVertexDistance = 0.05f;
    bool _emitting = true;
};

}  // namespace bc
