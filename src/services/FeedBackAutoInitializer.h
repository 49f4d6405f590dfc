#pragma once

#include "platform/core/Component.h"

namespace bc {

/// Initialises every feedback player on its object and below, in hierarchy order, each time it
/// becomes enabled.
class FeedBackAutoInitializer : public Component {
public:
    void OnEnable() override;
};

}  // namespace bc
