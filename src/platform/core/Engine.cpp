/*
 * Runs the game loop and switches scenes. Frame advances the clock, runs as many fixed steps as
 * the accumulated time holds, then takes components, routines, tweens and services through their
 * phases. RequestLoad only records an index; Frame passes it to LoadNow after rendering and
 * destruction. Services stay across loads and are walked in a sorted list that must not change
 * during a walk, so those created meanwhile wait in a second list.
 */
#include "platform/core/Engine.h"

#include "platform/core/Debug.h"
#include "platform/input/Input.h"
#include "platform/tween/Tween.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <stdexcept>
#include <utility>

namespace bc {

namespace {
Engine* g_current = nullptr;
}

Engine::Engine() : Engine(Options{}) {}

Engine::Engine(Options options)
    : _options(options), _tweens(std::make_unique<TweenService>()), _rng(options.seed), _previous(g_current) {
    g_current = this;
    _scene = std::make_unique<Scene>(*this);
}

Engine::~Engine() {
    // The scene goes while the services still exist, and the slots are cleared before the services
    // they point to.
    _scene.reset();
    _serviceSlots.clear();
    _services.clear();
    if (g_current == this) g_current = _previous;
}

Engine& Engine::Current() {
    assert(g_current && "no engine is running");
    return *g_current;
}

bool Engine::HasCurrent() { return g_current != nullptr; }

size_t Engine::NextServiceSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

void Engine::Frame(float deltaSeconds) {
    _deltaTime = std::clamp(deltaSeconds, 0.0f, _options.maxDeltaTime);
    _time += _deltaTime;
    ++_frameCount;
    _routines.BeginFrame(_frameCount);

    if (_inputHook) _inputHook();
    _scene->RunPendingStarts();

    // Time left over carries into the next frame: with 0.02 s steps, a 0.05 s frame runs two and
    // keeps 0.01 s.
    _accumulator += _deltaTime;
    const double step = _options.fixedDeltaTime;
    // A small tolerance keeps 0.02 s steps from slipping a frame through rounding.
    while (_accumulator + 1e-7 >= step) {
        _accumulator -= step;
        _inFixedStep = true;
        _scene->RunFixedUpdate();
        ForEachService([this](EngineService& s) { s.OnFixedStep(_options.fixedDeltaTime); });
        // Advanced only now, so FixedUpdate and the services see the time at the step's start, and
        // the routines the time at its end.
        _fixedTime += step;
        _routines.TickFixedStep(_fixedTime);
        _inFixedStep = false;
        _scene->RunPendingStarts();
    }

    _scene->RunUpdate();
    _routines.TickFrame(_time);
    _tweens->Tick(_deltaTime);
    ForEachService([this](EngineService& s) { s.OnPostUpdate(_deltaTime); });
    ForEachService([this](EngineService& s) { s.OnAnimate(_deltaTime); });
    _scene->RunLateUpdate();
    ForEachService([](EngineService& s) { s.OnPostLateUpdate(); });
    _scene->RunPreRender();
    if (_renderHook) _renderHook();

    _scene->FlushDestroyed(_time);
    if (_pendingLoad >= 0) {
        // Cleared before loading, so a load requested while the new scene is built is kept for the
        // end of the next frame.
        const int index = std::exchange(_pendingLoad, -1);
        LoadNow(index);
    }
    Input::EndFrame();
}

void Engine::AddToOrder(EngineService& service, int order) {
    // Inserting now could reallocate the vector that ForEachService is iterating.
    if (_walking > 0) {
        _joining.push_back({order, &service});
        return;
    }
    // Finds the place after equal keys: with 200, 400 and 500 listed, a new 400 goes just before
    // 500.
    auto at = std::upper_bound(_serviceOrder.begin(), _serviceOrder.end(), order,
                               [](int o, const OrderedService& s) { return o < s.order; });
    _serviceOrder.insert(at, {order, &service});
}

void Engine::JoinWaitingServices() {
    std::vector<OrderedService> joining = std::exchange(_joining, {});
    for (const OrderedService& s : joining) AddToOrder(*s.service, s.order);
}

void Engine::RegisterScene(int index, std::string name, std::function<void(Scene&)> builder) {
    _builders[index] = {std::move(name), std::move(builder)};
}

void Engine::RequestLoad(int index) {
    if (!HasScene(index)) throw std::out_of_range("LoadScene: no scene with index " + std::to_string(index));
    _pendingLoad = index;
}

void Engine::LoadNow(int index) {
    auto it = _builders.find(index);
    // Checked before anything is torn down, so an unknown index leaves the current scene intact.
    if (it == _builders.end()) throw std::out_of_range("LoadScene: no scene with index " + std::to_string(index));
    _scene->DestroyAllForLoad();
    _tweens->KillDead();
    ForEachService([](EngineService& s) { s.OnSceneUnloaded(); });
    // Services being told of the unload still see the old index; the builder already sees the new
    // one.
    _activeScene = index;
    _scene->BeginBuild();
    it->second.builder(*_scene);
    _scene->EndBuild();
    ForEachService([](EngineService& s) { s.OnSceneLoaded(); });
}

const std::string& Engine::ActiveSceneName() const {
    static const std::string none;
    auto it = _builders.find(_activeScene);
    return it == _builders.end() ? none : it->second.name;
}

int Engine::SceneIndexByName(const std::string& name) const {
    // The map is sorted by index, so among scenes sharing a name the lowest index wins.
    for (const auto& [index, entry] : _builders)
        if (entry.name == name) return index;
    return -1;
}

void Engine::Quit() {
    _scene->ForEachActiveComponent([](Component& c) { c.OnApplicationQuit(); });
}

void Engine::SendApplicationPause(bool paused) {
    _scene->ForEachActiveComponent([paused](Component& c) { c.OnApplicationPause(paused); });
}

void Engine::SendApplicationFocus(bool focused) {
    _scene->ForEachActiveComponent([focused](Component& c) { c.OnApplicationFocus(focused); });
}

}  // namespace bc
