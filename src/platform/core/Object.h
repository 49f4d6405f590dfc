#pragma once

#include <memory>
#include <string>

namespace bc {

/// Shared liveness flag of one scene object or component. Refs keep the token, never the object.
struct LifeToken {
    bool alive = true;
};

/// Base of everything a `Ref<T>` can point at: game objects, their transforms and components.
class Object {
public:
    Object() : _token(std::make_shared<LifeToken>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    /// False once the object has been destroyed (at the end of the frame it was destroyed in).
    bool IsAlive() const { return _token->alive; }
    const std::shared_ptr<LifeToken>& Token() const { return _token; }

protected:
    /// A transform shares its object's token so that both die together.
    void ShareToken(std::shared_ptr<LifeToken> token) { _token = std::move(token); }
    void MarkDestroyed() { _token->alive = false; }

private:
    friend class Scene;
    std::shared_ptr<LifeToken> _token;
};

}  // namespace bc
