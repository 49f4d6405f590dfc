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

    /// Loads root `name` (`<storage location>/<name>.json`). When that file is missing or was read
    /// and is no save (too large, not a JSON object) the backup `<name>.json.bak` is used; a file
    /// that is no save is renamed to `<name>.json.corrupt` (or `.corrupt.N` when that exists), with
    /// one warning line, never overwritten. A file that cannot be opened or read at all (rights, no
    /// file descriptors left, a folder or link in its place, an I/O error) is left as it is: one
    /// warning line, and saving the root is off until the process ends, so nothing is written over
    /// a save that was never read. A backup that is no file is passed over (one line per run).
    /// With nothing readable the root is empty and `Exists()` is false.
    static SaveRoot Open(const std::string& name, const SaveStoreSettings& settings = {});

    /// Root names are file names: letters, digits, '_', '-' and '.', not starting with '.'.
    static bool IsValidRootName(std::string_view name);

private:
    friend class SaveRoot;

    // What the store learnt about its files during this run, by path; it outlives every root
    // (the game opens a root afresh for each save).
    static bool IsSavingOff(const std::string& path);
    static void TurnSavingOff(const std::string& path);
    // True the first time a problem with `backupPath` is reported, so it is logged once a run.
    static bool FirstBackupWarning(const std::string& backupPath);
};

}  // namespace bc
