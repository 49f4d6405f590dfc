#pragma once

namespace bc {

/// How a root's file is encoded. Saves stay plain, human-readable JSON: `None` is the only value.
enum class SaveEncryption { None };
/// How a root's file is packed. `None` is the only value.
enum class SaveCompression { None };

/// Per-root options of the save store; kept so callers state what they ask for.
struct SaveStoreSettings {
    SaveEncryption encryption = SaveEncryption::None;
    SaveCompression compression = SaveCompression::None;
};

}  // namespace bc
