#pragma once

#include <string>

namespace bc {

/// Sets the folder where the game keeps what survives a restart (saves, preferences). The app
/// sets it to its data folder at start-up; until then it is empty, meaning "no storage folder".
void SetPersistentDataPath(std::string path);
/// The folder set by `SetPersistentDataPath`, or empty.
const std::string& PersistentDataPath();

}  // namespace bc
