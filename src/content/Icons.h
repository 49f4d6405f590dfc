#pragma once

namespace bc::content {

/// Registers the game's own icons in the sprite library (idempotent): "icon-helm", "icon-armor",
/// "icon-boots", "icon-cape", "icon-bracers", "icon-sword", "icon-scythe", "icon-bow", "icon-club",
/// "icon-sound-on", "icon-sound-off", and for the settings menu "icon-gear", "icon-vibration-on",
/// "icon-vibration-off", "icon-restart" and "icon-privacy". Each is a white silhouette an image tints with its colour.
void RegisterIcons();

}  // namespace bc::content
