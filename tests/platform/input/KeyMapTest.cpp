#include "platform/input/KeyMap.h"

#include <gtest/gtest.h>

namespace bc {
namespace {

class KeyMapTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        KeyMap::CancelCapture();
        KeyMap::ResetDefaults();
        Input::Reset();
    }
};

TEST_F(KeyMapTest, APhysicalKeyDrivesWhatIsBoundToIt) {
    KeyMap::Bind(Key::W, "I");
    KeyMap::Press("W", true);
    EXPECT_FALSE(Input::GetKey(Key::W)) << "the old key still walks";
    KeyMap::Press("I", true);
    EXPECT_TRUE(Input::GetKey(Key::W));
    KeyMap::Press("I", false);
    EXPECT_FALSE(Input::GetKey(Key::W));
}

// Binding a key another already has swaps them: no physical key drives two keys, none goes unbound.
TEST_F(KeyMapTest, BindingATakenKeySwapsAndEscapeStays) {
    KeyMap::Bind(Key::W, "S");
    EXPECT_EQ(KeyMap::Binding(Key::W), "S");
    EXPECT_EQ(KeyMap::Binding(Key::S), "W");
    KeyMap::Press("S", true);
    EXPECT_TRUE(Input::GetKey(Key::W));
    EXPECT_FALSE(Input::GetKey(Key::S));

    KeyMap::Bind(Key::Space, "Escape");
    KeyMap::Bind(Key::Escape, "J");
    KeyMap::Bind(Key::Tab, "");
    EXPECT_EQ(KeyMap::Binding(Key::Space), "Space");
    EXPECT_EQ(KeyMap::Binding(Key::Escape), "Escape");
    EXPECT_EQ(KeyMap::Binding(Key::Tab), "Tab");
}

// A key held while it is bound away is released, not left down for ever.
TEST_F(KeyMapTest, RebindingReleasesAHeldKey) {
    KeyMap::Press("W", true);
    KeyMap::Bind(Key::W, "I");
    EXPECT_FALSE(Input::GetKey(Key::W));
}

TEST_F(KeyMapTest, CaptureBindsTheNextPressAndEscapeCancels) {
    int done = 0;
    KeyMap::BeginCapture(Key::Space, [&] { ++done; });
    KeyMap::Press("Escape", true);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(Input::GetKey(Key::Escape)) << "the cancelling Escape also backed out of the menu";
    EXPECT_EQ(KeyMap::Binding(Key::Space), "Space");

    KeyMap::BeginCapture(Key::Space, [&] { ++done; });
    KeyMap::Press("Return", false);  // the release of the press that began the capture
    EXPECT_TRUE(KeyMap::Capturing());
    KeyMap::Press("J", true);
    EXPECT_EQ(done, 2);
    EXPECT_FALSE(KeyMap::Capturing());
    EXPECT_FALSE(Input::GetKey(Key::Space)) << "the captured press also raised";
    EXPECT_EQ(KeyMap::Binding(Key::Space), "J");
    KeyMap::Press("J", true);
    EXPECT_TRUE(Input::GetKey(Key::Space));
}

}  // namespace
}  // namespace bc
