/*
 * Carries one run of the game from start to quit around an engine it owns. Start() picks the data
 * folder and may open a recording, Frame() steps the engine once and passes to AfterFrame(), and
 * Quit() writes the results and decides whether the run succeeded. Input for the coming frame
 * gathers in one pending record, which AfterFrame() hands to the recorder and then clears. In a
 * replay the recorded steps and input drive the engine instead, and state hashes taken along the
 * way must match. Start() has to come before the input hook is installed, since the hook's setup
 * looks at whether a recording is open.
 */
#include "platform/app/App.h"

#include "platform/app/CrashLog.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/input/InputDriver.h"
#include "platform/ui/UiInput.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PersistentData.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <stdexcept>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bc {

namespace {

// Set by the handler, acted on by the frame loop: the quit save must not run inside a handler.
volatile std::sig_atomic_t g_quitSignal = 0;

// A plain store to a sig_atomic_t is among the few things a handler may do. If several signals
// arrive, the last one is the one Quit() names in the log.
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
        // Passing no new action only reads the current one. If that query fails, the handler is
        // installed all the same.
        if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
}

// Without --seed the clock gives one, drawn once: the engine and a recording must share it.
AppOptions WithSeed(AppOptions o) {
    // The test is for presence, so an explicit seed of 0 is kept. The cast keeps the low 32 bits
    // of the tick count.
    if (!o.seed) o.seed = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return o;
}

// Reads the seed unchecked, so the options must have been through WithSeed() first.
Engine::Options EngineOptions(const AppOptions& o) {
    Engine::Options e;
    e.seed = *o.seed;
    return e;
}

constexpr size_t kKeyCount = static_cast<size_t>(Key::Count);
// CaptureInput() shifts 1u by the key's index, and a shift by 32 or more would be undefined.
static_assert(kKeyCount <= 32, "a recorded frame keeps the keys in 32 bits");

// The saves and preferences a run starts from: the data folder's *.json files.
std::vector<ReplaySavedFile> SavedFiles(const std::string& dir) {
    std::vector<ReplaySavedFile> out;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return out;
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        // A bare ".json" is too short to pass and dot files are skipped; "a.json", at six
        // characters, is the shortest kind of name that passes.
        if (name.size() > 5 && name[0] != '.' && name.compare(name.size() - 5, 5, ".json") == 0) names.push_back(name);
    }
    ::closedir(d);
    // readdir gives names in no fixed order. Sorting makes the list repeatable and settles which
    // files are kept when there are more than the cap.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (out.size() == Replay::kMaxSavedFiles) break;
        // O_NOFOLLOW refuses a symbolic link, and O_NONBLOCK keeps the open from waiting forever
        // on a named pipe. The check on the opened descriptor then lets only regular files of
        // limited size through.
        const int fd = ::open((dir + "/" + name).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<size_t>(st.st_size) <= Replay::kMaxSavedFileBytes) {
            ReplaySavedFile f{name, std::string(static_cast<size_t>(st.st_size), '\0')};
            // A file that can't be read whole is left out rather than recorded cut short. An empty
            // file reads 0 of 0 bytes and is kept.
            if (::read(fd, f.bytes.data(), f.bytes.size()) == static_cast<ssize_t>(f.bytes.size())) out.push_back(std::move(f));
        }
        ::close(fd);
    }
    return out;
}

bool WriteNewFile(const std::string& path, const std::string& bytes) {
    // O_EXCL makes an existing file an error, so a recording that lists the same name twice fails
    // here instead of overwriting the first copy.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    // The descriptor is closed whether or not the write worked, and a failing close counts as
    // failure because some file systems report write errors only then.
    return ::close(fd) == 0 && ok;
}

// Walks the tree depth first, parent before children, so the order of siblings affects the result.
// An inactive object ends the walk for its whole subtree: differences below it go unnoticed, as do
// differences in rotation or scale.
void HashObject(StateHasher& h, const GameObject& go) {
    if (!go.ActiveInHierarchy()) return;
    h.Text(go.Name());
    const Vector3 p = go.GetTransform().Position();
    h.F32(p.x);
    h.F32(p.y);
    h.F32(p.z);
    for (const Transform* child : go.GetTransform().Children()) HashObject(h, child->GetGameObject());
}

