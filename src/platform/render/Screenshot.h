#pragma once

#include <string>

namespace bc {

/// Writes the current GL read buffer (width x height pixels) to `path` as a PNG, top row first.
/// Returns false when the file cannot be written.
bool WriteScreenshot(const std::string& path, int width, int height);

}  // namespace bc
