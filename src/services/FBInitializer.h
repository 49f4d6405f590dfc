#pragma once

#include "platform/core/Component.h"

namespace bc {

/// Marks the object that starts the social-network SDK; no behaviour of its own (the game ships
/// without that SDK).
class FBInitializer : public Component {};

}  // namespace bc
