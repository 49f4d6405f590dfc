#pragma once

namespace bc {
class Scene;
class SettingsMenu;
class Transform;
}  // namespace bc

namespace bc::content {

/// The privacy-policy page the settings menu opens.
inline constexpr const char* PrivacyPolicyUrl = "https://bonecall.example/privacy";

/// The settings menu on `hud`: its gear button at the top right under the health bar, the restart
/// and privacy-policy buttons folded behind it, and the panel of switches below it (shown while
/// open, over a backdrop that closes the menu when pressed).
SettingsMenu& HudSettingsMenu(Scene& scene, Transform& hud);

}  // namespace bc::content
