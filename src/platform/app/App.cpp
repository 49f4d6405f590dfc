#include "platform/app/App.h"

#include "platform/core/Debug.h"
#include "platform/input/Input.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PersistentData.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace bc {

namespace {

// Set by the handler, acted on by the frame loop: the quit save must not run inside a handler.
volatile std::sig_atomic_t g_quitSignal = 0;

extern "C" void OnQuitSignal(int signal) { g_quitSignal = signal; }

const char* SignalName(int signal) {
    switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
    }
}

// A signal ignored from the start stays ignored (nohup, or SIGINT in a background job).
// SA_RESETHAND: a second signal of the same kind ends the process at once, should the quit hang.
void InstallQuitSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old {};
        if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
}

Engine::Options EngineOptions(const AppOptions& o) {
    Engine::Options e;
    e.seed = o.seed.value_or(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return e;
}
}  // namespace

App::App(AppOptions options)
    : _options(std::move(options)),
      _dataDir(_options.dataDir.empty() ? DefaultDataDir() : _options.dataDir),
      _engine(EngineOptions(_options)) {}

void App::Start() {
    InstallQuitSignalHandlers();
    if (_dataDir.empty()) {
        Debug::LogWarning("no home folder (HOME and XDG_DATA_HOME unset or not absolute): saving and the log file "
                          "are off; --data-dir DIR gives the game a folder");
        return;
    }
    std::string error;
    if (!DataFolder::CreatePrivate(_dataDir, error)) {
        Debug::LogWarning("cannot create the data folder " + _dataDir + ": " + error +
                          "; saving and the log file are off");
        _dataDir.clear();
        return;
    }
    // The lock comes before the log file: a log file in the folder means its owner holds it.
    const DataFolderLock::Result lock = _folderLock.TryLock(_dataDir, error);
    Debug::OpenLogFile(_dataDir + "/bonecall.log");
    if (lock == DataFolderLock::Result::HeldElsewhere) {
        // Loading cleans up and sets files aside, saving replaces them: either would break the
        // other process's saves.
        Debug::LogWarning("another bonecall is using the data folder " + _dataDir + ": this one runs without saving");
        return;
    }
    if (lock == DataFolderLock::Result::Failed)
        Debug::LogWarning("cannot lock the data folder " + _dataDir + " (" + error + "); saving anyway");
    SetPersistentDataPath(_dataDir);
}

bool App::QuitRequested() const { return _quitRequested || g_quitSignal != 0; }

App::~App() {
    Debug::CloseLogFile();
    SetPersistentDataPath({});
}

void App::Frame(float deltaSeconds) {
    if (_options.autopilot && !(_autopilotDriver && _autopilotDriver(_engine.TimeSinceStart())))
        _autopilot.Drive(_engine.TimeSinceStart());
    _renderMsThisFrame = -1.0;
    const auto start = std::chrono::steady_clock::now();
    _engine.Frame(deltaSeconds);
    Input::EndFrame();
    _lastFrameMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (_renderMsThisFrame >= 0.0) _renderTimes.Add(_renderMsThisFrame);
    _simTimes.Add(std::max(0.0, _lastFrameMs - std::max(0.0, _renderMsThisFrame)));
}

void App::AddRenderTime(double ms, int drawCalls, long triangles) {
    _renderMsThisFrame = std::max(0.0, _renderMsThisFrame) + ms;
    _drawCalls += drawCalls;
    _triangles += static_cast<double>(triangles);
}

int App::RunHeadless() {
    constexpr float frame = 1.0f / 60.0f;
    const double limit = _options.seconds.value_or(-1.0);
    while (!QuitRequested() && (limit < 0.0 || _engine.TimeSinceStart() + 1e-9 < limit)) {
        Frame(frame);
        _wholeFrames.Add(_lastFrameMs);
    }
    return Quit() ? 0 : 1;
}

bool App::Quit() {
    if (_quitDone) return _quitOk;
    _quitDone = true;
    if (const int signal = g_quitSignal) Debug::Log(std::string(SignalName(signal)) + ": quitting");
    _engine.Quit();
    std::string error;
    if (!_options.statsFile.empty() && !WriteStats(error)) {
        Debug::LogError("cannot write the stats file " + _options.statsFile + ": " + error);
        _quitOk = false;
    }
    return _quitOk;
}

bool App::WriteStats(std::string& error) const {
    nlohmann::json j;
    j["frames"] = _simTimes.Count();
    // Simulation (everything in the engine's frame but drawing), what drawing submitted, and the
    // whole frame with the swap; frames per second from the whole frames' mean.
    j["simMsMean"] = _simTimes.MeanMs();
    j["simMsP99"] = _simTimes.P99Ms();
    if (_renderTimes.Count() > 0) {
        const double drawn = static_cast<double>(_renderTimes.Count());
        j["renderMsMean"] = _renderTimes.MeanMs();
        j["renderMsP99"] = _renderTimes.P99Ms();
        j["drawCallsMean"] = _drawCalls / drawn;
        j["trianglesMean"] = _triangles / drawn;
    }
    j["frameMsMean"] = _wholeFrames.MeanMs();
    j["frameMsP99"] = _wholeFrames.P99Ms();
    j["fps"] = _wholeFrames.MeanMs() > 0.0 ? 1000.0 / _wholeFrames.MeanMs() : 0.0;
    j["gameSeconds"] = _engine.TimeSinceStart();
    if (_statsProvider)
        for (const StatValue& v : _statsProvider()) {
            if (v.text.empty())
                j[v.name] = v.value;
            else
                j[v.name] = v.text;
        }
    const std::string text = j.dump(2) + "\n";
    std::FILE* out = std::fopen(_options.statsFile.c_str(), "w");
    if (!out) {
        error = std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (!written) error = std::strerror(errno);
    if (std::fclose(out) != 0 && written) {
        error = std::strerror(errno);
        return false;
    }
    return written;
}

}  // namespace bc
