#include "platform/storage/SaveStore.h"

#include "platform/core/Debug.h"
#include "platform/storage/SaveFile.h"

#include <filesystem>
#include <utility>

namespace bc {

namespace {
std::string& Location() {
    static std::string location;
    return location;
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

SaveRoot SaveStore::Open(const std::string& name, const SaveStoreSettings& settings) {
    SaveRoot root(name, Location(), settings);
    if (!IsValidRootName(name) || !StorageLocationExists()) return root;

    const std::string fileName = name + ".json";
    SaveFile::RemoveStaleTemporaries(root.Folder(), fileName);
    const std::string main = root.Path();
    for (const std::string& path : {main, main + ".bak"}) {
        SaveFile::ReadResult read = SaveFile::Read(path, kMaxFileBytes);
        if (read.status == SaveFile::ReadStatus::Missing) continue;
        std::string reason;
        if (read.status == SaveFile::ReadStatus::Ok) {
            if (std::optional<SaveRoot::Values> values = SaveRoot::Parse(read.bytes)) {
                root._values = std::move(*values);
                root._exists = true;
                if (path != main) Debug::LogWarning("save " + name + " was read from its backup " + path);
                return root;
            }
            reason = "is not a readable save";
        } else if (read.status == SaveFile::ReadStatus::TooLarge) {
            reason = "is larger than 1 MiB";
        } else {
            reason = "cannot be read (" + read.error + ")";
        }
        // Keep what the player had for a later look; the next commit must not write over it.
        const std::string aside = SaveFile::SetAside(path);
        if (aside.empty()) {
            root._blocked = true;
            Debug::LogWarning("save file " + path + " " + reason + " and could not be moved aside; saving is off");
        } else {
            Debug::LogWarning("save file " + path + " " + reason + "; kept as " + aside);
        }
    }
    return root;
}

}  // namespace bc
