#include "platform/graphics/TrailRenderer.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace bc {

void TrailRenderer::Record(Vector3 position, double now) {
    while (!_points.empty() && now - _points.front().birthTime >= static_cast<double>(_time)) _points.pop_front();
    if (!_emitting) return;
    if (_points.empty() || (position - _points.back().position).SqrMagnitude() >= _minVertexDistance * _minVertexDistance) {
        _points.push_back({position, now});
    } else if (_points.size() >= 2) {
        // Short moves slide the head instead of adding a point, so the ribbon reaches the object.
        _points.back().position = position;
    }
}

void TrailRenderer::LateUpdate() { Record(GetTransform().Position(), Time::TimeSinceStart()); }

}  // namespace bc
