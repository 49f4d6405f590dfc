#pragma once

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Prefab.h"

#include <functional>
#include <string>

namespace bc::test {

/// A running engine for tests: a fixed frame duration, a seeded generator, and helpers to build
/// a scene and step it. Resets the process-wide pause flag and input on construction.
class TestWorld {
public:
    explicit TestWorld(uint32_t seed = 1, float frameSeconds = 1.0f / 60.0f);
    ~TestWorld();

    Engine& GetEngine() { return _engine; }
    Scene& GetScene() { return _engine.GetScene(); }
    float FrameSeconds() const { return _frameSeconds; }

    /// A live object (its components wake as they are added).
    GameObject& Create(const std::string& name, Vector3 position = {}, Transform* parent = nullptr);
    /// Runs `recipe` as one build batch, the way a scene or prefab is built: the objects it
    /// creates wake (Awake, OnEnable) when it returns.
    void Build(const std::function<void(Scene&)>& recipe);
    /// Registers `builder` as scene `index` and loads it at once.
    void LoadScene(int index, std::function<void(Scene&)> builder, const std::string& name = "test");

    void Step(int frames = 1);
    /// Steps whole frames until at least `seconds` of game time have passed.
    void StepSeconds(double seconds);
    /// Steps until `done` returns true or `maxSeconds` pass; returns whether it became true.
    bool StepUntil(const std::function<bool()>& done, double maxSeconds);
    double Now() const { return _engine.TimeSinceStart(); }

private:
    Engine _engine;
    float _frameSeconds;
};

}  // namespace bc::test
