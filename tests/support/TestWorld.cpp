/*
 * Runs an engine for tests in frames of one fixed length, so results follow the number of frames
 * and not the wall clock. The timed helpers are built on Step and measure with the engine's own
 * time.
 */
#include "support/TestWorld.h"

#include "hero/PauseManager.h"
#include "platform/input/Input.h"

namespace bc::test {

namespace {
Engine::Options OptionsFor(uint32_t seed) {
    Engine::Options o;
    o.seed = seed;
    return o;
}
}  // namespace

TestWorld::TestWorld(uint32_t seed, float frameSeconds) : _engine(OptionsFor(seed)), _frameSeconds(frameSeconds) {
    PauseManager::IsPaused = false;
    Input::Reset();
}

// Clears the shared state again, so a test that ends paused does not affect what runs next.
TestWorld::~TestWorld() {
    PauseManager::IsPaused = false;
    Input::Reset();
}

GameObject& TestWorld::Create(const std::string& name, Vector3 position, Transform* parent) {
    GameObject& go = GetScene().CreateObject(name, parent);
    go.GetTransform().SetPosition(position);
    return go;
}

void TestWorld::Build(const std::function<void(Scene&)>& recipe) {
    GetScene().BeginBuild();
    recipe(GetScene());
    GetScene().EndBuild();
}

void TestWorld::LoadScene(int index, std::function<void(Scene&)> builder, const std::string& name) {
    _engine.RegisterScene(index, name, std::move(builder));
    _engine.LoadNow(index);
}

void TestWorld::Step(int frames) {
    for (int i = 0; i < frames; ++i) _engine.Frame(_frameSeconds);
}

void TestWorld::StepSeconds(double seconds) {
    // The small tolerance avoids an extra frame when rounding leaves the clock just short of the
    // end.
    const double end = Now() + seconds - 1e-9;
    while (Now() < end) Step();
}

bool TestWorld::StepUntil(const std::function<bool()>& done, double maxSeconds) {
    const double end = Now() + maxSeconds;
    // The condition is tested before the time limit, so success on the last frame still counts.
    while (!done()) {
        if (Now() >= end) return false;
        Step();
    }
    return true;
}

}  // namespace bc::test