// A developer's way to check the crash log: BONECALL_TEST_CRASH=segv, abort, fpe or throw crashes
// the run after its first game second. Nothing in the game sets it.
enum class TestCrash { None, Segv, Abort, Fpe, Throw };
TestCrash TestCrashFromEnvironment() {
    const char* v = std::getenv("BONECALL_TEST_CRASH");
    if (!v) return TestCrash::None;
    const std::string s = v;
    if (s == "segv") return TestCrash::Segv;
    if (s == "abort") return TestCrash::Abort;
    if (s == "fpe") return TestCrash::Fpe;
    if (s == "throw") return TestCrash::Throw;
    return TestCrash::None;
}
// Read once during static initialization; changing the variable later in the run has no effect.
const TestCrash g_testCrash = TestCrashFromEnvironment();
}  // namespace

// The other initializers read _options after WithSeed() has filled in the seed. Members are
// initialized in the order the class declares them, so _options must stay declared ahead of them.
App::App(AppOptions options)
    : _options(WithSeed(std::move(options))),
      _dataDir(_options.dataDir.empty() ? DefaultDataDir() : _options.dataDir),
      _engine(EngineOptions(_options)),
      _seed(*_options.seed) {}

// Call before Start(), which chooses its path by whether a replay is set. The recorded seed
// replaces the one the engine was constructed with; nothing else in the header is applied here.
void App::SetReplay(Replay replay) {
    _replay = std::make_unique<Replay>(std::move(replay));
    _seed = _replay->header.seed;
    _engine.Seed(_seed);
}

bool App::MakeReplayFolder(std::string& error) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/bonecall-replay-XXXXXX";
    // mkdtemp replaces the X's in the string itself and creates the folder for this user alone, so
    // the pattern holds the real path afterwards.
    if (!::mkdtemp(pattern.data())) {
        error = std::strerror(errno);
        return false;
    }
    // Set before the files are written, so the destructor removes the folder even when one of the
    // writes fails.
    _replayFolder = pattern;
    for (const ReplaySavedFile& f : _replay->header.savedFiles)
        if (!WriteNewFile(_replayFolder + "/" + f.name, f.bytes)) {
            error = "cannot write " + f.name + " into " + _replayFolder;
            return false;
        }
    return true;
}

// A replay returns before OpenDataFolder() and StartRecording(), so it neither touches the
// player's own folder nor records itself, and has no log file or crash log.
void App::Start() {
    InstallQuitSignalHandlers();
    if (_replay) {
        // A replay starts from the recorded saves, in a folder of its own.
        std::string error;
        if (!MakeReplayFolder(error)) {
            Debug::LogError("cannot make the replay's data folder: " + error);
            // Besides the request to quit, this flag makes Quit() report failure and keeps Frame()
            // from stepping the engine.
            _replayFailed = true;
            RequestQuit();
            return;
        }
        _dataDir = _replayFolder;
        SetPersistentDataPath(_dataDir);
        return;
    }
    // The folder has to be settled first, because the recording copies its saved files from the
    // persistent data path set here.
    OpenDataFolder();
    StartRecording();
}

// Each problem switches off only what depends on it. Without a usable folder there is no saving,
// log file or crash log; with the lock held by another process there is no saving or crash log; if
// locking itself fails, the run goes on and saves.
void App::OpenDataFolder() {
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
    // Reached only when the lock was taken or could not be tried properly. Until this call the run
    // has no folder to save to.
    SetPersistentDataPath(_dataDir);
    if (CrashLog::Install(_dataDir + "/crash.log", error)) {
        _crashLog = true;
        // Gives a crash before the first frame something to report. The recorder isn't open yet,
        // so this text says there is no replay; AfterFrame() refreshes it after frame 1.
        UpdateCrashContext();
    } else {
        Debug::LogWarning("cannot open the crash log " + _dataDir + "/crash.log: " + error);
    }
}

void App::StartRecording() {
    if (_options.recordFile.empty()) return;
    ReplayHeader h;
    h.gameVersion = _version;
    h.seed = _seed;
    h.scene = _options.scene;
    h.level = _options.level;
    h.autopilot = _options.autopilot;
    // What the run reads at start: without a folder of its own it reads nothing.
    if (!PersistentDataPath().empty()) h.savedFiles = SavedFiles(PersistentDataPath());
    std::string error;
    if (!_recorder.Open(_options.recordFile, h, error)) {
        Debug::LogError("cannot record to " + _options.recordFile + ": " + error);
        // The user asked for a recording, so a run that can't make one ends at once and Quit()
        // returns false.
        _quitOk = false;
        RequestQuit();
        return;
    }
    Debug::Log("recording this run to " + _options.recordFile);
}

