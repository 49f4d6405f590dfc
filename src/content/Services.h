#pragma once

#include "platform/core/Scene.h"

namespace bc::content {

/// The network clock and the time manager under `managers`, their small label under the counters
/// of `hud`, the kept analytics facade on a root of its own, and the start-up markers.
void BuildServices(Scene& scene, Transform& managers, Transform& hud);

}  // namespace bc::content
