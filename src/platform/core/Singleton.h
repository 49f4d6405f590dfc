#pragma once

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"

#include <string>

namespace bc {

/// Scene-wide single instance reached through `T::Instance()`.
/// - A newly created T stores itself as the instance (the latest wins; no duplicate is destroyed).
/// - A read with nothing stored, or with a destroyed one stored, searches the scene and stores
///   what it finds; if there is none, it creates an empty object carrying a new T.
template <class T>
class Singleton : public Component {
public:
    static T& Instance() {
        if (T* current = s_instance.Get()) return *current;
        Scene& scene = Engine::Current().GetScene();
        if (T* found = scene.FindObjectOfType<T>(true)) {
            s_instance = found;
            return *found;
        }
        GameObject& go = scene.CreateObject(std::string("[") + typeid(T).name() + "]");
        T& created = go.AddComponent<T>();  // stores itself on attach
        s_instance = &created;
        return created;
    }
    /// The stored instance if it is alive, without searching or creating.
    static T* InstanceIfAny() { return s_instance.Get(); }

protected:
    void OnAttached() override { s_instance = static_cast<T*>(this); }

private:
    static inline Ref<T> s_instance;
};

}  // namespace bc