// Call after Start(): the pointer observer is attached only if the recorder is already open. The
// observer holds a pointer to this App, which is why the destructor clears it.
void App::InstallInputHook(std::function<void()> poll) {
    if (_recorder.IsOpen())
        UiInput::Get().SetObserver([this](UiInput::PointerCall call, float x, float y, int id) {
            // A changed screen size is noted ahead of the pointer event, so the replay, which
            // applies events in order, sets the size first.
            NoteScreenSize();
            // The cast relies on PointerCall and ReplayEvent::Kind giving the pointer calls the
            // same values. Change one enum and the other must follow.
            _frameInput.events.push_back({static_cast<ReplayEvent::Kind>(call), x, y, id});
        });
    InputDriver::InstallHook(_engine, [this, poll = std::move(poll)] {
        // Polling comes first so that CaptureInput() sees the key state it has just set, and so
        // that in a replay the recorded keys are applied last.
        if (poll) poll();
        if (_replay) ApplyReplayInput();
        else if (_recorder.IsOpen()) CaptureInput();
    });
}

// Adds an event only when the size differs from the last one noted, so a steady screen costs the
// recording nothing.
void App::NoteScreenSize() {
    const UiInput& ui = UiInput::Get();
    if (ui.ScreenWidth() == _recordedScreenW && ui.ScreenHeight() == _recordedScreenH) return;
    _recordedScreenW = ui.ScreenWidth();
    _recordedScreenH = ui.ScreenHeight();
    _frameInput.events.push_back({ReplayEvent::Kind::ScreenSize, _recordedScreenW, _recordedScreenH, 0});
}

// Completes the frame's record, to which pointer, focus and pause events may already have been
// added. Bit k stands for the key with index k, so holding only key 3 gives a mask of 8.
void App::CaptureInput() {
    NoteScreenSize();
    for (size_t k = 0; k < kKeyCount; ++k) {
        const Key key = static_cast<Key>(k);
        if (Input::GetKey(key)) _frameInput.keysHeld |= 1u << k;
        if (Input::GetKeyDown(key)) _frameInput.keysDown |= 1u << k;
        if (Input::GetKeyUp(key)) _frameInput.keysUp |= 1u << k;
    }
    _frameInput.gamepadStick = InputDriver::Get().GamepadStick();
}

void App::ApplyReplayInput() {
    // The index is in range because Frame() returns early once the frames are used up, and only
    // AfterFrame() advances it.
    const ReplayFrame& f = _replay->frames[_replayAt];
    UiInput& ui = UiInput::Get();
    for (const ReplayEvent& e : f.events) {
        switch (e.kind) {
        case ReplayEvent::Kind::PointerDown: ui.PointerDown(e.x, e.y, e.id); break;
        case ReplayEvent::Kind::PointerMove: ui.PointerMove(e.x, e.y, e.id); break;
        case ReplayEvent::Kind::PointerUp: ui.PointerUp(e.x, e.y, e.id); break;
        case ReplayEvent::Kind::CancelPointers: ui.CancelAll(); break;
        case ReplayEvent::Kind::ScreenSize: ui.SetScreenSize(e.x, e.y); break;
        case ReplayEvent::Kind::Focus: _engine.SendApplicationFocus(e.id != 0); break;
        case ReplayEvent::Kind::Pause: _engine.SendApplicationPause(e.id != 0); break;
        }
    }
    for (size_t k = 0; k < kKeyCount; ++k) {
        const Key key = static_cast<Key>(k);
        const bool held = (f.keysHeld >> k) & 1u;
        // A key pressed and released within one frame still shows both edges.
        if (((f.keysDown >> k) & 1u) && ((f.keysUp >> k) & 1u)) {
            // A key still down from the frame before is let go first, so the press that follows is
            // a real change from up to down.
            if (Input::GetKey(key)) Input::SetKey(key, false);
            Input::SetKey(key, true);
            Input::SetKey(key, false);
        }
        // Settles the key's state at the end of the frame. With down, up and held all set, the key
        // is pressed, released and pressed again, and stays down.
        Input::SetKey(key, held);
    }
    InputDriver::Get().SetGamepadStick(f.gamepadStick);
}

