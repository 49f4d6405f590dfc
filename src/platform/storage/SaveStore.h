#pragma once

#include "platform/storage/SaveRoot.h"
#include "platform/storage/SaveStoreSettings.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace bc {

/// The save store: named roots in one storage folder, one human-readable JSON file per root.
class SaveStore {
public:
    /// Largest root file that is read [Limit: 1 MiB]; a larger one is refused and kept aside.
    static constexpr size_t kMaxFileBytes = size_t{1} << 20;

    /// The folder every root opened from now on lives in (global; empty means none).
    static void SetStorageLocation(std::string folder);
    static const std::string& StorageLocation();
    /// Whether the storage location is set and is an existing folder.
    static bool StorageLocationExists();

    /// Loads root `name` (`<storage location>/<name>.json`). When that file is missing or
    /// unreadable (too large, not a JSON object) the backup `<name>.json.bak` is used; an unreadable
    /// file is renamed to `<name>.json.corrupt` (or `.corrupt.N` when that exists), with one warning
    /// line, never overwritten. With nothing readable the root is empty and `Exists()` is false.
    static SaveRoot Open(const std::string& name, const SaveStoreSettings& settings = {});

    /// Root names are file names: letters, digits, '_', '-' and '.', not starting with '.'.
    static bool IsValidRootName(std::string_view name);
};

}  // namespace bc
