#pragma once

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Prefab.h"
#include "platform/input/Input.h"

#include <functional>
#include <string>

namespace bc::test {

/// A running engine for tests: a fixed frame duration, a seeded generator, and helpers to build
/// a scene and step it. Resets input and every registered process-wide flag on construction and
/// destruction.
class TestWorld {
public:
    /// Registers a reset of process-wide state that outlives a world (the game's pause flag, say);
    /// every world runs the resets when it starts and when it ends.
    static void AddReset(void (*reset)());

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

    /// Holds the main joystick in `direction` (a zero vector lets it go); the stick must exist.
    void HoldStick(Vector2 direction);
    void ReleaseStick() { HoldStick({}); }
    /// Presses `key` for one frame and releases it for the next.
    void PressKey(Key key);
    /// Taps the centre of `target`'s rect on a screen of `width` x `height`, the way a finger
    /// does; the tap is handled by the frames that follow.
    void Tap(const GameObject& target, float width = 1280.0f, float height = 720.0f);

private:
    Engine _engine;
    float _frameSeconds;
};

}  // namespace bc::test
