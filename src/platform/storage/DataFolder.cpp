#include "platform/storage/DataFolder.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bc {

bool DataFolder::CreatePrivate(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "no folder given";
        return false;
    }
    // Walks down from the root so every folder this creates is private, ~/.local/share included
    // when it is missing; create_directories would leave them readable by everyone.
    std::filesystem::path prefix;
    for (const std::filesystem::path& part : std::filesystem::path(path)) {
        prefix /= part;
        if (part == "/" || part.empty()) continue;
        const std::string current = prefix.string();
        if (::mkdir(current.c_str(), 0700) == 0) continue;
        const int code = errno;
        struct stat st;
        if (code == EEXIST && ::stat(current.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        error = code == EEXIST ? current + " is not a folder" : current + ": " + std::strerror(code);
        return false;
    }
    return true;
}

DataFolderLock::~DataFolderLock() { Release(); }

DataFolderLock::Result DataFolderLock::TryLock(const std::string& folder, std::string& error) {
    Release();
    // The folder itself carries the lock: no extra file to plant, follow or leave behind.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return Result::Failed;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const int code = errno;
        ::close(fd);
        if (code == EWOULDBLOCK) return Result::HeldElsewhere;
        error = std::strerror(code);
        return Result::Failed;
    }
    _fd = fd;
    return Result::Taken;
}

void DataFolderLock::Release() {
    if (_fd >= 0) ::close(_fd);
    _fd = -1;
}

}  // namespace bc
