#include "ui/SettingsMenu.h"

#include "content/Scenes.h"
#include "content/SettingsHud.h"
#include "platform/app/FramePacing.h"
#include "platform/app/UrlOpener.h"
#include "platform/audio/AudioListener.h"
#include "platform/feedback/FeedbackPlayer.h"
#include "platform/feedback/Haptics.h"
#include "platform/input/Input.h"
#include "platform/input/InputDriver.h"
#include "platform/input/KeyMap.h"
#include "hero/Player.h"
#include "platform/storage/PersistentData.h"
#include "platform/storage/SaveStore.h"
#include "platform/storage/TempFolder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiNavigator.h"
#include "ui/DamageNumbers.h"
#include "support/platform/TestWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace bc {
namespace {

// What a fresh process starts with: the platform's switches at their defaults.
void FreshProcess() {
    AudioListener::SetVolume(1.0f);
    AudioListener::SetMusicVolume(1.0f);
    Haptics::SetEnabled(true);
    FeedbackPlayer::SetShakeEnabled(true);
    FeedbackPlayer::SetFlashesEnabled(true);
    Canvas::SetTextScale(1.0f);
    FramePacing::SetFrameCap(60);
    FramePacing::SetPauseOnFocusLoss(true);
    KeyMap::ResetDefaults();
    DamageNumbers::SetEnabled(true);
}

class SettingsMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreshProcess();
        UseDataFolder(folder.Path());
        content::RegisterScenes(world.GetEngine());
        InputDriver::InstallHook(world.GetEngine());
        Load();
    }
    void TearDown() override {
        UseDataFolder("");
        FreshProcess();
    }
    static void UseDataFolder(const std::string& path) {
        SetPersistentDataPath(path);
        SaveStore::SetStorageLocation(path);
    }
    void Load() {
        world.GetEngine().LoadNow(content::GameScene);
        world.Step();
    }
    SettingsMenu& Menu() { return *world.GetScene().FindObjectOfType<SettingsMenu>(); }
    GameObject& Find(const char* name) { return *world.GetScene().Find(name); }
    std::string Label(const char* row) { return Find(row).GetTransform().Find("Label")->GetGameObject().GetComponent<Text>()->Value(); }
    std::string SoundSprite() { return Find("SoundSwitch").GetTransform().Find("Icon")->GetGameObject().GetComponent<Image>()->Sprite(); }

    test::TempFolder folder;
    test::TestWorld world;
};

// The switches take effect at once and are what the menu shows after a reload and after a restart
// (a fresh process with the platform's defaults), not "on" with every load.
TEST_F(SettingsMenuTest, SwitchesHoldAndShowTheRealStateAfterAReloadAndARestart) {
    Menu().SwitchSound();
    Menu().SwitchVibro();
    Menu().SwitchScreenShake();
    Menu().SwitchFlashes();
    Menu().StepTextScale(1);
    Menu().StepFrameCap(1);
    Menu().SwitchPauseInBackground();
    Menu().SwitchDamageNumbers();
    EXPECT_EQ(AudioListener::Volume(), 0.0f);
    EXPECT_FALSE(DamageNumbers::Enabled());
    EXPECT_FALSE(Haptics::Enabled());
    EXPECT_FALSE(FeedbackPlayer::ShakeEnabled());
    EXPECT_EQ(FramePacing::FrameCap(), 0);
    EXPECT_FALSE(FramePacing::PauseOnFocusLoss());
    EXPECT_TRUE(std::filesystem::exists(folder.Path() + "/prefs.json"));

    for (const char* way : {"reload", "restart"}) {
        SCOPED_TRACE(way);
        if (std::string(way) == "restart") FreshProcess();
        Load();
        EXPECT_FALSE(Menu().VolumeEnable());
        EXPECT_FALSE(Menu().VibroEnable());
        EXPECT_EQ(AudioListener::Volume(), 0.0f);
        EXPECT_FALSE(Haptics::Enabled());
        EXPECT_FALSE(FeedbackPlayer::ShakeEnabled());
        EXPECT_FALSE(FeedbackPlayer::FlashesEnabled());
        EXPECT_EQ(Label("FlashSwitch"), "Flashes: off");
        EXPECT_FLOAT_EQ(Canvas::TextScale(), SettingsMenu::TextScales[1]);
        EXPECT_EQ(Label("TextScaleSwitch"), "Text size: 125%");
        EXPECT_EQ(FramePacing::FrameCap(), 0);
        EXPECT_FALSE(FramePacing::PauseOnFocusLoss());
        EXPECT_EQ(SoundSprite(), "icon-sound-off");
        EXPECT_EQ(Label("SoundSwitch"), "Sound: off");
        EXPECT_EQ(Label("VibrationSwitch"), "Vibration: off");
        EXPECT_EQ(Label("FrameCapSwitch"), "Frame cap: none");
        EXPECT_FALSE(DamageNumbers::Enabled());
        EXPECT_EQ(Label("DamageNumbersSwitch"), "Damage numbers: off");
    }
}

