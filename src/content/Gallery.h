#pragma once

#include "platform/core/Scene.h"

namespace bc::content {

/// A look-at-everything scene for the renderer: every primitive mesh, a walking rig with an
/// outline, a health bar and a hit flash, particles, a trail, ground circles, a world label, the
/// HUD widgets and the screen vignette, lit with shadows and fog. Its screenshot is checked by
/// the render test, so the places and colours of the marked things are kept stable.
void BuildGallery(Scene& scene);

/// Many rigs (500) and particles (about 2000) at once, for measuring the frame rate.
void BuildGalleryStress(Scene& scene);

}  // namespace bc::content
