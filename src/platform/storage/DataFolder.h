#pragma once

#include <string>

namespace bc {

/// The game's data folder on disk: created private to the player, and used by one process at a time.
class DataFolder {
public:
    /// Creates `path` and each missing parent with mode 0700 (folders that exist keep theirs).
    /// False, with `error` set, when a part cannot be created or is not a folder.
    static bool CreatePrivate(const std::string& path, std::string& error);
};

/// An advisory lock (flock) on a folder, held until this object dies or the process ends; a second
/// process asking for the same folder is refused rather than kept waiting.
class DataFolderLock {
public:
    enum class Result { Taken, HeldElsewhere, Failed };

    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    /// Locks `folder`; on `Failed` (no such folder, a file system without locks) `error` says why.
    Result TryLock(const std::string& folder, std::string& error);
    void Release();

private:
    int _fd = -1;
};

}  // namespace bc
