/*
 * Sends each log line to stderr, the open log file, an optional capture list and a short history.
 * The three log functions differ only in their prefix and share one path, which writes under a
 * mutex and then calls the listener. Opening or closing the file and setting the capture take the
 * same mutex, so none of them can fall in the middle of a line.
 */
#include "platform/core/Debug.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <iostream>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bc::Debug {

namespace {
std::mutex g_mutex;
std::FILE* g_file = nullptr;
bool g_quiet = false;
std::vector<std::string>* g_capture = nullptr;
std::deque<std::string> g_recent;
constexpr size_t kRecentLines = 20;
std::atomic<void (*)()> g_listener{nullptr};

void WriteLocked(std::string_view prefix, std::string_view line) {
    std::lock_guard lock(g_mutex);
    std::string text;
    text.reserve(prefix.size() + line.size() + 1);
    text.append(prefix).append(line);
    if (!g_quiet) std::cerr << text << '\n';
    if (g_file) {
        std::fputs(text.c_str(), g_file);
        std::fputc('\n', g_file);
        // Flushing hands each line to the system at once, so lines already written survive a crash
        // of the process.
        std::fflush(g_file);
    }
    if (g_capture) g_capture->push_back(text);
    if (g_recent.size() == kRecentLines) g_recent.pop_front();
    g_recent.push_back(std::move(text));
}

void Write(std::string_view prefix, std::string_view line) {
    WriteLocked(prefix, line);
    // The mutex is released by now; it is not recursive, so a listener calling RecentLines under
    // it would deadlock.
    if (void (*listener)() = g_listener.load()) listener();
}
}  // namespace

void Log(std::string_view line) { Write("", line); }
void LogWarning(std::string_view line) { Write("Warning: ", line); }
void LogError(std::string_view line) { Write("Error: ", line); }

bool OpenLogFile(const std::string& path) {
    // Never through a symbolic link, never into a pipe or device that could block the game, and
    // private to the player. O_NONBLOCK only guards the open; it is cleared once the file is known.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK,
                          0600);
    std::string why;
    struct stat st;
    if (fd < 0)
        why = errno == ELOOP ? "it is a symbolic link" : std::strerror(errno);
    else if (::fstat(fd, &st) != 0)
        why = std::strerror(errno);
    else if (!S_ISREG(st.st_mode))
        why = "it is not a regular file";
    std::FILE* f = nullptr;
    if (why.empty()) {
        ::fcntl(fd, F_SETFL, O_APPEND);
        f = ::fdopen(fd, "a");
        if (!f) why = std::strerror(errno);
    }
    if (!f) {
        if (fd >= 0) ::close(fd);
        // Has to come before the lock below, because Write takes the same mutex.
        Write("Warning: ", "cannot open log file " + path + ": " + why);
        return false;
    }
    std::lock_guard lock(g_mutex);
    // The previous file is closed only once the new one is open, so a failed call leaves logging
    // as it was.
    if (g_file) std::fclose(g_file);
    g_file = f;
    return true;
}

void CloseLogFile() {
    std::lock_guard lock(g_mutex);
    if (g_file) std::fclose(g_file);
    g_file = nullptr;
}

std::vector<std::string> RecentLines() {
    std::lock_guard lock(g_mutex);
    return {g_recent.begin(), g_recent.end()};
}

void SetLineListener(void (*listener)()) { g_listener.store(listener); }

void SetQuiet(bool quiet) { g_quiet = quiet; }
void SetCapture(std::vector<std::string>* capture) {
    std::lock_guard lock(g_mutex);
    g_capture = capture;
}

}  // namespace bc::Debug
