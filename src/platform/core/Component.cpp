#include "platform/core/Component.h"

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"

namespace bc {

Component::~Component() = default;

const std::string& Component::Name() const { return _gameObject->Name(); }
const std::string& Component::Tag() const { return _gameObject->Tag(); }
bool Component::CompareTag(const std::string& tag) const { return _gameObject->CompareTag(tag); }

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (!_gameObject->_live || !_gameObject->ActiveInHierarchy()) return;
    Scene& scene = _gameObject->GetScene();
    if (enabled)
        scene.EnableComponent(*this);
    else
        scene.DisableComponent(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // Routines run only on active objects: deactivation stops them, and one started on an
    // inactive object (also from an OnDisable while its object goes inactive) never runs.
    if (!_gameObject->ActiveInHierarchy()) {
        Debug::LogWarning("StartRoutine: " + Name() + " is inactive; the routine does not run");
        return {};
    }
    Engine& engine = _gameObject->GetScene().GetEngine();
    return engine.Routines().Start(*this, std::move(routine), engine.TimeSinceStart());
}

void Component::StopRoutine(RoutineHandle handle) {
    _gameObject->GetScene().GetEngine().Routines().Stop(handle);
}

void Component::SleepHooks(uint8_t hooks) {
    if (!_gameObject) {
        _sleepingHooks |= hooks;  // not attached yet: the scene reads it when it lists this one
        return;
    }
    if ((_sleepingHooks & hooks & _frameHooks) == (hooks & _frameHooks) || !IsAlive()) return;
    _gameObject->GetScene().SetHooksAsleep(*this, hooks, true);
}

void Component::WakeHooks(uint8_t hooks) {
    if (!_gameObject) {
        _sleepingHooks &= uint8_t(~hooks);
        return;
    }
    if (!(_sleepingHooks & hooks) || !IsAlive()) return;
    _gameObject->GetScene().SetHooksAsleep(*this, hooks, false);
}

void Component::StopAllRoutines() { _gameObject->GetScene().GetEngine().Routines().StopAllOwnedBy(*this); }

}  // namespace bc
