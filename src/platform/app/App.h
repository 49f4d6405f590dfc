#pragma once

#include "platform/app/Autopilot.h"
#include "platform/app/CommandLine.h"
#include "platform/app/FrameTimeStats.h"
#include "platform/app/Replay.h"
#include "platform/core/Engine.h"
#include "platform/storage/DataFolder.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace bc {

/// One named figure of a run's summary (live enemies, kills, money, ...).
struct StatValue {
    std::string name;
    double value = 0.0;
    /// When set, the figure is this text instead of `value` (the current level's name, say).
    std::string text;
};

/// The running game, shared by the headless and the windowed front ends: the engine, the data
/// folder, the log file, frame timing and the run summary.
class App {
public:
    /// Touches nothing on disk; `Start` does.
    explicit App(AppOptions options);
    ~App();

    /// Creates the data folder (0700), takes it for this process and opens the log file in it; then
    /// saving goes there. Without a folder, or when another process holds it, saving is off (one line).
    void Start();

    Engine& GetEngine() { return _engine; }
    const AppOptions& Options() const { return _options; }
    /// The data folder; empty when there is none (then the log file and F12 screenshots are off too).
    const std::string& DataDir() const { return _dataDir; }

    /// Registers what the game reports in `--stats` (called once by the game at start-up).
    void SetStatsProvider(std::function<std::vector<StatValue>()> provider) { _statsProvider = std::move(provider); }
    /// The game's own part of the state hash (units' health, say), added after the engine's.
    void SetStateHashExtra(std::function<void(StateHasher&)> extra) { _stateHashExtra = std::move(extra); }
    /// The version the crash log and recordings name.
    void SetGameVersion(std::string version) { _version = std::move(version); }

    /// Plays `replay` back instead of live input (before `Start`; its header already applied to
    /// the options): frames take its frame times and input, and the state hash is checked
    /// wherever one was recorded. The run gets a data folder of its own, made from the recorded
    /// saves and removed at the end; the player's folder is never touched.
    void SetReplay(Replay replay);
    bool Replaying() const { return _replay != nullptr; }
    /// A hash of the game state: frame count, scene, the random generator, every active
    /// object's name and position in hierarchy order, the `--stats` figures and the game's extra.
    uint64_t StateHash();

    /// Makes the engine's input phase run `poll` (the window's events; may be empty), then record
    /// or replay this frame's input, then the input driver.
    void InstallInputHook(std::function<void()> poll);
    /// The window's focus and pause changes go through here: recorded, ignored while replaying.
    void SendApplicationFocus(bool focused);
    void SendApplicationPause(bool paused);

    /// Lets the game steer `--autopilot` runs: called before every frame with the game time; when
    /// it returns false (nothing of the game to play) the built-in figure of eight walks instead.
    void SetAutopilotDriver(std::function<bool(double)> driver) { _autopilotDriver = std::move(driver); }

    /// One frame (steered by the autopilot when asked), timed for the summary.
    void Frame(float deltaSeconds);
    /// For a front end that draws: the render hook's time inside the current `Frame` (the summary's
    /// simulation time leaves it out) and what it submitted.
    void AddRenderTime(double ms, int drawCalls, long triangles);
    /// For a front end that shows the last frame's picture from inside the current `Frame` (its
    /// swap): time that is neither simulation nor drawing.
    void AddPresentTime(double ms) { _presentMsThisFrame += ms; }
    /// For a front end that draws: one whole frame's wall time, from its start to the next one's
    /// (events, simulation, drawing, the swap). The headless loop counts its frames itself.
    void AddWholeFrame(double ms) { _wholeFrames.Add(ms); }
    /// Runs fixed 1/60 s frames until `--seconds` pass or a quit is asked for, then quits. Returns the
    /// exit code.
    int RunHeadless();
    /// Runs the quit hooks once and writes the summary when asked for. False (after one error line)
    /// when the summary could not be written: the run's exit code is then 1.
    bool Quit();
    /// Whether the player, the window or a SIGINT, SIGTERM or SIGHUP (handled from `Start` on) asked
    /// to quit; the frame loops stop and call `Quit`, so every way out saves.
    bool QuitRequested() const;
    void RequestQuit() { _quitRequested = true; }

private:
    bool WriteStats(std::string& error) const;
    void OpenDataFolder();
    void StartRecording();
    bool MakeReplayFolder(std::string& error);
    void CaptureInput();
    void ApplyReplayInput();
    void AfterFrame();
    void UpdateCrashContext();
    void NoteScreenSize();

    AppOptions _options;
    std::string _dataDir;
    DataFolderLock _folderLock;
    Engine _engine;
    std::function<std::vector<StatValue>()> _statsProvider;
    Autopilot _autopilot;
    std::function<bool(double)> _autopilotDriver;
    FrameTimeStats _simTimes;     // the engine's frame without the render hook
    FrameTimeStats _renderTimes;  // the render hook (windowed only)
    FrameTimeStats _wholeFrames;
    double _renderMsThisFrame = 0.0;
    double _presentMsThisFrame = 0.0;
    double _lastFrameMs = 0.0;
    double _drawCalls = 0.0, _triangles = 0.0;  // sums over the drawn frames
    std::function<void(StateHasher&)> _stateHashExtra;
    std::string _version = "unknown";
    uint32_t _seed = 0;
    std::unique_ptr<Replay> _replay;
    size_t _replayAt = 0;
    int _replayChecks = 0;
    size_t _lastMatchedFrame = 0;
    bool _replayFailed = false;
    std::string _replayFolder;  // the replay's own data folder, removed at the end
    ReplayWriter _recorder;
    ReplayFrame _frameInput;  // this frame's input, as recorded
    float _recordedScreenW = -1.0f, _recordedScreenH = -1.0f;
    bool _crashLog = false;
    double _lastCrashContext = -1.0;
    bool _quitRequested = false;
    bool _quitDone = false;
    bool _quitOk = true;
};

}  // namespace bc