// In a replay the window's real focus changes are dropped, since the recorded ones reach the
// engine through ApplyReplayInput(). When recording, the event joins the frame still being
// gathered, with the flag carried in its id.
void App::SendApplicationFocus(bool focused) {
    if (_replay) return;
    if (_recorder.IsOpen()) _frameInput.events.push_back({ReplayEvent::Kind::Focus, 0.0f, 0.0f, focused ? 1 : 0});
    _engine.SendApplicationFocus(focused);
}

void App::SendApplicationPause(bool paused) {
    if (_replay) return;
    if (_recorder.IsOpen()) _frameInput.events.push_back({ReplayEvent::Kind::Pause, 0.0f, 0.0f, paused ? 1 : 0});
    _engine.SendApplicationPause(paused);
}

// Recording and replay must feed the same values in the same order. Adding, removing or reordering
// anything here makes existing recordings fail their first check.
uint64_t App::StateHash() {
    StateHasher h;
    h.U64(_engine.FrameCount());
    h.U64(static_cast<uint64_t>(static_cast<int64_t>(_engine.ActiveSceneIndex())));
    std::mt19937 rng = _engine.Rng();  // a copy: hashing draws nothing from the game's
    // One number drawn from the copy stands for the generator's state: a run that has drawn more
    // or fewer numbers will almost surely differ here.
    h.U64(rng());
    for (const GameObject* root : _engine.GetScene().Roots()) HashObject(h, *root);
    // The stats take part in the hash, so a provider must report only values that repeat exactly
    // in a replay, not wall-clock timings.
    if (_statsProvider)
        for (const StatValue& v : _statsProvider()) {
            h.Text(v.name);
            h.F64(v.value);
            h.Text(v.text);
        }
    if (_stateHashExtra) _stateHashExtra(h);
    return h.Value();
}

// Builds the crash report's text ahead of time, while memory can still be allocated freely; a
// handler running after a crash can't do that.
void App::UpdateCrashContext() {
    std::string text = "version: " + _version + "\nscene: " + _engine.ActiveSceneName() + "\n";
    std::string figures;
    std::string level = _options.level.empty() ? "none" : _options.level;
    if (_statsProvider)
        for (const StatValue& v : _statsProvider()) {
            // The level being played, when the stats report it, replaces the one the run was
            // started with.
            if (v.name == "currentLevel") level = v.text;
            char value[64];
            std::snprintf(value, sizeof value, "%g", v.value);
            figures += " " + v.name + "=" + (v.text.empty() ? std::string(value) : v.text);
        }
    char clock[96];
    std::snprintf(clock, sizeof clock, "game time: %.2f s, frame %llu, seed %u\n", _engine.TimeSinceStart(),
                  static_cast<unsigned long long>(_engine.FrameCount()), _seed);
    text += "level: " + level + "\n" + clock;
    text += _recorder.IsOpen() ? "replay of this run: " + _options.recordFile + " (complete up to its last whole second)\n"
                               : std::string("replay of this run: none (--record FILE keeps one)\n");
    text += "figures:" + figures + "\n";
    CrashLog::SetContext(text);
}

