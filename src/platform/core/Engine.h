#pragma once

#include "platform/core/RoutineService.h"
#include "platform/core/Scene.h"

#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <typeindex>
#include <vector>

namespace bc {

class TweenService;

/// Where a service runs within each phase of the frame (see `Engine::Frame`): lower keys first,
/// services with the same key in the order they were created. A service declares its key as
/// `static constexpr ServiceOrder kServiceOrder`; one that declares none runs after all of these.
/// The order does not depend on which service the game or a test happens to ask for first.
enum class ServiceOrder : int {
    Input = 100,         ///< input driver, UI input and navigator (no frame phase; scene hooks only)
    Physics = 200,       ///< steps the world and dispatches triggers (fixed step)
    AfterPhysics = 250,  ///< game checks of the world the step left (fixed step, after the trigger calls)
    Navigation = 300,    ///< agents move (post-update), after the step that moved their bodies
    Animation = 400,     ///< animators advance and raise their events
    Camera = 500,        ///< blends and shakes advance (post-update); the camera is placed (post-late-update)
    Audio = 600,         ///< voices run out when no device pulls them (post-update)
    Render = 700,        ///< screen effects and render settings (scene hooks only)
    Unordered = 1000,    ///< services that declare no key
};

/// A world-level system (physics, navigation, animation) that the frame drives at fixed phases.
/// Created on first use through `Engine::GetService<T>()` and kept across scene loads; it runs in
/// each phase at the place its `ServiceOrder` gives it.
class EngineService {
public:
    virtual ~EngineService() = default;
    /// One physics step of `dt` seconds; trigger events are dispatched inside, after the step.
    virtual void OnFixedStep(float /*dt*/) {}
    /// After `Update` and the frame's routines and tweens: agents move here.
    virtual void OnPostUpdate(float /*dt*/) {}
    /// Animators advance and raise their events here.
    virtual void OnAnimate(float /*dt*/) {}
    /// After every `LateUpdate` (where cameras follow their targets), before components'
    /// `OnPreRender`: the main camera is placed here.
    virtual void OnPostLateUpdate() {}
    /// The old scene's objects are gone; the new builder has not run yet.
    virtual void OnSceneUnloaded() {}
    /// The new scene's builder has run and its objects are awake.
    virtual void OnSceneLoaded() {}
};

/// The game loop: owns the scene, the clock, the random generator, routines, tweens and services.
/// One engine is current at a time; static accessors (`Time`, `Random`, `SceneManager`) use it.
class Engine {
public:
    struct Options {
        float fixedDeltaTime = 0.02f;
        float maxDeltaTime = 1.0f / 3.0f;
        uint32_t seed = 1;
    };

