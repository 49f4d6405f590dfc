/*
 * Builds the settings menu's objects and hands them to SettingsMenu through one Config. The small
 * helpers lay out rows and buttons from the shared size constants and return pointers to the
 * parts; HudSettingsMenu calls them top to bottom, copies those pointers into the config and
 * configures the menu once it is complete. The order of creation also sets what lies on top:
 * backdrop, then the two row panels, then the gear with its folded buttons. The config's pointers
 * refer to objects under the HUD, so those must live as long as the menu uses them.
 */
#include "content/SettingsHud.h"

#include "content/Icons.h"
#include "content/SceneKit.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/SettingsMenu.h"
#include "world/SceneLoader.h"

#include <string>

namespace bc::content {

namespace {

// Larger than FoldedSize, so the gear's disc (radius 32) fully covers a folded button (radius 28)
// resting behind it.
constexpr float GearSize = 64.0f;
constexpr float FoldedSize = 56.0f;
// The gear sits under the health bar (which reaches 58 pixels down).
constexpr Vector2 GearAt{-20.0f, -76.0f};
// Rows stay short enough that the panel fits under the gear at the largest text size.
constexpr float RowHeight = 33.0f;
// Counted between rows and not after the last one, hence the "- 1" in both panel heights.
constexpr float RowGap = 3.0f;
// Narrow enough to clear the counters on a phone held upright at the largest text size.
constexpr float RowWidth = 270.0f;
// Applied on all four sides: rows are 270 - 2 * 8 = 254 pixels wide, and the first one starts 8
// pixels below the panel's top.
constexpr float PanelPadding = 8.0f;
// Must equal the number of rows HudSettingsMenu adds to the switch panel, at indices 0 to 10. It
// sets just the panel's height, so a row added without raising it hangs below the background.
constexpr int Rows = 11;
// Seven remappable keys plus "Reset keys" and "Back"; a key added to the table needs this raised
// by one.
constexpr int KeyRows = 9;

const Color Backing = Color(0.08f, 0.06f, 0.1f, 0.75f);
const Color RowColor = Color::Hex(0x3b4a6b);
const Color IconColor = Color::White();

/// A round button of `size` with `icon` on a dark disc.
Button& RoundIconButton(Scene& scene, const char* name, Transform& parent, float size, const char* icon) {
    // Anchor and pivot are both the centre, so buttons of different sizes made under one parent
    // rest concentric. The icon takes 62% of the disc, about 40 pixels on the 64-pixel gear, which
    // keeps its corners near the rim.
    RectTransform& rect = UiElement(scene, name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {size, size});
    rect.GetGameObject().AddComponent<Image>().SetSprite("circle");
    rect.GetGameObject().GetComponent<Image>()->SetColor(Backing);
    UiElement(scene, "Icon", rect.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {size * 0.62f, size * 0.62f})
        .GetGameObject()
        .AddComponent<Image>()
        .SetSprite(icon);
    return rect.GetGameObject().AddComponent<Button>();
}

// Places a row by its index from the top of `rows`, centred across it. Index 0 has its top at -8,
// index 1 at -8 - 36 = -44 and index 10 at -368; that last row ends at -401, leaving the 8 pixels
// of padding in a panel 409 high.
RectTransform& Row(Scene& scene, const char* name, Transform& rows, int index) {
    const float top = -PanelPadding - static_cast<float>(index) * (RowHeight + RowGap);
    return UiElement(scene, name, rows, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, top}, {RowWidth - 2 * PanelPadding, RowHeight});
}

// The label hangs from the row's left edge, centred in height, with its left side at `left`. Best
// fit is on, so `width` is the room a long text has to fit in rather than a guess at its length.
Text& RowLabel(Scene& scene, Transform& row, float left, float width) {
    RectTransform& rect = UiElement(scene, "Label", row, {0.0f, 0.5f}, {0.0f, 0.5f}, {left, 0.0f}, {width, RowHeight - 8.0f});
    Text& text = rect.GetGameObject().AddComponent<Text>();
    text.SetFontSize(24.0f);
    text.SetBestFit(true);
    return text;
}

/// A row that is one button: an optional icon at its left and a label.
struct SwitchRow {
    Button* button = nullptr;
    // Stays null for a row made without an icon.
    Image* icon = nullptr;
    Text* label = nullptr;
};

// The label gets no text here: the caller sets a fixed one or passes the label on to the menu
// through the config.
SwitchRow SwitchButtonRow(Scene& scene, const char* name, Transform& rows, int index, bool withIcon) {
    RectTransform& row = Row(scene, name, rows, index);
    row.GetGameObject().AddComponent<Image>().SetSprite("button");
    row.GetGameObject().GetComponent<Image>()->SetColor(RowColor);
    SwitchRow r;
    r.button = &row.GetGameObject().AddComponent<Button>();
    const float iconSize = RowHeight - 12.0f;
    if (withIcon) {
        r.icon = &UiElement(scene, "Icon", row.GetTransform(), {0.0f, 0.5f}, {0.0f, 0.5f}, {10.0f, 0.0f}, {iconSize, iconSize})
                      .GetGameObject()
                      .AddComponent<Image>();
        r.icon->SetColor(IconColor);
    }
    // The label starts after the icon and keeps 10 pixels free at the right. With an icon of 21
    // pixels it starts at 37 and is 207 wide; without one it starts at 10 and is 234 wide.
    const float left = withIcon ? 16.0f + iconSize : 10.0f;
    r.label = &RowLabel(scene, row.GetTransform(), left, RowWidth - 2 * PanelPadding - left - 10.0f);
    return r;
}

// A square of the row's full height, so `x` to `x` + 33 is taken; callers must leave that much
// room.
Button& SmallButton(Scene& scene, const char* name, Transform& row, float x, const char* text) {
    RectTransform& rect = UiElement(scene, name, row, {0.0f, 0.5f}, {0.0f, 0.5f}, {x, 0.0f}, {RowHeight, RowHeight});
    rect.GetGameObject().AddComponent<Image>().SetSprite("circle");
    rect.GetGameObject().GetComponent<Image>()->SetColor(RowColor);
    RectTransform& label = UiStretched(scene, "Label", rect.GetTransform());
    Text& t = label.GetGameObject().AddComponent<Text>();
    t.SetText(text);
    t.SetFontSize(28.0f);
    return rect.GetGameObject().AddComponent<Button>();
}

/// A volume row: its label, a "-" button, a bar of the level and a "+" button; the row itself is a
/// button too, so the keys' focus can rest on it.
struct LevelRow {
    Button* row = nullptr;
    Button* down = nullptr;
    ProgressBar* bar = nullptr;
    Button* up = nullptr;
};

// `name` is a prefix from which the objects are named: "Music" gives "MusicSlider", "MusicDown",
// "MusicBar" and "MusicUp". Across the 254 pixels of the row lie the label (8 to 80), the "-" (84
// to 117), the bar (130 to 202) and the "+" (208 to 241), so widening one part means moving those
// to its right.
LevelRow LevelButtonRow(Scene& scene, const std::string& name, Transform& rows, int index, const char* label,
                        Color fill) {
    RectTransform& row = Row(scene, (name + "Slider").c_str(), rows, index);
    Transform& t = row.GetTransform();
    LevelRow r;
    r.row = &row.GetGameObject().AddComponent<Button>();
    RowLabel(scene, t, 8.0f, 72.0f).SetText(label);
    r.down = &SmallButton(scene, (name + "Down").c_str(), t, 84.0f, "-");
    RectTransform& bar = UiElement(scene, (name + "Bar").c_str(), t, {0.0f, 0.5f}, {0.0f, 0.5f}, {130.0f, 0.0f}, {72.0f, 18.0f});
    r.bar = &bar.GetGameObject().AddComponent<ProgressBar>();
    r.bar->SetFillColor(fill);
    r.up = &SmallButton(scene, (name + "Up").c_str(), t, 208.0f, "+");
    return r;
}

}  // namespace

