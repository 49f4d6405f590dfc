/*
 * Checks how held keys, a gamepad tilt and a screen drag become one joystick direction. Sources
 * are set through Input, InputDriver and the stick itself; a world step then runs the driver, and
 * the result is read from the stick. Joystick::Main is tested separately, without the driver.
 */
#include "platform/input/Input.h"
#include "platform/input/InputDriver.h"
#include "platform/ui/Joystick.h"
#include "support/platform/TestWorld.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace bc {
namespace {

// One over the square root of two: W and D add up to (1, 1), which is cut back to length 1.
constexpr float kDiag = 0.70710678f;

// The hook belongs to this world's engine, so the driver runs inside its steps. The world owns the
// stick, and the pointer is good as long as the rig lives.
struct Rig {
    test::TestWorld world;
    Joystick* stick = nullptr;
    Rig() {
        InputDriver::InstallHook(world.GetEngine());
        stick = &world.Create("Stick").AddComponent<Joystick>();
    }
    void Hold(std::initializer_list<Key> keys) {
        // The list is the complete set of held keys: earlier ones are dropped first, so an empty
        // list releases everything.
        Input::Reset();
        for (Key k : keys) Input::SetKey(k, true);
        world.Step();
    }
};

TEST(InputDriver, KeysMapToTheJoystick) {
    struct Case {
        std::vector<Key> keys;
        Vector2 expected;
    };
    const Case cases[] = {
        {{Key::W}, {0, 1}},
        {{Key::Up}, {0, 1}},
        {{Key::S}, {0, -1}},
        {{Key::Down}, {0, -1}},
        {{Key::A}, {-1, 0}},
        {{Key::Left}, {-1, 0}},
        {{Key::D}, {1, 0}},
        {{Key::Right}, {1, 0}},
        {{Key::W, Key::D}, {kDiag, kDiag}},
        {{Key::Down, Key::Left}, {-kDiag, -kDiag}},
        {{Key::W, Key::Right}, {kDiag, kDiag}},
        {{Key::W, Key::S}, {0, 0}},
        {{Key::A, Key::D, Key::Up}, {0, 1}},
        // The same direction twice (W and Up) is not a longer push.
        {{Key::W, Key::Up}, {0, 1}},
        {{Key::Space}, {0, 0}},
    };
    // One rig serves the whole table, so a direction left over from the previous case would show.
    Rig rig;
    for (const Case& c : cases) {
        Input::Reset();
        for (Key k : c.keys) Input::SetKey(k, true);
        rig.world.Step();
        SCOPED_TRACE(testing::Message() << "keys held: " << c.keys.size() << ", expected (" << c.expected.x << ", "
                                        << c.expected.y << ")");
        EXPECT_NEAR(rig.stick->Horizontal(), c.expected.x, 1e-5f);
        EXPECT_NEAR(rig.stick->Vertical(), c.expected.y, 1e-5f);
    }
}

TEST(InputDriver, ReleaseZeroesOnceThenLeavesTheStickAlone) {
    Rig rig;
    rig.Hold({Key::D});
    EXPECT_EQ(rig.stick->Direction(), Vector2(1, 0));
    rig.Hold({});
    EXPECT_EQ(rig.stick->Direction(), Vector2(0, 0));
    // Code steering the stick itself (autopilot, tests) is not overwritten by idle keys.
    rig.stick->SetInput({0, -0.5f});
    rig.world.Step(3);
    EXPECT_EQ(rig.stick->Direction(), Vector2(0, -0.5f));
}

TEST(InputDriver, LongestDeflectionWins) {
    Rig rig;
    // The pad's tilt stays set until it is replaced, across Hold calls too; the test ends by
    // zeroing it.
    InputDriver& driver = InputDriver::Get();
    driver.SetGamepadStick({0.3f, 0});
    rig.Hold({});
    EXPECT_EQ(rig.stick->Direction(), Vector2(0.3f, 0));
    // A key is a full push and beats the half-tilted pad.
    rig.Hold({Key::W});
    EXPECT_EQ(rig.stick->Direction(), Vector2(0, 1));
    // A full pad ties with the key: keys win ties.
    driver.SetGamepadStick({-1, 0});
    rig.world.Step();
    EXPECT_EQ(rig.stick->Direction(), Vector2(0, 1));
    // A drag shorter than the pad loses to it; with pad and keys idle it steers.
    rig.Hold({});
    rig.stick->BeginDrag({0, 0}, 100);
    // 50 of a 100 radius is a push of 0.5, less than the pad's 1.
    rig.stick->DragTo({50, 0});
    rig.world.Step();
    EXPECT_EQ(rig.stick->Direction(), Vector2(-1, 0));
    driver.SetGamepadStick({});
    rig.world.Step();
    EXPECT_EQ(rig.stick->Direction(), Vector2(0.5f, 0));
}

TEST(InputDriver, MainIsTheFirstActiveEnabledJoystick) {
    test::TestWorld world;
    EXPECT_EQ(Joystick::Main(), nullptr);
    Joystick& first = world.Create("A").AddComponent<Joystick>();
    Joystick& second = world.Create("B").AddComponent<Joystick>();
    EXPECT_EQ(Joystick::Main(), &first);
    first.SetEnabled(false);
    EXPECT_EQ(Joystick::Main(), &second);
    first.SetEnabled(true);
    // Enabled again first, so that the inactive object alone is the reason for passing it over.
    first.GetGameObject().SetActive(false);
    EXPECT_EQ(Joystick::Main(), &second);
}

}  // namespace
}  // namespace bc
