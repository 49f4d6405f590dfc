#include "platform/storage/SaveStore.h"

#include "platform/core/Debug.h"
#include "platform/storage/SaveFile.h"

#include <filesystem>
#include <set>
#include <utility>

namespace bc {

namespace {
std::string& Location() {
    static std::string location;
    return location;
}

// Roots whose last open fell back to the backup: the warning is written when that starts, not at
// every open until the main file is readable again (each save opens the root anew).
std::set<std::string>& ReadFromBackup() {
    static std::set<std::string> paths;
    return paths;
}

std::set<std::string>& SavingOff() {
    static std::set<std::string> paths;
    return paths;
}
}  // namespace

void SaveStore::SetStorageLocation(std::string folder) { Location() = std::move(folder); }

const std::string& SaveStore::StorageLocation() { return Location(); }

bool SaveStore::StorageLocationExists() {
    if (Location().empty()) return false;
    std::error_code ec;
    return std::filesystem::is_directory(Location(), ec);
}

bool SaveStore::IsValidRootName(std::string_view name) {
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

bool SaveStore::IsSavingOff(const std::string& path) { return SavingOff().count(path) > 0; }

void SaveStore::TurnSavingOff(const std::string& path) { SavingOff().insert(path); }

bool SaveStore::FirstBackupWarning(const std::string& backupPath) {
    static std::set<std::string> warned;
    return warned.insert(backupPath).second;
}

SaveRoot SaveStore::Open(const std::string& name, const SaveStoreSettings& settings) {
    SaveRoot root(name, Location(), settings);
    if (!IsValidRootName(name) || !StorageLocationExists()) return root;

    const std::string main = root.Path();
    const std::string backup = main + ".bak";
    if (IsSavingOff(main)) {
        root._blocked = true;
        return root;
    }
    SaveFile::RemoveStaleTemporaries(root.Folder(), name + ".json");
    for (const std::string& path : {main, backup}) {
        SaveFile::ReadResult read = SaveFile::Read(path, kMaxFileBytes);
        if (read.status == SaveFile::ReadStatus::Missing) continue;
        if (read.status == SaveFile::ReadStatus::NotAFile && path == backup) {
            if (FirstBackupWarning(backup))
                Debug::LogWarning("save backup " + path + " is " + read.error + ", not a file; saving goes on without a backup");
            continue;
        }
        if (read.status == SaveFile::ReadStatus::Failed || read.status == SaveFile::ReadStatus::NotAFile) {
            // Not a broken save but one that could not be looked at: what it holds is unknown, so
            // it stays where it is and nothing is committed over it this run.
            TurnSavingOff(main);
            root._blocked = true;
            const std::string what = read.status == SaveFile::ReadStatus::NotAFile ? "is " : "cannot be read: ";
            Debug::LogWarning("save file " + path + " " + what + read.error + "; it is left as it is and saving " +
                              name + " is off until the game restarts");
            return root;
        }
        std::string reason;
        if (read.status == SaveFile::ReadStatus::Ok) {
            if (std::optional<SaveRoot::Values> values = SaveRoot::Parse(read.bytes)) {
                root._values = std::move(*values);
                root._exists = true;
                if (path == main)
                    ReadFromBackup().erase(main);
                else if (ReadFromBackup().insert(main).second)
                    Debug::LogWarning("save " + name + " was read from its backup " + path);
                return root;
            }
            reason = "is not a readable save";
        } else {
            reason = "is larger than 1 MiB";
        }
        // Keep what the player had for a later look; the next commit must not write over it.
        const std::string aside = SaveFile::SetAside(path);
        if (aside.empty()) {
            TurnSavingOff(main);
            root._blocked = true;
            Debug::LogWarning("save file " + path + " " + reason + " and could not be moved aside; saving " + name +
                              " is off until the game restarts");
        } else {
            Debug::LogWarning("save file " + path + " " + reason + "; kept as " + aside);
        }
    }
    return root;
}

}  // namespace bc
