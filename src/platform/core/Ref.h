#pragma once

#include "platform/core/Object.h"

#include <cassert>
#include <memory>
#include <type_traits>

namespace bc {

/// Weak reference to a scene object, transform or component: reads as null once its target is
/// destroyed. Default-constructed refs are null. `->` on a null ref asserts; use `Get()` to test.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    Ref(T& target) { Reset(&target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : _ptr(other.Get()), _token(_ptr ? other.TokenOf() : nullptr) {}

    /// The target, or null when unset or destroyed.
    T* Get() const { return _token && _token->alive ? _ptr : nullptr; }
    T* operator->() const {
        T* p = Get();
        assert(p && "Ref: target is null or destroyed");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return Get() != nullptr; }

    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    void Reset(T* target = nullptr) {
        _ptr = target;
        _token = target ? ObjectOf(target)->Token() : nullptr;
    }

    const std::shared_ptr<LifeToken>& TokenOf() const { return _token; }

private:
    // Interfaces (IDamageable and the like) are not Objects themselves; reach the Object through
    // a dynamic cast so that Ref<IDamageable> works for any component implementing it.
    static const Object* ObjectOf(T* target) {
        if constexpr (std::is_base_of_v<Object, T>) {
            return target;
        } else {
            const Object* obj = dynamic_cast<const Object*>(target);
            assert(obj && "Ref<T>: target is not a scene object or component");
            return obj;
        }
    }

    T* _ptr = nullptr;
    std::shared_ptr<LifeToken> _token;
};

/// True when `p` is set and alive; for raw Object pointers held where lifetime is not obvious.
inline bool IsAlive(const Object* p) { return p && p->IsAlive(); }

}  // namespace bc
