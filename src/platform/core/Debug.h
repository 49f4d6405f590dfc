#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bc::Debug {

/// Writes one plain line to stderr and, once a log file is open, to it.
void Log(std::string_view line);
/// Same, prefixed with "Warning: ".
void LogWarning(std::string_view line);
/// Same, prefixed with "Error: ".
void LogError(std::string_view line);

/// Opens (appends to) the log file, created 0600; a symbolic link or anything but a regular file
/// is refused. Returns false and logs why when it cannot be opened.
bool OpenLogFile(const std::string& path);
void CloseLogFile();
/// Silences stderr (tests that expect noisy input); the log file and capture still get lines.
void SetQuiet(bool quiet);
/// While set, every line is also appended here (tests read what was logged).
void SetCapture(std::vector<std::string>* capture);
/// The last lines written (at most 20), oldest first; the crash log quotes them.
std::vector<std::string> RecentLines();
/// Called after each line is written, from the thread that wrote it (null: none).
void SetLineListener(void (*listener)());

}  // namespace bc::Debug