void App::AfterFrame() {
    const double now = _engine.TimeSinceStart();
    // True when this step crossed a whole second: at 2.005 s after a step of 0.017 s, floor gives
    // 2 against 1. Frame 1 also counts, so a recording has a hash from its very start.
    const bool newSecond = std::floor(now) > std::floor(now - _engine.UnscaledFrameDelta()) || _engine.FrameCount() == 1;
    if (_recorder.IsOpen()) {
        _recorder.AddFrame(_frameInput);
        // Added after its frame, and taken once the engine has stepped, just as the replay takes
        // its own hash for comparison.
        if (newSecond) _recorder.AddStateHash(StateHash());
    }
    // Whatever arrives from here on belongs to the next frame.
    _frameInput = {};
    if (_replay && !_replayFailed) {
        // After the increment _replayAt is the number of frames replayed, which the messages below
        // use as a frame number counting from 1.
        const ReplayFrame& f = _replay->frames[_replayAt++];
        if (f.hasHash) {
            const uint64_t hash = StateHash();
            if (hash != f.stateHash) {
                char line[320];
                const std::string since = _replayChecks == 0 ? std::string("the first check")
                                                             : "frame " + std::to_string(_lastMatchedFrame) + " still matched";
                std::snprintf(line, sizeof line,
                              "replay differs from the recording at frame %zu (game time %.3f s; %s): state hash %016llx, "
                              "recorded %016llx",
                              _replayAt, now, since.c_str(), static_cast<unsigned long long>(hash),
                              static_cast<unsigned long long>(f.stateHash));
                Debug::LogError(line);
                _replayFailed = true;
                RequestQuit();
            }
            ++_replayChecks;
            _lastMatchedFrame = _replayAt;
        }
        // Asks to quit right after the last recorded frame, and reports a full match only if no
        // check failed.
        if (!_replayFailed && _replayAt >= _replay->frames.size()) {
            Debug::Log("replay: " + std::to_string(_replayAt) + " frames, " + std::to_string(_replayChecks) +
                       " state checks, all as recorded" +
                       (_replay->complete ? "" : " (the recording has no end: its run crashed or was killed)"));
            RequestQuit();
        }
    }
    // Rebuilding the text calls the stats provider and allocates, so it is done about once per
    // game second and not in each frame.
    if (_crashLog && (newSecond || _lastCrashContext < 0.0)) {
        _lastCrashContext = now;
        UpdateCrashContext();
    }
    if (g_testCrash != TestCrash::None && now >= 1.0) {
        Debug::Log("BONECALL_TEST_CRASH: crashing on purpose");
        switch (g_testCrash) {
        case TestCrash::Segv: std::raise(SIGSEGV); break;
        case TestCrash::Abort: std::abort();
        case TestCrash::Fpe: std::raise(SIGFPE); break;
        case TestCrash::Throw: throw std::runtime_error("a test error from BONECALL_TEST_CRASH");
        case TestCrash::None: break;
        }
    }
}

bool App::QuitRequested() const { return _quitRequested || g_quitSignal != 0; }

App::~App() {
    if (_crashLog) CrashLog::Uninstall();
    // The observer captured this App and must not outlive it.
    if (UiInput* ui = _engine.FindService<UiInput>()) ui->SetObserver({});
    Debug::CloseLogFile();
    SetPersistentDataPath({});
    // Removes only the files directly in the folder. rmdir works on an empty folder alone, so if a
    // subfolder was made there, it stays behind.
    if (!_replayFolder.empty()) {
        if (DIR* d = ::opendir(_replayFolder.c_str())) {
            while (const dirent* e = ::readdir(d))
                if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                    ::unlink((_replayFolder + "/" + e->d_name).c_str());
            ::closedir(d);
        }
        ::rmdir(_replayFolder.c_str());
    }
}

void App::Frame(float deltaSeconds) {
    if (_replay) {
        if (_replayFailed || _replayAt >= _replay->frames.size()) {
            RequestQuit();
            return;
        }
        // The recorded step replaces the caller's, so game time advances as it did in the
        // recording whatever the speed of this run.
        deltaSeconds = _replay->frames[_replayAt].deltaSeconds;
    }
    deltaSeconds = std::clamp(deltaSeconds, 0.0f, 1.0f);  // what a recording can hold; frames cap lower
    // Stores the clamped step, the very value the engine gets below.
    _frameInput.deltaSeconds = deltaSeconds;
    // An installed driver goes first; the built-in autopilot steps in only when there is no driver
    // or it returns false.
    if (_options.autopilot && !(_autopilotDriver && _autopilotDriver(_engine.TimeSinceStart())))
        _autopilot.Drive(_engine.TimeSinceStart());
    // Minus one means nothing was drawn, which keeps an undrawn frame apart from one drawn in no
    // measurable time.
    _renderMsThisFrame = -1.0;
    _presentMsThisFrame = 0.0;
    const auto start = std::chrono::steady_clock::now();
    _engine.Frame(deltaSeconds);
    AfterFrame();
    _lastFrameMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (_renderMsThisFrame >= 0.0) _renderTimes.Add(_renderMsThisFrame);
    // What is left after drawing and presenting: 16 ms in all with 5 ms of drawing and 8 ms of
    // presenting gives 3 ms. The inner max turns the undrawn mark of -1 into 0.
    _simTimes.Add(std::max(0.0, _lastFrameMs - std::max(0.0, _renderMsThisFrame) - _presentMsThisFrame));
}

