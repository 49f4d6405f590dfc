#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bc {

/// A picture sprite: a square coverage mask (0 = clear, 255 = full), rows from the top. An image
/// showing it is drawn in its colour wherever the mask covers.
struct SpriteMask {
    int size = 0;
    std::vector<uint8_t> coverage;
    /// Bumped on every registration under the same name, so a renderer knows to upload it again.
    uint32_t version = 0;
};

/// Process-wide named picture sprites (icons the game draws itself); `Image::Sprite()` names one.
/// Shape sprites the renderer knows ("circle", "panel", ...) are not here.
namespace SpriteLibrary {

/// Stores `coverage` (size × size bytes, rows from the top) under `name`, replacing an earlier one.
/// A mask of the wrong length is refused (returns false).
bool Register(const std::string& name, int size, std::vector<uint8_t> coverage);
/// Null when no sprite of that name is registered.
const SpriteMask* Find(const std::string& name);
/// Every registered name, in no particular order.
std::vector<std::string> Names();

}  // namespace SpriteLibrary

}  // namespace bc
