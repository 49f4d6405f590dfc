#pragma once

namespace bc::content {

/// Registers the game's own icons in the sprite library (idempotent): "icon-helm", "icon-armor",
/// "icon-boots", "icon-cape", "icon-bracers", "icon-sword", "icon-scythe", "icon-bow", "icon-club",
/// "icon-sound-on" and "icon-sound-off". Each is a white silhouette an image tints with its colour.
void RegisterIcons();

}  // namespace bc::content
