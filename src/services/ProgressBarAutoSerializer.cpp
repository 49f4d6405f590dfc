/*
 * Initialises progress bars when enabled; bars on child objects are not looked for here.
 */
#include "services/ProgressBarAutoSerializer.h"

#include "platform/core/GameObject.h"
#include "platform/ui/ProgressBar.h"

namespace bc {

void ProgressBarAutoSerializer::OnEnable() {
    for (ProgressBar* bar : GetGameObject().GetComponents<ProgressBar>()) bar->Initialization();
}

}  // namespace bc
