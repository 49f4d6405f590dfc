#pragma once

#include "platform/core/Component.h"

namespace bc {

/// Initialises the progress bars on its own object each time it becomes enabled.
class ProgressBarAutoSerializer : public Component {
public:
    void OnEnable() override;
};

}  // namespace bc
