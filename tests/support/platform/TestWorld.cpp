/*
 * Wraps one engine for a test: the constructor hands it a seed and fixes the frame duration, and
 * the waiting helpers advance it only through Step, so they move time in whole frames. The stick,
 * key and tap helpers just set input state, which the frames stepped afterwards read. Since such
 * state can outlive a world, construction and destruction run the same resets, kept in one list
 * for the whole process.
 */
#include "support/platform/TestWorld.h"

#include "platform/input/Input.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiInput.h"

#include <gtest/gtest.h>

#include <vector>

namespace bc::test {

namespace {
Engine::Options OptionsFor(uint32_t seed) {
    Engine::Options o;
    o.seed = seed;
    return o;
}

// A function-local static is built on first use, so AddReset works even from a static initialiser
// in another source file. A reset added twice runs twice.
std::vector<void (*)()>& Resets() {
    static std::vector<void (*)()> resets;
    return resets;
}

void ResetProcessState() {
    Input::Reset();
    for (void (*reset)() : Resets()) reset();
}
}  // namespace

void TestWorld::AddReset(void (*reset)()) { Resets().push_back(reset); }

TestWorld::TestWorld(uint32_t seed, float frameSeconds) : _engine(OptionsFor(seed)), _frameSeconds(frameSeconds) {
    ResetProcessState();
}

TestWorld::~TestWorld() {
    ResetProcessState();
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
    // The small margin keeps a clock that lands a rounding error short of the end from costing an
    // extra frame. Zero seconds step nothing.
    const double end = Now() + seconds - 1e-9;
    while (Now() < end) Step();
}

bool TestWorld::StepUntil(const std::function<bool()>& done, double maxSeconds) {
    const double end = Now() + maxSeconds;
    // The condition is tested before the time limit, so one that already holds steps no frame, and
    // one that comes true on the last allowed frame still counts.
    while (!done()) {
        if (Now() >= end) return false;
        Step();
    }
    return true;
}

void TestWorld::HoldStick(Vector2 direction) {
    Joystick* stick = Joystick::Main();
    if (!stick) {
        ADD_FAILURE() << "HoldStick: no joystick in the scene";
        return;
    }
    stick->SetInput(direction);
}

void TestWorld::PressKey(Key key) {
    Input::SetKey(key, true);
    Step();
    Input::SetKey(key, false);
    Step();
}

void TestWorld::Tap(const GameObject& target, float width, float height) {
    const RectTransform* rect = target.GetComponent<RectTransform>();
    if (!rect) {
        ADD_FAILURE() << "Tap: " << target.Name() << " has no RectTransform";
        return;
    }
    UiInput& pointer = UiInput::Get();
    pointer.SetScreenSize(width, height);
    const Vector2 at = rect->ScreenRect(width, height).Center();
    pointer.PointerDown(at.x, at.y);
    pointer.PointerUp(at.x, at.y);
}

}  // namespace bc::test