SettingsMenu& HudSettingsMenu(Scene& scene, Transform& hud) {
    // Comes before the icon sprites are asked for by name further down.
    RegisterIcons();
    SettingsMenu::Config c;
    c.privacyUrl = PrivacyPolicyUrl;
    c.enabledSoundSprite = "icon-sound-on";
    c.disabledSoundSprite = "icon-sound-off";
    c.enabledVibroSprite = "icon-vibration-on";
    c.disabledVibroSprite = "icon-vibration-off";

    // Shown while open, under the buttons: a backdrop that closes the menu and the switches.
    GameObject& panel = UiStretched(scene, "SettingsPanel", hud).GetGameObject();
    c.closePanel = &panel;
    RectTransform& backdrop = UiStretched(scene, "SettingsBackdrop", panel.GetTransform());
    Image& shade = backdrop.GetGameObject().AddComponent<Image>();
    shade.SetColor(Color(0.0f, 0.0f, 0.0f, 0.3f));
    // The shade has to catch presses over the whole HUD, since the button on the same object
    // closes the menu when the player presses beside the rows.
    shade.SetRaycastTarget(true);
    Button& closer = backdrop.GetGameObject().AddComponent<Button>();

    const float rowsHeight = 2 * PanelPadding + Rows * RowHeight + (Rows - 1) * RowGap;
    // Hangs from the HUD's top right corner with its right edge in line with the gear's. Its top
    // is at -76 - 64 - 10 = -150, and at 409 pixels high it reaches down to -559, inside the 720
    // of the screen reference.
    RectTransform& rows = UiElement(scene, "SettingsRows", panel.GetTransform(), {1.0f, 1.0f}, {1.0f, 1.0f},
                                    {GearAt.x, GearAt.y - GearSize - 10.0f}, {RowWidth, rowsHeight});
    rows.GetGameObject().AddComponent<Image>().SetSprite("panel");
    rows.GetGameObject().GetComponent<Image>()->SetColor(Backing);
    // A press in a gap between rows stops at the panel; otherwise it would reach the backdrop
    // behind and close the menu.
    rows.GetGameObject().GetComponent<Image>()->SetRaycastTarget(true);
    Transform& r = rows.GetTransform();

    const SwitchRow sound = SwitchButtonRow(scene, "SoundSwitch", r, 0, true);
    c.soundButton = sound.button;
    c.soundImage = sound.icon;
    c.soundLabel = sound.label;

    const LevelRow volume = LevelButtonRow(scene, "Volume", r, 1, "Volume", Color::Hex(0xf2c744));
    c.volumeSlider = volume.row;
    c.volumeDown = volume.down;
    c.volumeBar = volume.bar;
    c.volumeUp = volume.up;
    const LevelRow music = LevelButtonRow(scene, "Music", r, 2, "Music", Color::Hex(0x8fd0ff));
    c.musicSlider = music.row;
    c.musicDown = music.down;
    c.musicBar = music.bar;
    c.musicUp = music.up;

    const SwitchRow vibro = SwitchButtonRow(scene, "VibrationSwitch", r, 3, true);
    c.vibroButton = vibro.button;
    c.vibroImage = vibro.icon;
    c.vibroLabel = vibro.label;
    const SwitchRow shake = SwitchButtonRow(scene, "ShakeSwitch", r, 4, false);
    c.shakeButton = shake.button;
    c.shakeLabel = shake.label;
    const SwitchRow flash = SwitchButtonRow(scene, "FlashSwitch", r, 5, false);
    c.flashButton = flash.button;
    c.flashLabel = flash.label;
    const SwitchRow textSize = SwitchButtonRow(scene, "TextScaleSwitch", r, 6, false);
    c.textScaleButton = textSize.button;
    c.textScaleLabel = textSize.label;
    const SwitchRow cap = SwitchButtonRow(scene, "FrameCapSwitch", r, 7, false);
    c.frameCapButton = cap.button;
    c.frameCapLabel = cap.label;
    const SwitchRow pause = SwitchButtonRow(scene, "PauseSwitch", r, 8, false);
    c.focusPauseButton = pause.button;
    c.focusPauseLabel = pause.label;
    const SwitchRow numbers = SwitchButtonRow(scene, "DamageNumbersSwitch", r, 9, false);
    c.damageNumbersButton = numbers.button;
    c.damageNumbersLabel = numbers.label;

    const SwitchRow keys = SwitchButtonRow(scene, "KeysButton", r, 10, false);
    keys.label->SetText("Keys...");
    c.keysButton = keys.button;

    // The key rows take the switches' place while shown.
    c.rowsPanel = &rows.GetGameObject();
    const float keysHeight = 2 * PanelPadding + KeyRows * RowHeight + (KeyRows - 1) * RowGap;
    // Same corner and top as the switch panel, so swapping the two does not shift the menu; with
    // nine rows it is 337 pixels high instead of 409.
    RectTransform& keyPanel = UiElement(scene, "KeyRows", panel.GetTransform(), {1.0f, 1.0f}, {1.0f, 1.0f},
                                        {GearAt.x, GearAt.y - GearSize - 10.0f}, {RowWidth, keysHeight});
    keyPanel.GetGameObject().AddComponent<Image>().SetSprite("panel");
    keyPanel.GetGameObject().GetComponent<Image>()->SetColor(Backing);
    keyPanel.GetGameObject().GetComponent<Image>()->SetRaycastTarget(true);
    c.keysPanel = &keyPanel.GetGameObject();
    // `key` is the default key that identifies the action, `name` the object's name and `label`
    // the text handed to the menu. The order here is the order on screen.
    const struct {
        Key key;
        const char* name;
        const char* label;
    } remappable[] = {{Key::W, "KeyMoveUp", "Move up"},   {Key::S, "KeyMoveDown", "Move down"},
                      {Key::A, "KeyMoveLeft", "Move left"}, {Key::D, "KeyMoveRight", "Move right"},
                      {Key::Space, "KeyRaise", "Raise"},  {Key::Tab, "KeyMenu", "Menu"},
                      {Key::E, "KeyWardrobe", "Wardrobe"}};
    int at = 0;
    for (const auto& k : remappable) {
        // `at` runs on past the loop, so the seven keys take rows 0 to 6, "Reset keys" row 7 and
        // "Back" row 8.
        const SwitchRow row = SwitchButtonRow(scene, k.name, keyPanel.GetTransform(), at++, false);
        c.keyRows.push_back({k.key, k.label, row.button, row.label});
    }
    const SwitchRow reset = SwitchButtonRow(scene, "KeysReset", keyPanel.GetTransform(), at++, false);
    reset.label->SetText("Reset keys");
    c.keysReset = reset.button;
    const SwitchRow back = SwitchButtonRow(scene, "KeysBack", keyPanel.GetTransform(), at++, false);
    back.label->SetText("Back");
    c.keysBack = back.button;

    // The fold: the restart and privacy buttons rest behind the gear and slide out to its left.
    RectTransform& fold = UiElement(scene, "SettingsMenu", hud, {1.0f, 1.0f}, {1.0f, 1.0f}, GearAt, {GearSize, GearSize});
    Transform& f = fold.GetTransform();
    c.defaultButtonsPosition = &scene.CreateObject("ButtonsRest", &f).GetTransform();
    Transform& restartPoint = scene.CreateObject("RestartPoint", &f).GetTransform();
    // Half the gear plus half a folded button is 60 pixels between centres, and 14 more make the
    // gap: the point lies at -74.
    restartPoint.SetLocalPosition({-(GearSize + FoldedSize) * 0.5f - 14.0f, 0.0f, 0.0f});
    Transform& privacyPoint = scene.CreateObject("PrivacyPoint", &f).GetTransform();
    // One folded button and one more gap further left, at -60 - 28 - 56 = -144, which is 70 pixels
    // from the restart point.
    privacyPoint.SetLocalPosition({-(GearSize + FoldedSize) * 0.5f - 28.0f - FoldedSize, 0.0f, 0.0f});
    // The points are listed in the order restart, privacy, the same as the buttons they are meant
    // for.
    c.pointsForButtons = {&restartPoint, &privacyPoint};
    c.restartButton = &RoundIconButton(scene, "MenuRestartButton", f, FoldedSize, "icon-restart");
    c.ppButton = &RoundIconButton(scene, "MenuPrivacyButton", f, FoldedSize, "icon-privacy");
    // Made after the two folded buttons so that it is drawn over them while they rest behind it.
    c.menuButton = &RoundIconButton(scene, "MenuButton", f, GearSize, "icon-gear");

    SettingsMenu& menu = fold.GetGameObject().AddComponent<SettingsMenu>();
    menu.Configure(c);
    // The same call both opens and closes the menu, so the check keeps a press on the backdrop
    // from opening a closed one.
    closer.OnClick.Add(menu, [&menu] {
        if (menu.IsOpen()) menu.SwitchSettingsMenu();
    });
    c.restartButton->OnClick.Add(menu, [] { SceneLoader::Instance().ReloadGameScene(0.0f); });
    return menu;
}

}  // namespace bc::content
