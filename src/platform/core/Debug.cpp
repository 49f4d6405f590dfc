#include "platform/core/Debug.h"

#include <cstdio>
#include <iostream>
#include <mutex>

namespace bc::Debug {

namespace {
std::mutex g_mutex;
std::FILE* g_file = nullptr;
bool g_quiet = false;
std::vector<std::string>* g_capture = nullptr;

void Write(std::string_view prefix, std::string_view line) {
    std::lock_guard lock(g_mutex);
    std::string text;
    text.reserve(prefix.size() + line.size() + 1);
    text.append(prefix).append(line);
    if (!g_quiet) std::cerr << text << '\n';
    if (g_file) {
        std::fputs(text.c_str(), g_file);
        std::fputc('\n', g_file);
        std::fflush(g_file);
    }
    if (g_capture) g_capture->push_back(text);
}
}  // namespace

void Log(std::string_view line) { Write("", line); }
void LogWarning(std::string_view line) { Write("Warning: ", line); }
void LogError(std::string_view line) { Write("Error: ", line); }

bool OpenLogFile(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "a");
    if (!f) {
        Write("Warning: ", "cannot open log file " + path);
        return false;
    }
    std::lock_guard lock(g_mutex);
    if (g_file) std::fclose(g_file);
    g_file = f;
    return true;
}

void CloseLogFile() {
    std::lock_guard lock(g_mutex);
    if (g_file) std::fclose(g_file);
    g_file = nullptr;
}

void SetQuiet(bool quiet) { g_quiet = quiet; }
void SetCapture(std::vector<std::string>* capture) {
    std::lock_guard lock(g_mutex);
    g_capture = capture;
}

}  // namespace bc::Debug
