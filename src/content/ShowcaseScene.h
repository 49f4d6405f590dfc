#pragma once

#include "platform/core/Scene.h"

namespace bc::content {

/// The necromancy showcase: lava bursts run along the back once from the start; Space makes the
/// dark figure raise two skeletons from their scattered bones while a third draws its sword from
/// a stone; Q makes the skeleton on the ledge leap down and burst into its bones.
void BuildShowcaseScene(Scene& scene);

}  // namespace bc::content