// Without a data folder nothing is written, yet a reload still shows what the game does.
TEST_F(SettingsMenuTest, WithoutADataFolderAReloadShowsTheSwitchesAsTheyAre) {
    UseDataFolder("");
    Load();
    Menu().SwitchSound();
    Load();
    EXPECT_FALSE(Menu().VolumeEnable());
    EXPECT_EQ(SoundSprite(), "icon-sound-off");
    EXPECT_EQ(AudioListener::Volume(), 0.0f);
}

TEST_F(SettingsMenuTest, VolumeStepsKeepSoundAndSliderInStep) {
    for (int i = 0; i < 4; ++i) Menu().SetVolume(Menu().Volume() - SettingsMenu::VolumeStep);
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.6f);
    // Sound off keeps the volume for when it comes back.
    Menu().SwitchSound();
    EXPECT_EQ(AudioListener::Volume(), 0.0f);
    Menu().SwitchSound();
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.6f);
    // All the way down is sound off; a step up turns it on again.
    for (int i = 0; i < 10; ++i) Menu().SetVolume(Menu().Volume() - SettingsMenu::VolumeStep);
    EXPECT_FALSE(Menu().VolumeEnable());
    EXPECT_EQ(Label("SoundSwitch"), "Sound: off");
    Menu().SetVolume(Menu().Volume() + SettingsMenu::VolumeStep);
    EXPECT_TRUE(Menu().VolumeEnable());
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.1f);
}

// The music has its own volume: it leaves the sound switch alone, its bar follows it, and the
// next start reads it back from the preferences.
TEST_F(SettingsMenuTest, MusicVolumeIsItsOwnAndComesBackAfterAReload) {
    Menu().SwitchSettingsMenu();
    for (int i = 0; i < 7; ++i) Find("MusicDown").GetComponent<Button>()->Click();
    EXPECT_FLOAT_EQ(AudioListener::MusicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 1.0f);
    EXPECT_TRUE(Menu().VolumeEnable());
    EXPECT_FLOAT_EQ(Find("MusicBar").GetComponent<ProgressBar>()->Value(), 0.3f);
    for (int i = 0; i < 5; ++i) Menu().SetMusicVolume(Menu().MusicVolume() - SettingsMenu::VolumeStep);
    EXPECT_EQ(AudioListener::MusicVolume(), 0.0f);
    Menu().SetMusicVolume(0.4f);
    AudioListener::SetMusicVolume(1.0f);  // a new process
    Load();
    EXPECT_FLOAT_EQ(Menu().MusicVolume(), 0.4f);
    EXPECT_FLOAT_EQ(AudioListener::MusicVolume(), 0.4f);
}