    Engine();
    explicit Engine(Options options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine of the running game; asserts when there is none.
    static Engine& Current();
    static bool HasCurrent();

    /// One frame of `deltaSeconds` (capped at `maxDeltaTime`), in the order:
    /// input -> fixed steps (FixedUpdate, physics + triggers, routines waiting for a step) ->
    /// Update -> routines -> tweens -> services' post-update -> animators -> LateUpdate ->
    /// services' post-late-update (camera placed) -> OnPreRender -> render hook ->
    /// end-of-frame destruction and scene load -> the input frame ends (key edges cleared).
    /// Within each services' phase the services run by `ServiceOrder`.
    void Frame(float deltaSeconds);

    Scene& GetScene() { return *_scene; }
    RoutineService& Routines() { return _routines; }
    TweenService& Tweens() { return *_tweens; }

    template <class T>
    T& GetService() {
        // Components ask for their service on every call (agents, sounds): a slot per type
        // answers without the map's search by type name.
        const size_t slot = ServiceSlot<T>();
        if (slot < _serviceSlots.size() && _serviceSlots[slot]) return static_cast<T&>(*_serviceSlots[slot]);
        auto it = _services.find(std::type_index(typeid(T)));
        T* service = nullptr;
        if (it == _services.end()) {
            auto owned = std::make_unique<T>();
            service = owned.get();
            AddToOrder(*owned, OrderOf<T>());
            _services.emplace(std::type_index(typeid(T)), std::move(owned));
        } else {
            service = static_cast<T*>(it->second.get());
        }
        if (_serviceSlots.size() <= slot) _serviceSlots.resize(slot + 1, nullptr);
        _serviceSlots[slot] = service;
        return *service;
    }
    template <class T>
    T* FindService() {
        const size_t slot = ServiceSlot<T>();
        if (slot < _serviceSlots.size() && _serviceSlots[slot]) return static_cast<T*>(_serviceSlots[slot]);
        auto it = _services.find(std::type_index(typeid(T)));
        return it == _services.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // Clock.
    float DeltaTime() const { return _inFixedStep ? _options.fixedDeltaTime : _deltaTime; }
    float UnscaledFrameDelta() const { return _deltaTime; }
    float FixedDeltaTime() const { return _options.fixedDeltaTime; }
    double TimeSinceStart() const { return _inFixedStep ? _fixedTime : _time; }
    double FixedTime() const { return _fixedTime; }
    uint64_t FrameCount() const { return _frameCount; }
    bool InFixedStep() const { return _inFixedStep; }

    std::mt19937& Rng() { return _rng; }
    void Seed(uint32_t seed) { _rng.seed(seed); }

    /// Called first in each frame (the input driver polls here).
    void SetInputHook(std::function<void()> hook) { _inputHook = std::move(hook); }
    /// Called after LateUpdate, before end-of-frame destruction.
    void SetRenderHook(std::function<void()> hook) { _renderHook = std::move(hook); }

    // Scene loading (see SceneManager).
    void RegisterScene(int index, std::string name, std::function<void(Scene&)> builder);
    /// Loads at the end of the current frame; the last request of a frame wins.
    void RequestLoad(int index);
    /// Loads at once (start-up, tests). Unknown indices throw std::out_of_range.
    void LoadNow(int index);
    int ActiveSceneIndex() const { return _activeScene; }
    const std::string& ActiveSceneName() const;
    bool HasScene(int index) const { return _builders.count(index) != 0; }
    int SceneIndexByName(const std::string& name) const;

    /// Sends `OnApplicationQuit` to every active component; the app calls it once when quitting.
    void Quit();
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);

private:
    /// A number of its own for each service type, process-wide, in the order types are first asked for.
    static size_t NextServiceSlot();
    template <class T>
    static size_t ServiceSlot() {
        static const size_t slot = NextServiceSlot();
        return slot;
    }
    template <class T>
    static constexpr int OrderOf() {
        if constexpr (requires { T::kServiceOrder; })
            return static_cast<int>(T::kServiceOrder);
        else
            return static_cast<int>(ServiceOrder::Unordered);
    }
    struct OrderedService {
        int order;
        EngineService* service;
    };
    void AddToOrder(EngineService& service, int order);
    void JoinWaitingServices();

    /// A service created during another's phase waits and joins from the next phase on.
    template <class F>
    void ForEachService(F&& f) {
        ++_walking;
        for (const OrderedService& s : _serviceOrder) f(*s.service);
        if (--_walking == 0 && !_joining.empty()) JoinWaitingServices();
    }

    struct SceneEntry {
        std::string name;
        std::function<void(Scene&)> builder;
    };

    Options _options;
    std::unique_ptr<Scene> _scene;
    RoutineService _routines;
    std::unique_ptr<TweenService> _tweens;
    std::map<std::type_index, std::unique_ptr<EngineService>> _services;
    std::vector<EngineService*> _serviceSlots;  ///< by `ServiceSlot<T>()`; null where not created yet
    std::vector<OrderedService> _serviceOrder;  ///< sorted by order, then by creation
    std::vector<OrderedService> _joining;       ///< created during a walk of `_serviceOrder`
    int _walking = 0;
    std::map<int, SceneEntry> _builders;
    std::mt19937 _rng;
    std::function<void()> _inputHook;
    std::function<void()> _renderHook;
    int _activeScene = -1;
    int _pendingLoad = -1;
    float _deltaTime = 0.0f;
    double _time = 0.0;
    double _fixedTime = 0.0;
    double _accumulator = 0.0;
    uint64_t _frameCount = 0;
    bool _inFixedStep = false;
    Engine* _previous = nullptr;
};

}  // namespace bc
