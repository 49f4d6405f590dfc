#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bc {

/// The POSIX file work of the save store: capped reads, crash-safe replacement, putting bad files
/// aside. Every failure comes back as a short reason for the caller's one log line.
class SaveFile {
public:
    enum class ReadStatus { Ok, Missing, TooLarge, Failed };
    struct ReadResult {
        ReadStatus status = ReadStatus::Missing;
        std::string bytes;
        std::string error;  // why, when Failed
    };

    /// Reads a whole regular file of at most `maxBytes`.
    static ReadResult Read(const std::string& path, size_t maxBytes);

    /// Replaces `<folder>/<fileName>` with `bytes`: creates the folder if missing, writes a
    /// uniquely named temporary file beside it, checks every write, fsyncs it, keeps the current
    /// file as `<fileName>.bak`, renames the temporary file over it and fsyncs the folder. On
    /// failure the current file is untouched, the temporary file removed, `error` says why.
    static bool WriteAtomically(const std::string& folder, const std::string& fileName, std::string_view bytes,
                                std::string& error);

    /// Renames `path` to `path.corrupt`, or `path.corrupt.N` for the first free N; never replaces
    /// an existing file. Returns the new path, or empty when the file could not be moved.
    static std::string SetAside(const std::string& path);

    /// Removes temporary files a crashed commit of `fileName` left in `folder`.
    static void RemoveStaleTemporaries(const std::string& folder, const std::string& fileName);
};

}  // namespace bc
