#pragma once

#include "platform/core/Action.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace bc {

/// Handlers of named animation events, registered by the components of the animated object.
/// A handler lives as long as its owner: a destroyed owner's handlers are skipped, never called.
class AnimationEvents {
public:
    /// Calls `fn` each time a playing clip passes an event named `name`.
    void On(const std::string& name, const Object& owner, std::function<void()> fn) {
        _handlers[name].Add(owner, std::move(fn));
    }
    /// Calls the handlers of `name` in registration order; nothing when there are none.
    void Dispatch(const std::string& name) {
        auto it = _handlers.find(name);
        if (it != _handlers.end()) it->second.Invoke();
    }
    bool HasHandlers(const std::string& name) const {
        auto it = _handlers.find(name);
        return it != _handlers.end() && !it->second.Empty();
    }
    void Clear() { _handlers.clear(); }

private:
    std::unordered_map<std::string, Action<>> _handlers;
};

}  // namespace bc
