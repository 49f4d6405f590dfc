#pragma once

#include <functional>
#include <string>

namespace bc::CrashLog {

/// Opens the crash log ahead of time (0600, never through a symbolic link, kept as it is until a
/// crash) and catches SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL and std::terminate. On a signal the
/// handler only writes the prepared report to the open file (async-signal-safe) and lets the
/// signal end the process. On an uncaught error it first runs the save hook (on the main thread
/// only), then writes the report with the error's text. False with the reason when the file
/// cannot be opened.
bool Install(const std::string& path, std::string& error);
/// Restores the handlers and closes the file; a crash log this run created and never wrote is
/// removed again.
void Uninstall();

/// What the report says about the run (version, scene, level, replay, figures): prepared now,
/// written only on a crash. The last log lines are added to it as they are logged.
void SetContext(const std::string& text);
/// Saves what can be saved after an uncaught error; never called from a signal handler.
void SetSaveHook(std::function<void()> hook);

}  // namespace bc::CrashLog