void App::AddRenderTime(double ms, int drawCalls, long triangles) {
    // The first call in a frame lifts the mark from -1 to 0 before adding; later calls add to the
    // sum.
    _renderMsThisFrame = std::max(0.0, _renderMsThisFrame) + ms;
    _drawCalls += drawCalls;
    _triangles += static_cast<double>(triangles);
}

int App::RunHeadless() {
    // Game time moves by this fixed step however long a frame takes, so the loop runs as fast as
    // the machine allows.
    constexpr float frame = 1.0f / 60.0f;
    const double limit = _options.seconds.value_or(-1.0);
    if (_replay || _recorder.IsOpen()) InstallInputHook({});
    if (!_options.soundFile.empty()) AudioSystem::Get().StartRecording();
    // Without a limit the loop runs until something asks to quit. The small slack counts a time a
    // hair below the limit as reached, so rounding in the summed steps doesn't add a frame.
    while (!QuitRequested() && (limit < 0.0 || _engine.TimeSinceStart() + 1e-9 < limit)) {
        Frame(frame);
        _wholeFrames.Add(_lastFrameMs);
    }
    return Quit() ? 0 : 1;
}

// Only the first call does the work; later ones return the same result. A failed step is logged
// and the rest still run, so a bad sound file doesn't cost the replay or the stats.
bool App::Quit() {
    if (_quitDone) return _quitOk;
    _quitDone = true;
    if (const int signal = g_quitSignal) Debug::Log(std::string(SignalName(signal)) + ": quitting");
    // The sound is written before the engine quits, while its audio service is still running.
    if (AudioSystem* audio = _engine.FindService<AudioSystem>(); audio && audio->Recording()) {
        if (audio->StopRecording(_options.soundFile)) {
            Debug::Log("sound written to " + _options.soundFile);
        } else {
            Debug::LogError("cannot write the sound file " + _options.soundFile);
            _quitOk = false;
        }
    }
    _engine.Quit();
    std::string error;
    if (_recorder.IsOpen()) {
        if (_recorder.Finish(error)) {
            Debug::Log("replay written to " + _options.recordFile);
        } else {
            Debug::LogError("cannot write the replay " + _options.recordFile + ": " + error);
            _quitOk = false;
        }
    }
    if (_replayFailed) _quitOk = false;
    else if (_replay && _replayAt < _replay->frames.size())
        Debug::Log("replay: stopped after " + std::to_string(_replayAt) + " of " + std::to_string(_replay->frames.size()) +
                   " frames; " + std::to_string(_replayChecks) + " state checks, all as recorded");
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
    // Means are taken over drawn frames only. A run that drew nothing leaves these keys out, which
    // also avoids dividing by zero.
    if (_renderTimes.Count() > 0) {
        const double drawn = static_cast<double>(_renderTimes.Count());
        j["renderMsMean"] = _renderTimes.MeanMs();
        j["renderMsP99"] = _renderTimes.P99Ms();
        j["drawCallsMean"] = _drawCalls / drawn;
        j["trianglesMean"] = _triangles / drawn;
    }
    j["frameMsMean"] = _wholeFrames.MeanMs();
    j["frameMsP99"] = _wholeFrames.P99Ms();
    // A mean of 16 ms gives 62.5. With no whole frames measured the rate is 0.
    j["fps"] = _wholeFrames.MeanMs() > 0.0 ? 1000.0 / _wholeFrames.MeanMs() : 0.0;
    j["gameSeconds"] = _engine.TimeSinceStart();
    if (_statsProvider)
        for (const StatValue& v : _statsProvider()) {
            // The figures share one object with the keys above, so a stat with the same name as
            // one of them replaces it.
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
    // Buffered bytes may reach the disk only on closing, so a full disk can show up first here. An
    // earlier write error keeps its own message.
    if (std::fclose(out) != 0 && written) {
        error = std::strerror(errno);
        return false;
    }
    return written;
}

}  // namespace bc
