/*
 * Keeps a crash report ready in memory and writes it to an already opened file when the process
 * dies from a fatal signal or std::terminate. Install opens the file and hooks the signals, the
 * terminate handler and the log; from then on each log line or new context rebuilds the report
 * text and publishes it. A signal handler just writes out what was published, while the terminate
 * handler, running in ordinary code, first tries to save through the hook. Uninstall puts the
 * former handlers back and closes the file.
 */
#include "platform/app/CrashLog.h"

#include "platform/core/Debug.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bc::CrashLog {

namespace {

// The order matters to `g_old`, which holds the former action of each signal at the same index.
constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL};
constexpr size_t kReportBytes = 32 * 1024;

// Two buffers: the one published is only read (by a handler); the other is rewritten, then
// published. The handler never takes a lock and never allocates.
char g_report[2][kReportBytes];
// Stored before the buffer's index is published, so a handler that sees the index finds the
// matching length.
std::atomic<size_t> g_reportLen[2];
// -1 until the first Publish; a report then has just its cause and money lines.
std::atomic<int> g_published{-1};

std::mutex g_mutex;  // writers of the report, the context and the hook
std::string g_context;
std::string g_path;
std::function<void()> g_saveHook;
std::thread::id g_mainThread;
// True when Install made the file itself; Uninstall removes no file that was there before.
bool g_created = false;
// Doubles as the installed flag: -1 means there is no file, and WriteReport then does nothing.
std::atomic<int> g_fd{-1};
std::atomic<bool> g_written{false};
struct sigaction g_old[std::size(kSignals)];
std::terminate_handler g_oldTerminate = nullptr;
alignas(16) char g_altStack[64 * 1024];

// The caller holds `g_mutex`. Buffers alternate: from -1 the first text goes to 0, the next to 1,
// then 0 again. Text beyond 32768 bytes is cut at the end, so the context, which comes first,
// outlasts the log lines.
void Publish() {
    std::string text = g_context;
    text += "last log lines:\n";
    for (const std::string& line : Debug::RecentLines()) text += "  " + line + "\n";
    const int next = g_published.load() == 0 ? 1 : 0;
    const size_t n = std::min(text.size(), kReportBytes);
    std::memcpy(g_report[next], text.data(), n);
    g_reportLen[next].store(n);
    g_published.store(next);
}

void OnLogLine() {
    std::lock_guard lock(g_mutex);
    Publish();
}

// write may take just part of the data, so the loop goes on from where it stopped. An interrupted
// call is repeated; after any other error the rest is dropped, as a dying process has nobody to
// tell.
void WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        size -= static_cast<size_t>(n);
    }
}

void WriteText(int fd, const char* s) { WriteAll(fd, s, std::strlen(s)); }

// Async-signal-safe: write, lseek and ftruncate only, on the file opened at start.
void WriteReport(const char* cause, const char* money) {
    const int fd = g_fd.load();
    // The exchange lets the first report win when two threads crash together or an abort follows a
    // terminate. With no file the flag stays untouched.
    if (fd < 0 || g_written.exchange(true)) return;
    ::lseek(fd, 0, SEEK_SET);
    if (::ftruncate(fd, 0) != 0) { /* the report is written over what was there */ }
    WriteText(fd, "bonecall crashed: ");
    WriteText(fd, cause);
    WriteText(fd, "\nmoney: ");
    WriteText(fd, money);
    WriteText(fd, "\n");
    const int published = g_published.load();
    if (published >= 0) WriteAll(fd, g_report[published], g_reportLen[published].load());
    ::fsync(fd);
}

const char* SignalCause(int signal) {
    switch (signal) {
    case SIGSEGV: return "signal SIGSEGV (a bad memory access)";
    case SIGABRT: return "signal SIGABRT (the program aborted)";
    case SIGFPE: return "signal SIGFPE (an arithmetic fault)";
    case SIGBUS: return "signal SIGBUS (a bad memory access)";
    case SIGILL: return "signal SIGILL (an illegal instruction)";
    default: return "a fatal signal";
    }
}

