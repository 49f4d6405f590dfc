#include "platform/storage/SaveFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bc {

int SaveFileCalls::Open(const std::string& path, int flags, mode_t mode) { return ::open(path.c_str(), flags, mode); }
ssize_t SaveFileCalls::Read(int fd, void* data, size_t size) { return ::read(fd, data, size); }
ssize_t SaveFileCalls::Write(int fd, const void* data, size_t size) { return ::write(fd, data, size); }
int SaveFileCalls::Fsync(int fd) { return ::fsync(fd); }
int SaveFileCalls::Close(int fd) { return ::close(fd); }
int SaveFileCalls::Mkdir(const std::string& path, mode_t mode) { return ::mkdir(path.c_str(), mode); }
int SaveFileCalls::Link(const std::string& from, const std::string& to) { return ::link(from.c_str(), to.c_str()); }
int SaveFileCalls::Rename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str());
}
int SaveFileCalls::RenameNoReplace(const std::string& from, const std::string& to) {
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
}
int SaveFileCalls::Unlink(const std::string& path) { return ::unlink(path.c_str()); }

namespace {

constexpr const char* kTemporaryMark = ".tmp-";
constexpr size_t kTemporarySuffix = 6;

SaveFileCalls& SystemCalls() {
    static SaveFileCalls calls;
    return calls;
}

SaveFileCalls* g_calls = nullptr;

SaveFileCalls& Sys() { return g_calls ? *g_calls : SystemCalls(); }

std::string Reason(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT: return "the disk is full";
    case EROFS: return "the disk is read-only";
    case EMFILE:
    case ENFILE: return "too many open files";
    default: return std::strerror(error);
    }
}

// Closes on scope exit unless released; keeps every early return below leak-free.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : _fd(fd) {}
    ~FileDescriptor() {
        if (_fd >= 0) Sys().Close(_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return _fd; }
    // close(2) can report a delayed write error, so its result matters after writing.
    bool Close() {
        const int fd = _fd;
        _fd = -1;
        return Sys().Close(fd) == 0;
    }

private:
    int _fd;
};

bool WriteAll(int fd, std::string_view bytes, int& error) {
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = Sys().Write(fd, bytes.data() + written, bytes.size() - written);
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

// getrandom needs no file descriptor, so names can still be made when they have run out.
std::string RandomSuffix() {
    static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    uint64_t bits = 0;
    if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits)) {
        static uint64_t counter = 0;
        bits = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
               (static_cast<uint64_t>(::getpid()) << 32) ^ (++counter * 0x9E3779B97F4A7C15ull);
    }
    std::string suffix(kTemporarySuffix, 'x');
    for (char& c : suffix) {
        c = kAlphabet[bits % (sizeof kAlphabet - 1)];
        bits /= sizeof kAlphabet - 1;
    }
    return suffix;
}

std::string TemporaryName(const std::string& target) { return target + kTemporaryMark + RandomSuffix(); }

// mkdir -p with private folders; an existing folder (or a link to one) is fine.
bool MakeFolders(const std::string& folder, int& error) {
    struct stat st;
    if (::stat(folder.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        error = ENOTDIR;
        return false;
    }
    const std::filesystem::path parent = std::filesystem::path(folder).parent_path();
    if (!parent.empty() && parent != folder && !MakeFolders(parent.string(), error)) return false;
    if (Sys().Mkdir(folder, 0700) == 0 || errno == EEXIST) return true;
    error = errno;
    return false;
}

// Links are missing on some file systems (FAT, some network shares): there the current file is
// renamed to the backup instead, so for a moment only the backup holds the last commit.
bool LinksUnsupported(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK;
}

// rename(2) over a folder says EISDIR; the player reads "it is a folder".
std::string Describe(int error) { return error == EISDIR ? "it is a folder" : Reason(error); }

// The current file becomes the backup in one step: a hard link to it under a temporary name is
// renamed over the old backup, so the old backup is replaced, never first removed. Returns the
// reason when no backup could be kept; the commit goes on without one.
std::string KeepBackup(const std::string& target) {
    struct stat st;
    // First commit: nothing to keep yet. Anything but a file (a folder, a link) is no save to keep,
    // and must not be moved to the backup's name by the fallback below.
    if (::lstat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    const std::string backup = target + ".bak";
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string link = TemporaryName(target);
        if (Sys().Link(target, link) != 0) {
            int error = errno;
            if (error == EEXIST) continue;
            if (!LinksUnsupported(error)) return "cannot link " + backup + ": " + Reason(error);
            if (Sys().Rename(target, backup) == 0) return {};
            error = errno;
            return "cannot replace " + backup + ": " + Describe(error);
        }
        if (Sys().Rename(link, backup) == 0) return {};
        const int error = errno;
        Sys().Unlink(link);
        return "cannot replace " + backup + ": " + Describe(error);
    }
    return "cannot link " + backup + ": no free temporary name";
}

bool SyncFolder(const std::string& folder, int& error) {
    const int fd = Sys().Open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) {
        error = errno;
        return false;
    }
    FileDescriptor dir(fd);
    // Some file systems cannot sync a folder at all (EINVAL); there is nothing more to do there.
    if (Sys().Fsync(dir.Get()) != 0 && errno != EINVAL) {
        error = errno;
        return false;
    }
    return true;
}

