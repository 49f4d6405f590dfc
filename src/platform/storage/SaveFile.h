#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace bc {

/// The system calls `SaveFile` makes, in one place so a test can record their order or make one
/// fail. Each behaves as its POSIX namesake: -1 with `errno` set on failure. The default forwards
/// to the system.
class SaveFileCalls {
public:
    virtual ~SaveFileCalls() = default;
    virtual int Open(const std::string& path, int flags, mode_t mode);
    virtual ssize_t Read(int fd, void* data, size_t size);
    virtual ssize_t Write(int fd, const void* data, size_t size);
    virtual int Fsync(int fd);
    virtual int Close(int fd);
    virtual int Mkdir(const std::string& path, mode_t mode);
    virtual int Link(const std::string& from, const std::string& to);
    virtual int Rename(const std::string& from, const std::string& to);
    /// Fails with EEXIST when `to` exists (renameat2 with RENAME_NOREPLACE).
    virtual int RenameNoReplace(const std::string& from, const std::string& to);
    virtual int Unlink(const std::string& path);
};

/// The POSIX file work of the save store: capped reads, crash-safe replacement, putting bad files
/// aside. Every failure comes back as a short reason for the caller's one log line. The store's
/// files are opened without following symbolic links, and created private (0600, folders 0700).
class SaveFile {
public:
    /// `NotAFile`: the name holds a folder, a symbolic link or a device, not a file.
    /// `Failed`: the file could not be opened or read (rights, no file descriptors left, I/O error).
    enum class ReadStatus { Ok, Missing, TooLarge, NotAFile, Failed };
    struct ReadResult {
        ReadStatus status = ReadStatus::Missing;
        std::string bytes;
        std::string error;  // why, when NotAFile or Failed
    };

    /// Reads a whole regular file of at most `maxBytes`.
    static ReadResult Read(const std::string& path, size_t maxBytes);

    struct WriteResult {
        bool ok = false;
        /// Whether the new file took the old one's place (also when only the folder flush failed).
        bool replaced = false;
        std::string error;  // why, when not ok
        /// Why the previous file could not be kept as `<fileName>.bak`; the new file is written anyway.
        std::string backupError;
    };

    /// Replaces `<folder>/<fileName>` with `bytes`: creates the folder if missing, writes a
    /// uniquely named temporary file beside it, checks every write, fsyncs it, links the current
    /// file to a temporary name and renames that over `<fileName>.bak`, renames the new file over
    /// the current one and fsyncs the folder. At every moment the current file or a backup of it
    /// exists. On failure the current file is untouched and the temporary file removed.
    static WriteResult WriteAtomically(const std::string& folder, const std::string& fileName,
                                       std::string_view bytes);

    /// Renames `path` to `path.corrupt`, or `path.corrupt.N` for the first free N; never replaces
    /// an existing file. Returns the new path, or empty when the file could not be moved.
    static std::string SetAside(const std::string& path);

    /// Removes temporary files a crashed commit of `fileName` left in `folder` (files only).
    static void RemoveStaleTemporaries(const std::string& folder, const std::string& fileName);

    /// Routes every call above through `calls` (not owned; must outlive its use); null restores
    /// the system's. For tests, process-wide, not thread-safe.
    static void SetCalls(SaveFileCalls* calls);
};

}  // namespace bc