extern "C" void OnCrashSignal(int signal) {
    WriteReport(SignalCause(signal), "not saved at the crash (a signal handler cannot save safely); the last save stands");
    // SA_RESETHAND put the default action back: the signal, raised again, ends the process
    // (with a core dump where those are on) once this handler returns.
    ::raise(signal);
}

void OnTerminate() {
    std::string cause = "an uncaught error";
    if (const std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            cause += ": ";
            cause += x.what();
        } catch (...) {
            cause += " of no standard type";
        }
    } else {
        cause = "std::terminate without an error";
    }
    std::string money = "not saved (the error came from another thread)";
    std::function<void()> hook;
    {
        // Does not wait: another thread may hold the lock, and a dying process must not hang on
        // it. The hook is copied out so that it runs unlocked, since a line logged while saving
        // brings OnLogLine to the same mutex.
        std::unique_lock lock(g_mutex, std::try_to_lock);
        if (lock.owns_lock()) hook = g_saveHook;
    }
    // If saving itself ends in std::terminate, this handler is entered again; the flag keeps it
    // from calling the hook a second time.
    static std::atomic<bool> saving{false};
    if (!hook) money = "not saved (nothing to save it with)";
    else if (std::this_thread::get_id() == g_mainThread && !saving.exchange(true)) {
        try {
            hook();
            money = "saved before this report";
        } catch (...) {
            money = "not saved (saving failed too)";
        }
    }
    WriteReport(cause.c_str(), money.c_str());
    // The report is written by now, so SIGABRT gets its default action and abort ends the process
    // without passing through OnCrashSignal.
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

}  // namespace

// Call it on the main thread: the calling thread is remembered as the one allowed to save. On
// false, `error` holds the reason and nothing is installed, not even what an earlier call had set
// up.
bool Install(const std::string& path, std::string& error) {
    Uninstall();
    // O_EXCL tells a new file from an existing one. The second open does not truncate, so an
    // earlier report stays until a new one replaces it, and O_NONBLOCK keeps it from hanging on a
    // pipe.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    bool created = fd >= 0;
    if (fd < 0 && errno == EEXIST)
        fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    struct stat st {};
    if (fd < 0) {
        error = errno == ELOOP ? "it is a symbolic link" : std::strerror(errno);
        return false;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "it is not a regular file";
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, 0);
    {
        std::lock_guard lock(g_mutex);
        g_path = path;
        g_created = created;
        g_mainThread = std::this_thread::get_id();
        g_written = false;
        g_fd = fd;
        Publish();
    }
    // Its own stack, so that a stack overflow's SIGSEGV still gets its report.
    stack_t alt {};
    alt.ss_sp = g_altStack;
    alt.ss_size = sizeof g_altStack;
    ::sigaltstack(&alt, nullptr);
    struct sigaction action {};
    action.sa_handler = OnCrashSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    // Comes after the file and first text are in place, so a handler finds both from the start.
    for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &g_old[i]);
    g_oldTerminate = std::set_terminate(OnTerminate);
    Debug::SetLineListener(OnLogLine);
    return true;
}

// Taking the descriptor out first makes a second call harmless and stops new reports before the
// handlers are swapped back.
void Uninstall() {
    const int fd = g_fd.exchange(-1);
    if (fd < 0) return;
    Debug::SetLineListener(nullptr);
    std::set_terminate(g_oldTerminate);
    for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &g_old[i], nullptr);
    std::lock_guard lock(g_mutex);
    struct stat st {};
    // Leaves no empty file behind after a run without a crash.
    if (g_created && !g_written && ::fstat(fd, &st) == 0 && st.st_size == 0) ::unlink(g_path.c_str());
    ::close(fd);
    // Installing again therefore drops the hook, which must be set anew; the context text is kept.
    g_saveHook = nullptr;
}

// Before Install the text is merely stored; the Publish in there picks it up.
void SetContext(const std::string& text) {
    std::lock_guard lock(g_mutex);
    g_context = text;
    if (g_fd.load() >= 0) Publish();
}

void SetSaveHook(std::function<void()> hook) {
    std::lock_guard lock(g_mutex);
    g_saveHook = std::move(hook);
}

}  // namespace bc::CrashLog
