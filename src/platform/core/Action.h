#pragma once

#include "platform/core/Object.h"

#include <functional>
#include <memory>
#include <vector>

namespace bc {

/// A callback list. `Invoke` calls, in subscription order, every subscriber whose owner still
/// lives; a subscriber whose owner was destroyed is skipped (and forgotten), never called.
/// Subscribers added during an `Invoke` are called from the next one on.
template <class... Args>
class Action {
public:
    /// Subscribes `fn` for as long as `owner` lives.
    void Add(const Object& owner, std::function<void(Args...)> fn) {
        _subs.push_back({owner.Token(), true, std::move(fn)});
    }
    /// Subscribes `fn` with no owner: called until the list itself goes away.
    void Add(std::function<void(Args...)> fn) { _subs.push_back({nullptr, false, std::move(fn)}); }

    void Invoke(Args... args) {
        const size_t count = _subs.size();
        bool anyDead = false;
        for (size_t i = 0; i < count && i < _subs.size(); ++i) {
            // Copy: the handler may add subscribers and reallocate the list.
            auto sub = _subs[i];
            if (sub.owned && !(sub.owner && sub.owner->alive)) {
                anyDead = true;
                continue;
            }
            sub.fn(args...);
        }
        if (anyDead)
            std::erase_if(_subs, [](const Sub& s) { return s.owned && !(s.owner && s.owner->alive); });
    }
    bool Empty() const { return _subs.empty(); }
    size_t Count() const { return _subs.size(); }
    void Clear() { _subs.clear(); }

private:
    struct Sub {
        std::shared_ptr<LifeToken> owner;
        bool owned;
        std::function<void(Args...)> fn;
    };
    std::vector<Sub> _subs;
};

}  // namespace bc
