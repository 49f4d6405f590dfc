/*
 * Keeps the game's options in member fields and pushes them from there to the systems they steer,
 * to the preferences and to the labels. `Awake` wires the buttons, then loads, applies and shows.
 * After that each setter changes its field and calls `Apply`, `Save` and `Show`, which handle the
 * whole set of fields and not just the changed one. Key bindings are the exception: `KeyMap` owns
 * them, and the menu only starts captures, resets them and asks for them to be stored. Opening the
 * menu or its key page also opens a navigator screen, whose handle is kept for closing it.
 */
#include "ui/SettingsMenu.h"

#include "platform/app/FramePacing.h"
#include "platform/app/UrlOpener.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/feedback/FeedbackPlayer.h"
#include "platform/feedback/Haptics.h"
#include "platform/input/Input.h"
#include "platform/input/KeyMap.h"
#include "platform/math/Mathf.h"
#include "platform/storage/PersistentData.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/SaveStore.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiNavigator.h"
#include "ui/DamageNumbers.h"

#include <algorithm>
#include <cmath>

namespace bc {

namespace {

constexpr const char* SoundKey = "Sound";
constexpr const char* VolumeKey = "Volume";
constexpr const char* MusicVolumeKey = "MusicVolume";
constexpr const char* VibrationKey = "Vibration";
constexpr const char* ScreenShakeKey = "ScreenShake";
constexpr const char* FlashesKey = "Flashes";
constexpr const char* TextScaleKey = "TextScale";

// The offered size nearest to `scale` (a hand-edited or older file reads as a size the menu has).
size_t NearestTextScale(float scale) {
    // The comparison is strict, so a tie keeps the earlier size. With 1.0 and 1.25 on offer, 1.1
    // gives 1.0 and 1.2 gives 1.25.
    size_t best = 0;
    for (size_t i = 1; i < std::size(SettingsMenu::TextScales); ++i)
        if (std::fabs(SettingsMenu::TextScales[i] - scale) < std::fabs(SettingsMenu::TextScales[best] - scale)) best = i;
    return best;
}
constexpr const char* FrameCapKey = "FrameCap";
constexpr const char* PauseKey = "PauseInBackground";
constexpr const char* DamageNumbersKey = "DamageNumbers";

const char* OnOff(bool on) { return on ? "on" : "off"; }

void SetLabel(Text* label, const std::string& text) {
    if (label) label->SetText(text);
}

// A button that was not wired is skipped, which lets `Awake` list them without null checks of its
// own.
void OnClick(Button* button, const Component& owner, std::function<void()> fn) {
    if (button) button->OnClick.Add(owner, std::move(fn));
}

}  // namespace

void SettingsMenu::Configure(const Config& config) { _config = config; }

void SettingsMenu::Awake() {
    OnClick(_config.menuButton, *this, [this] { SwitchSettingsMenu(); });
    OnClick(_config.soundButton, *this, [this] { SwitchSound(); });
    OnClick(_config.vibroButton, *this, [this] { SwitchVibro(); });
    OnClick(_config.ppButton, *this, [this] { ShowPolicy(); });
    OnClick(_config.shakeButton, *this, [this] { SwitchScreenShake(); });
    OnClick(_config.textScaleButton, *this, [this] { StepTextScale(1); });
    OnClick(_config.flashButton, *this, [this] { SwitchFlashes(); });
    OnClick(_config.frameCapButton, *this, [this] { StepFrameCap(1); });
    OnClick(_config.focusPauseButton, *this, [this] { SwitchPauseInBackground(); });
    OnClick(_config.damageNumbersButton, *this, [this] { SwitchDamageNumbers(); });
    OnClick(_config.volumeDown, *this, [this] { SetVolume(_volume - VolumeStep); });
    OnClick(_config.volumeUp, *this, [this] { SetVolume(_volume + VolumeStep); });
    OnClick(_config.musicDown, *this, [this] { SetMusicVolume(_musicVolume - VolumeStep); });
    OnClick(_config.musicUp, *this, [this] { SetMusicVolume(_musicVolume + VolumeStep); });
    OnClick(_config.keysButton, *this, [this] { ShowKeys(true); });
    OnClick(_config.keysBack, *this, [this] { ShowKeys(false); });
    OnClick(_config.keysReset, *this, [this] { ResetKeys(); });
    for (const Config::KeyRow& row : _config.keyRows) {
        // Copied out of the row so that the handler holds the key itself and not a reference to
        // the loop's row.
        const Key key = row.key;
        OnClick(row.button, *this, [this, key] { CaptureKey(key); });
    }
    if (_config.keysPanel) _config.keysPanel->SetActive(false);
    // The panel's own buttons take no presses while the menu is folded.
    if (_config.closePanel) _config.closePanel->SetActive(false);
    // These two start folded away; `SwitchSettingsMenu` makes them pressable on opening and takes
    // that back on closing.
    for (Button* b : {_config.restartButton, _config.ppButton})
        if (b) b->SetInteractable(false);
    // The order matters: `Apply` before `Load` would push the field defaults over what the systems
    // are doing now, and the labels need the loaded values.
    Load();
    Apply();
    Show();
}

void SettingsMenu::Update() {
    if (Input::GetKeyDown(Key::Tab)) {
        Input::ConsumeKeyDown(Key::Tab);
        SwitchSettingsMenu();
    }
}

void SettingsMenu::OnDestroy() {
    // Set before the cancel, so that a capture callback run from here on returns before it saves
    // or touches a label.
    _destroyed = true;
    KeyMap::CancelCapture();
    // The navigator is reached only while an engine is current; without one the screens are left
    // as they are.
    if (!Engine::HasCurrent()) return;
    if (_keysScreen) UiNavigator::Get().Close(_keysScreen);
    if (_screen) UiNavigator::Get().Close(_screen);
}

void SettingsMenu::Load() {
    // The preferences live beside the save; the folder is the game's data folder.
    if (SaveStore::StorageLocation() != PersistentDataPath()) SaveStore::SetStorageLocation(PersistentDataPath());
    // What was never stored (first launch, no data folder) is what the game does now: the sound
    // and haptics switches are process-wide and outlive the scene.
    const float listener = AudioListener::Volume();
    // With nothing stored, a listener at 0.4 reads as on at 0.4. A listener at 0 reads as off with
    // the volume at 1, so switching the sound on gives full volume.
    _volumeEnable = Preferences::GetBool(SoundKey, listener > 0.0f);
    _volume = Mathf::Clamp01(Preferences::GetFloat(VolumeKey, listener > 0.0f ? listener : 1.0f));
    _musicVolume = Mathf::Clamp01(Preferences::GetFloat(MusicVolumeKey, AudioListener::MusicVolume()));
    _vibroEnable = Preferences::GetBool(VibrationKey, Haptics::Enabled());
    _shakeEnable = Preferences::GetBool(ScreenShakeKey, FeedbackPlayer::ShakeEnabled());
    _flashEnable = Preferences::GetBool(FlashesKey, FeedbackPlayer::FlashesEnabled());
    // Snapped to an offered size, so the label and `StepTextScale` start from an entry of the
    // list.
    _textScale = TextScales[NearestTextScale(Preferences::GetFloat(TextScaleKey, Canvas::TextScale()))];
    const int cap = Preferences::GetInt(FrameCapKey, FramePacing::FrameCap());
    // A cap outside the list, such as 45, becomes 60. `StepFrameCap` looks the value up in the
    // list and relies on finding it.
    _frameCap = std::find(std::begin(FrameCaps), std::end(FrameCaps), cap) != std::end(FrameCaps) ? cap : 60;
    _pauseInBackground = Preferences::GetBool(PauseKey, FramePacing::PauseOnFocusLoss());
    KeyMap::Load();
    _damageNumbers = Preferences::GetBool(DamageNumbersKey, DamageNumbers::Enabled());
}

void SettingsMenu::Apply() {
    // Switched off, the listener gets 0 while `_volume` keeps its value for the next switch on.
    AudioListener::SetVolume(_volumeEnable ? _volume : 0.0f);
    AudioListener::SetMusicVolume(_musicVolume);
    Haptics::SetEnabled(_vibroEnable);
    FeedbackPlayer::SetShakeEnabled(_shakeEnable);
    FeedbackPlayer::SetFlashesEnabled(_flashEnable);
    Canvas::SetTextScale(_textScale);
    FramePacing::SetFrameCap(_frameCap);
    FramePacing::SetPauseOnFocusLoss(_pauseInBackground);
    DamageNumbers::SetEnabled(_damageNumbers);
}

// Collects every setting in the preferences first and writes them to disk once at the end. The key
// bindings have to be stored before that write to be part of it.
void SettingsMenu::Save() {
    Preferences::SetBool(SoundKey, _volumeEnable);
    Preferences::SetFloat(VolumeKey, _volume);
    Preferences::SetFloat(MusicVolumeKey, _musicVolume);
    Preferences::SetBool(VibrationKey, _vibroEnable);
    Preferences::SetBool(ScreenShakeKey, _shakeEnable);
    Preferences::SetBool(FlashesKey, _flashEnable);
    Preferences::SetFloat(TextScaleKey, _textScale);
    Preferences::SetInt(FrameCapKey, _frameCap);
    Preferences::SetBool(PauseKey, _pauseInBackground);
    KeyMap::Store();
    Preferences::SetBool(DamageNumbersKey, _damageNumbers);
    // Without a data folder the settings hold for this run only; a failed write has logged its line.
    if (SaveStore::StorageLocationExists()) Preferences::Save();
}

// Redraws everything from the fields and `KeyMap` and changes no setting, so it can be called
// after any change. Pieces that were not wired are skipped.
void SettingsMenu::Show() {
    if (_config.soundImage)
        _config.soundImage->SetSprite(_volumeEnable ? _config.enabledSoundSprite : _config.disabledSoundSprite);
    if (_config.vibroImage)
        _config.vibroImage->SetSprite(_vibroEnable ? _config.enabledVibroSprite : _config.disabledVibroSprite);
    SetLabel(_config.soundLabel, std::string("Sound: ") + OnOff(_volumeEnable));
    SetLabel(_config.vibroLabel, std::string("Vibration: ") + OnOff(_vibroEnable));
    SetLabel(_config.shakeLabel, std::string("Screen shake: ") + OnOff(_shakeEnable));
    // Rounded to a whole percentage: 1.25 reads "Text size: 125%". A plain cast would cut a
    // product lying just below a whole number down to the one beneath it.
    SetLabel(_config.textScaleLabel, "Text size: " + std::to_string(static_cast<int>(std::lround(_textScale * 100.0f))) + "%");
    SetLabel(_config.flashLabel, std::string("Flashes: ") + OnOff(_flashEnable));
    SetLabel(_config.frameCapLabel, "Frame cap: " + (_frameCap > 0 ? std::to_string(_frameCap) : std::string("none")));
    SetLabel(_config.focusPauseLabel, std::string("Pause in background: ") + OnOff(_pauseInBackground));
    SetLabel(_config.damageNumbersLabel, std::string("Damage numbers: ") + OnOff(_damageNumbers));
    // The bar is empty while the sound is off, even though the stored volume is not 0.
    if (_config.volumeBar) _config.volumeBar->Set(0.0f, 1.0f, _volumeEnable ? _volume : 0.0f);
    if (_config.musicBar) _config.musicBar->Set(0.0f, 1.0f, _musicVolume);
    // `_capturing` keeps the last key after a capture has ended, so `KeyMap::Capturing()` has to
    // be tested too, or that row would go on asking for a key.
    for (const Config::KeyRow& row : _config.keyRows)
        SetLabel(row.text, row.label + ": " + (KeyMap::Capturing() && _capturing == row.key ? std::string("press a key") : KeyMap::Binding(row.key)));
}

// Until `_isOpen` is flipped further down it still holds the old state: true there means the menu
// is closing. The navigator part after the flip reads the new state.
void SettingsMenu::SwitchSettingsMenu() {
    Transform* rest = _config.defaultButtonsPosition;
    Button* buttons[2] = {_config.restartButton, _config.ppButton};
    for (int i = 0; i < 2; ++i) {
        if (!buttons[i]) continue;
        Transform& t = buttons[i]->GetTransform();
        // A press while they slide turns them round from where they are: the old slide must not
        // finish afterwards and leave them half way.
        tween::Kill(t);
        // Without an open place for its index the button stays where it is, but it still becomes
        // pressable.
        Transform* to = _isOpen ? rest : (static_cast<size_t>(i) < _config.pointsForButtons.size()
                                               ? _config.pointsForButtons[static_cast<size_t>(i)]
                                               : nullptr);
        if (to) tween::Move(t, to->Position(), _config.openTime);
        buttons[i]->SetInteractable(!_isOpen);
    }
    if (_config.closePanel) _config.closePanel->SetActive(!_isOpen);
    // The key page goes first, while its own screen is still the one opened last; this also brings
    // the switches back for the next opening.
    if (_isOpen && _keysShown) ShowKeys(false);
    _isOpen = !_isOpen;

    UiNavigator& navigator = UiNavigator::Get();
    if (_isOpen) {
        UiNavigator::Screen screen;
        // Entries are added in the order the list is walked. A missing button leaves no gap, and
        // entries given an `adjust` function can be changed by a signed step.
        const auto entry = [&](Button* b, std::function<void(int)> adjust = {}) {
            if (b) screen.entries.push_back({b, std::move(adjust)});
        };
        entry(_config.soundButton);
        // A step of -1 at volume 0.5 asks for 0.4, the same as a press on the volume-down button.
        entry(_config.volumeSlider, [this](int step) { SetVolume(_volume + VolumeStep * static_cast<float>(step)); });
        entry(_config.musicSlider, [this](int step) { SetMusicVolume(_musicVolume + VolumeStep * static_cast<float>(step)); });
        entry(_config.vibroButton);
        entry(_config.shakeButton);
        entry(_config.flashButton);
        entry(_config.textScaleButton, [this](int step) { StepTextScale(step); });
        entry(_config.frameCapButton, [this](int step) { StepFrameCap(step); });
        entry(_config.focusPauseButton);
        entry(_config.damageNumbersButton);
        entry(_config.keysButton);
        entry(_config.restartButton);
        entry(_config.ppButton);
        // The switch is a toggle, so a back call reaching a closed menu would open it without this
        // test.
        screen.back = [this] {
            if (_isOpen) SwitchSettingsMenu();
        };
        _screen = navigator.Open(*this, std::move(screen));
    } else if (_screen) {
        navigator.Close(_screen);
        // 0 stands for no open screen; `OnDestroy` relies on it so as not to close the same screen
        // twice.
        _screen = 0;
    }
}

// Mutes without losing the volume: from 0.6 the listener goes to 0 and the next press brings back
// 0.6.
void SettingsMenu::SwitchSound() {
    _volumeEnable = !_volumeEnable;
    // Sound back on with the volume at nothing would look like a broken switch.
    if (_volumeEnable && _volume <= 0.0f) _volume = 1.0f;
    Apply();
    Save();
    Show();
}

void SettingsMenu::SwitchVibro() {
    _vibroEnable = !_vibroEnable;
    Apply();
    Save();
    Show();
}

// Moving the volume also works the sound switch: any level above 0 turns it on and 0 turns it off.
// So a step up while muted starts from the remembered volume, 0.6 to 0.7, and is heard at once.
void SettingsMenu::SetVolume(float volume) {
    // Whole steps, so that ten presses down reach silence exactly.
    _volume = Mathf::Clamp01(std::round(volume * 100.0f) / 100.0f);
    _volumeEnable = _volume > 0.0f;
    Apply();
    Save();
    Show();
}

// Unlike `SetVolume` this leaves the sound switch alone: music at 0 does not mute the other
// sounds.
void SettingsMenu::SetMusicVolume(float volume) {
    _musicVolume = Mathf::Clamp01(std::round(volume * 100.0f) / 100.0f);
    Apply();
    Save();
    Show();
}

void SettingsMenu::SwitchScreenShake() {
    _shakeEnable = !_shakeEnable;
    Apply();
    Save();
    Show();
}

void SettingsMenu::StepTextScale(int step) {
    const int n = static_cast<int>(std::size(TextScales));
    const int at = static_cast<int>(NearestTextScale(_textScale));
    // The remainder of a negative number is negative in C++, hence the added `n`. With two sizes,
    // a step of -1 from index 0 gives -1, then 1, which is 1.25.
    _textScale = TextScales[static_cast<size_t>(((at + step) % n + n) % n)];
    Apply();
    Save();
    Show();
}

void SettingsMenu::SwitchFlashes() {
    _flashEnable = !_flashEnable;
    Apply();
    Save();
    Show();
}

void SettingsMenu::StepFrameCap(int step) {
    const int n = static_cast<int>(std::size(FrameCaps));
    const int at = static_cast<int>(std::find(std::begin(FrameCaps), std::end(FrameCaps), _frameCap) - std::begin(FrameCaps));
    // Wraps both ways over 30, 60 and 0: one step up from 60 gives 0, no cap, and one step down
    // from 30 gives 0 as well.
    _frameCap = FrameCaps[static_cast<size_t>(((at + step) % n + n) % n)];
    Apply();
    Save();
    Show();
}

void SettingsMenu::SwitchPauseInBackground() {
    _pauseInBackground = !_pauseInBackground;
    Apply();
    Save();
    Show();
}

void SettingsMenu::ShowKeys(bool show) {
    // Repeated calls do nothing, which keeps a second screen from being opened over the first
    // handle. The page can open only inside an open menu, but it can be closed at any time.
    if (show == _keysShown || (show && !_isOpen)) return;
    // A row left waiting would otherwise take the next key after its page has gone.
    KeyMap::CancelCapture();
    _keysShown = show;
    if (_config.rowsPanel) _config.rowsPanel->SetActive(!show);
    if (_config.keysPanel) _config.keysPanel->SetActive(show);
    UiNavigator& navigator = UiNavigator::Get();
    if (show) {
        UiNavigator::Screen screen;
        for (const Config::KeyRow& row : _config.keyRows)
            if (row.button) screen.entries.push_back({row.button, {}});
        // Reset and back follow the key rows, so they come last when moving through the page.
        for (Button* b : {_config.keysReset, _config.keysBack})
            if (b) screen.entries.push_back({b, {}});
        screen.back = [this] { ShowKeys(false); };
        _keysScreen = navigator.Open(*this, std::move(screen));
    } else if (_keysScreen) {
        navigator.Close(_keysScreen);
        _keysScreen = 0;
    }
    Show();
}

void SettingsMenu::CaptureKey(Key key) {
    // Set before `Show`, which uses it to pick the row that asks for a key.
    _capturing = key;
    // The callback saves and redraws once the capture reports back; the `Show` after this call
    // only puts up the prompt.
    KeyMap::BeginCapture(key, [this] {
        if (_destroyed) return;
        Save();
        Show();
    });
    Show();
}

void SettingsMenu::ResetKeys() {
    // Ends a running capture first, so that it cannot bind a key over the defaults just restored.
    KeyMap::CancelCapture();
    KeyMap::ResetDefaults();
    Save();
    Show();
}

void SettingsMenu::SwitchDamageNumbers() {
    _damageNumbers = !_damageNumbers;
    Apply();
    Save();
    Show();
}

void SettingsMenu::ShowPolicy() { UrlOpener::Open(_config.privacyUrl); }

// Uses the address given to this component, so it works without a settings menu.
void PPShower::ShowPolicy() { UrlOpener::Open(_url); }

}  // namespace bc
