#include "platform/storage/SaveFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bc {

namespace {

constexpr const char* kTemporaryMark = ".tmp-";

std::string Reason(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT: return "the disk is full";
    case EROFS: return "the disk is read-only";
    default: return std::strerror(error);
    }
}

// Closes on scope exit unless released; keeps every early return below leak-free.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : _fd(fd) {}
    ~FileDescriptor() {
        if (_fd >= 0) ::close(_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return _fd; }
    // close(2) can report a delayed write error, so its result matters after writing.
    bool Close() {
        const int fd = _fd;
        _fd = -1;
        return ::close(fd) == 0;
    }

private:
    int _fd;
};

bool WriteAll(int fd, std::string_view bytes, int& error) {
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        // A write that moves nothing would loop forever; the disk has no room left.
        if (n == 0) {
            error = ENOSPC;
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The current file becomes the backup. A hard link keeps the current name in place the whole
// time; where links are not supported the file is renamed, and a crash before the final rename
// leaves only the backup, which loading falls back to.
bool KeepBackup(const std::string& target, int& error) {
    if (!Exists(target)) return true;
    const std::string backup = target + ".bak";
    if (::unlink(backup.c_str()) != 0 && errno != ENOENT) {
        error = errno;
        return false;
    }
    if (::link(target.c_str(), backup.c_str()) == 0) return true;
    if (::rename(target.c_str(), backup.c_str()) == 0) return true;
    error = errno;
    return false;
}

bool SyncFolder(const std::string& folder, int& error) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    FileDescriptor dir(fd);
    // Some file systems cannot sync a folder at all (EINVAL); there is nothing more to do there.
    if (::fsync(dir.Get()) != 0 && errno != EINVAL) {
        error = errno;
        return false;
    }
    return true;
}

// Moves without replacing: renameat2 where supported, else a link that fails on an existing name.
int MoveWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    ::unlink(from.c_str());
    return 0;
}

}  // namespace

SaveFile::ReadResult SaveFile::Read(const std::string& path, size_t maxBytes) {
    ReadResult result;
    const int raw = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (raw < 0) {
        result.status = errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
        result.error = std::strerror(errno);
        return result;
    }
    FileDescriptor fd(raw);
    struct stat st;
    if (::fstat(fd.Get(), &st) != 0) {
        result.status = ReadStatus::Failed;
        result.error = std::strerror(errno);
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.status = ReadStatus::Failed;
        result.error = "not a regular file";
        return result;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        result.status = ReadStatus::TooLarge;
        return result;
    }
    // Read up to one byte past the cap: the file may have grown since fstat.
    std::string bytes(static_cast<size_t>(st.st_size) + 1, '\0');
    size_t total = 0;
    while (true) {
        if (total == bytes.size()) {
            if (bytes.size() > maxBytes) {
                result.status = ReadStatus::TooLarge;
                return result;
            }
            bytes.resize(std::min(maxBytes + 1, bytes.size() * 2 + 1));
        }
        const ssize_t n = ::read(fd.Get(), bytes.data() + total, bytes.size() - total);
        if (n < 0) {
            if (errno == EINTR) continue;
            result.status = ReadStatus::Failed;
            result.error = std::strerror(errno);
            return result;
        }
        if (n == 0) break;
        total += static_cast<size_t>(n);
    }
    if (total > maxBytes) {
        result.status = ReadStatus::TooLarge;
        return result;
    }
    bytes.resize(total);
    result.status = ReadStatus::Ok;
    result.bytes = std::move(bytes);
    return result;
}

bool SaveFile::WriteAtomically(const std::string& folder, const std::string& fileName, std::string_view bytes,
                               std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "cannot create the folder: " + (ec.value() == EROFS ? Reason(EROFS) : ec.message());
        return false;
    }
    const std::string target = folder + "/" + fileName;
    std::string pattern = target + kTemporaryMark + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int raw = ::mkstemp(name.data());
    if (raw < 0) {
        error = "cannot create a temporary file: " + Reason(errno);
        return false;
    }
    const std::string temporary(name.data());
    FileDescriptor fd(raw);
    int code = 0;
    auto fail = [&](const char* what) {
        if (fd.Get() >= 0) fd.Close();
        ::unlink(temporary.c_str());
        error = std::string(what) + ": " + Reason(code);
        return false;
    };
    // mkstemp makes the file private; a save is no secret and the player may want to read it.
    ::fchmod(fd.Get(), 0644);
    if (!WriteAll(fd.Get(), bytes, code)) return fail("cannot write");
    if (::fsync(fd.Get()) != 0) {
        code = errno;
        return fail("cannot flush");
    }
    if (!fd.Close()) {
        code = errno;
        return fail("cannot write");
    }
    if (!KeepBackup(target, code)) return fail("cannot keep the backup");
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        code = errno;
        return fail("cannot replace the file");
    }
    if (!SyncFolder(folder, code)) {
        error = "cannot flush the folder: " + Reason(code);
        return false;
    }
    return true;
}

std::string SaveFile::SetAside(const std::string& path) {
    constexpr int kMaxSuffix = 1000;
    for (int i = 0; i < kMaxSuffix; ++i) {
        const std::string candidate = path + ".corrupt" + (i == 0 ? std::string() : "." + std::to_string(i));
        const int error = MoveWithoutReplacing(path, candidate);
        if (error == 0) return candidate;
        if (error != EEXIST) return {};
    }
    return {};
}

void SaveFile::RemoveStaleTemporaries(const std::string& folder, const std::string& fileName) {
    const std::string prefix = fileName + kTemporaryMark;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0) {
            std::error_code ignored;
            std::filesystem::remove(it->path(), ignored);
        }
    }
}

}  // namespace bc
