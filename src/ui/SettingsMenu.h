#pragma once

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/input/Input.h"

#include <string>
#include <vector>

namespace bc {

class Button;
class GameObject;
class Image;
class ProgressBar;
class Text;
class Transform;

/// The fold-out settings menu on the HUD: its button slides the restart and privacy-policy buttons
/// out and shows the panel of switches (sound and its volume, vibration, screen shake, the frame
/// cap, pausing in the background, damage numbers). Every switch takes effect at once, is written to the
/// preferences, and is read back when the menu starts, so what it shows is what the game does,
/// also after a reload or a restart. Tab or the gamepad's Start opens and closes it; while open
/// the keys move through its entries (`UiNavigator`).
class SettingsMenu : public Component {
public:
    /// Volume steps of the slider's keys and buttons.
    static constexpr float VolumeStep = 0.1f;
    /// The text sizes the menu offers, in order (`Canvas::TextScale`).
    static constexpr float TextScales[] = {1.0f, 1.25f};
    /// The frame caps the menu offers, in order; 0 is none.
    static constexpr int FrameCaps[] = {30, 60, 0};

    /// What the HUD builder wires; every pointer is an object of the menu's own hierarchy and may be
    /// null (that piece is then left out).
    struct Config {
        GameObject* closePanel = nullptr;
        /// Where the folded buttons rest.
        Transform* defaultButtonsPosition = nullptr;
        float openTime = 0.5f;
        Button* menuButton = nullptr;
        Button* soundButton = nullptr;
        Image* soundImage = nullptr;
        std::string enabledSoundSprite, disabledSoundSprite;
        Button* vibroButton = nullptr;
        Image* vibroImage = nullptr;
        std::string enabledVibroSprite, disabledVibroSprite;
        Button* restartButton = nullptr;
        Button* ppButton = nullptr;
        /// 0: the restart button's open place; 1: the privacy-policy button's.
        std::vector<Transform*> pointsForButtons;
        Button* volumeSlider = nullptr;
        ProgressBar* volumeBar = nullptr;
        Button* volumeDown = nullptr;
        Button* volumeUp = nullptr;
        Button* musicSlider = nullptr;
        ProgressBar* musicBar = nullptr;
        Button* musicDown = nullptr;
        Button* musicUp = nullptr;
        Button* shakeButton = nullptr;
        Button* textScaleButton = nullptr;
        Button* flashButton = nullptr;
        Button* frameCapButton = nullptr;
        Button* focusPauseButton = nullptr;
        Button* damageNumbersButton = nullptr;
        /// Labels showing the state ("Sound: on", "Frame cap: 60", ...), each on its own button.
        Text* soundLabel = nullptr;
        Text* vibroLabel = nullptr;
        Text* shakeLabel = nullptr;
        Text* textScaleLabel = nullptr;
        Text* flashLabel = nullptr;
        Text* frameCapLabel = nullptr;
        Text* focusPauseLabel = nullptr;
        /// The key rows: a button that opens them, the panel they sit on (shown in place of
        /// `rowsPanel`), one capture row per remappable key, a reset and a back button.
        Button* keysButton = nullptr;
        GameObject* rowsPanel = nullptr;
        GameObject* keysPanel = nullptr;
        struct KeyRow {
            Key key;
            std::string label;
            Button* button = nullptr;
            Text* text = nullptr;
        };
        std::vector<KeyRow> keyRows;
        Button* keysReset = nullptr;
        Button* keysBack = nullptr;
        Text* damageNumbersLabel = nullptr;
        /// The privacy-policy page.
        std::string privacyUrl;
    };
    /// Called once by the builder, before the object wakes.
    void Configure(const Config& config);

    /// Opens or closes the menu: the buttons slide to their places over `openTime`; a press while
    /// they slide turns them back from where they are.
    void SwitchSettingsMenu();
    void SwitchSound();
    void SwitchVibro();
    /// Opens the privacy-policy page (only logged in headless runs and tests).
    void ShowPolicy();
    /// In [0, 1]; switching sound off keeps the volume for when it comes back on.
    void SetVolume(float volume);
    /// The music's own volume in [0, 1], under the sound volume.
    void SetMusicVolume(float volume);
    void SwitchScreenShake();
    /// Steps through `TextScales` by `step` (wrapping); the HUD and the windows reflow at once.
    void StepTextScale(int step);
    /// Full-screen hit flashes; the units' own hit tint stays (it is how a hit reads).
    void SwitchFlashes();
    /// Steps through `FrameCaps` by `step` (wrapping).
    void StepFrameCap(int step);
    void SwitchPauseInBackground();
    /// Shows the key rows in place of the switches (and back); a row's press waits for the next
    /// key to bind to it (Escape cancels); the bindings are kept in the preferences.
    void ShowKeys(bool show);
    void CaptureKey(Key key);
    void ResetKeys();
    bool KeysShown() const { return _keysShown; }
    /// The numbers that float up from hit enemies.
    void SwitchDamageNumbers();

    bool IsOpen() const { return _isOpen; }
    bool VolumeEnable() const { return _volumeEnable; }
    bool VibroEnable() const { return _vibroEnable; }
    float Volume() const { return _volume; }
    float MusicVolume() const { return _musicVolume; }
    bool ShakeEnable() const { return _shakeEnable; }
    float TextScale() const { return _textScale; }
    bool FlashEnable() const { return _flashEnable; }
    int FrameCap() const { return _frameCap; }
    bool PauseInBackground() const { return _pauseInBackground; }
    bool DamageNumbersEnable() const { return _damageNumbers; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Load();
    void Apply();
    void Save();
    void Show();

    Config _config;
    bool _isOpen = false;
    bool _volumeEnable = true;
    bool _vibroEnable = true;
    float _volume = 1.0f;
    float _musicVolume = 1.0f;
    bool _shakeEnable = true;
    float _textScale = 1.0f;
    bool _flashEnable = true;
    int _frameCap = 60;
    bool _pauseInBackground = true;
    bool _damageNumbers = true;
    int _screen = 0;  // the keyboard screen while open
    int _keysScreen = 0;
    bool _keysShown = false;
    Key _capturing = Key::Count;
    bool _destroyed = false;
};

/// A one-button component that opens the privacy-policy page.
class PPShower : public Component {
public:
    void SetUrl(std::string url) { _url = std::move(url); }
    void ShowPolicy();

private:
    std::string _url;
};

}  // namespace bc