// Moves without replacing: renameat2 where supported, else a link that fails on an existing name.
int MoveWithoutReplacing(const std::string& from, const std::string& to) {
    if (Sys().RenameNoReplace(from, to) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    if (Sys().Link(from, to) != 0) return errno;
    Sys().Unlink(from);
    return 0;
}

}  // namespace

void SaveFile::SetCalls(SaveFileCalls* calls) { g_calls = calls; }

SaveFile::ReadResult SaveFile::Read(const std::string& path, size_t maxBytes) {
    ReadResult result;
    const int raw = Sys().Open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW, 0);
    if (raw < 0) {
        const int error = errno;
        result.status = error == ENOENT ? ReadStatus::Missing : error == ELOOP ? ReadStatus::NotAFile : ReadStatus::Failed;
        result.error = error == ELOOP ? "a symbolic link" : Reason(error);
        return result;
    }
    FileDescriptor fd(raw);
    struct stat st;
    if (::fstat(fd.Get(), &st) != 0) {
        result.status = ReadStatus::Failed;
        result.error = Reason(errno);
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.status = ReadStatus::NotAFile;
        result.error = S_ISDIR(st.st_mode) ? "a folder" : "not a regular file";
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
        const ssize_t n = Sys().Read(fd.Get(), bytes.data() + total, bytes.size() - total);
        if (n < 0) {
            if (errno == EINTR) continue;
            result.status = ReadStatus::Failed;
            result.error = Reason(errno);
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

SaveFile::WriteResult SaveFile::WriteAtomically(const std::string& folder, const std::string& fileName,
                                                std::string_view bytes) {
    WriteResult result;
    int code = 0;
    if (!MakeFolders(folder, code)) {
        result.error = "cannot create the folder: " + Reason(code);
        return result;
    }
    const std::string target = folder + "/" + fileName;
    std::string temporary;
    int raw = -1;
    for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
        temporary = TemporaryName(target);
        raw = Sys().Open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (raw < 0 && errno != EEXIST) break;
    }
    if (raw < 0) {
        result.error = "cannot create a temporary file: " + Reason(errno);
        return result;
    }
    FileDescriptor fd(raw);
    auto fail = [&](const char* what) {
        if (fd.Get() >= 0) fd.Close();
        Sys().Unlink(temporary);
        result.error = std::string(what) + ": " + Reason(code);
        return result;
    };
    if (!WriteAll(fd.Get(), bytes, code)) return fail("cannot write");
    if (Sys().Fsync(fd.Get()) != 0) {
        code = errno;
        return fail("cannot flush");
    }
    if (!fd.Close()) {
        code = errno;
        return fail("cannot write");
    }
    result.backupError = KeepBackup(target);
    if (Sys().Rename(temporary, target) != 0) {
        code = errno;
        return fail("cannot replace the file");
    }
    result.replaced = true;
    if (!SyncFolder(folder, code)) {
        result.error = "cannot flush the folder: " + Reason(code);
        return result;
    }
    result.ok = true;
    return result;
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
        // unlink never removes a folder that happens to carry such a name.
        if (name.size() == prefix.size() + kTemporarySuffix && name.compare(0, prefix.size(), prefix) == 0)
            Sys().Unlink(it->path().string());
    }
}

}  // namespace bc