// Two presses, the second while the buttons still slide, and then time: they end where the last
// press sent them, never between; the panel follows the last press at once.
TEST_F(SettingsMenuTest, PressesWhileSlidingEndAtRestOrOpen) {
    Transform& restart = Find("MenuRestartButton").GetTransform();
    Transform& privacy = Find("MenuPrivacyButton").GetTransform();
    const Vector3 rest = Find("ButtonsRest").GetTransform().Position();
    const Vector3 restartOpen = Find("RestartPoint").GetTransform().Position();
    const Vector3 privacyOpen = Find("PrivacyPoint").GetTransform().Position();
    GameObject& panel = Find("SettingsPanel");
    const struct {
        const char* name;
        int presses;
        float gapSeconds;
        bool open;
    } cases[] = {
        {"one press", 1, 0.0f, true},
        {"two mid-slide", 2, 0.2f, false},
        {"two in one frame", 2, 0.0f, false},
        {"three mid-slide", 3, 0.1f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (Menu().IsOpen()) Menu().SwitchSettingsMenu();
        world.StepSeconds(1.0);
        for (int i = 0; i < c.presses; ++i) {
            Menu().SwitchSettingsMenu();
            world.StepSeconds(c.gapSeconds);
        }
        EXPECT_EQ(panel.ActiveSelf(), c.open);
        world.StepSeconds(1.0);
        EXPECT_EQ(Menu().IsOpen(), c.open);
        EXPECT_EQ(restart.Position(), c.open ? restartOpen : rest);
        EXPECT_EQ(privacy.Position(), c.open ? privacyOpen : rest);
        EXPECT_EQ(restart.GetGameObject().GetComponent<Button>()->Interactable(), c.open);
    }
}

// Tab opens, the arrows move and adjust, Return presses, Escape closes; the hero stands meanwhile.
TEST_F(SettingsMenuTest, KeysReachTheMenu) {
    UiNavigator& nav = UiNavigator::Get();
    world.PressKey(Key::Tab);
    ASSERT_TRUE(Menu().IsOpen());
    EXPECT_EQ(nav.Focused(), Find("SoundSwitch").GetComponent<Button>());
    world.PressKey(Key::Return);
    EXPECT_FALSE(Menu().VolumeEnable());
    world.PressKey(Key::Return);
    EXPECT_TRUE(Menu().VolumeEnable());

    Input::SetKey(Key::Down, true);
    world.Step(5);
    EXPECT_EQ(Joystick::Main()->Direction(), Vector2{}) << "the arrows walk the hero while the menu is open";
    Input::SetKey(Key::Down, false);
    world.Step();
    EXPECT_EQ(nav.Focused(), Find("VolumeSlider").GetComponent<Button>());
    world.PressKey(Key::Left);
    EXPECT_FLOAT_EQ(Menu().Volume(), 0.9f);
    // Up from the top wraps to the last entry, the privacy button.
    world.PressKey(Key::Up);
    world.PressKey(Key::Up);
    EXPECT_EQ(nav.Focused(), Find("MenuPrivacyButton").GetComponent<Button>());

    world.PressKey(Key::Escape);
    EXPECT_FALSE(Menu().IsOpen());
    EXPECT_FALSE(nav.HasOpenScreen());
    // Closed, the keys are the hero's again.
    Input::SetKey(Key::Up, true);
    world.Step(2);
    EXPECT_GT(Joystick::Main()->Direction().y, 0.0f);
    Input::SetKey(Key::Up, false);
}

// A key row captures the next key; the new key walks the hero, the old one no longer does, and the
// binding is back after a restart from prefs.json.
TEST_F(SettingsMenuTest, RemappedKeysDriveTheHeroAndSurviveARestart) {
    world.PressKey(Key::Tab);
    Menu().ShowKeys(true);
    ASSERT_TRUE(Find("KeyRows").ActiveInHierarchy());
    EXPECT_FALSE(Find("SettingsRows").ActiveInHierarchy());
    EXPECT_EQ(UiNavigator::Get().Focused(), Find("KeyMoveUp").GetComponent<Button>());
    world.PressKey(Key::Return);
    EXPECT_EQ(Label("KeyMoveUp"), "Move up: press a key");
    KeyMap::Press("I", true);
    KeyMap::Press("I", false);
    EXPECT_EQ(Label("KeyMoveUp"), "Move up: I");
    world.PressKey(Key::Escape);
    world.PressKey(Key::Escape);
    ASSERT_FALSE(Menu().IsOpen());

    for (const char* way : {"now", "restart"}) {
        SCOPED_TRACE(way);
        if (std::string(way) == "restart") {
            FreshProcess();
            Load();
        }
        Transform& hero = Player::Instance().GetTransform();
        const Vector3 start = hero.Position();
        KeyMap::Press("W", true);
        world.Step(20);
        KeyMap::Press("W", false);
        world.Step(5);
        EXPECT_LT((hero.Position() - start).Magnitude(), 0.01f) << "the old key still walks";
        KeyMap::Press("I", true);
        world.Step(20);
        KeyMap::Press("I", false);
        world.Step();
        EXPECT_GT((hero.Position() - start).Magnitude(), 0.5f);
    }
    EXPECT_EQ(Label("KeyMoveUp"), "Move up: I");
}

TEST_F(SettingsMenuTest, PrivacyPolicyIsOnlyLoggedWithoutAWindow) {
    Menu().SwitchSettingsMenu();
    world.StepSeconds(1.0);
    ASSERT_TRUE(Find("MenuPrivacyButton").GetComponent<Button>()->Click());
    EXPECT_EQ(UrlOpener::LastRequested(), content::PrivacyPolicyUrl);
    // Only web pages are handed to the system's opener.
    EXPECT_FALSE(UrlOpener::Open("file:///etc/passwd"));
    EXPECT_FALSE(UrlOpener::Open("xdg-open; rm -rf ~"));
}

}  // namespace
}  // namespace bc
