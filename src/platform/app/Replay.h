#pragma once

#include "platform/math/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bc {

/// One input call that arrived in a frame, in order: pointer calls to `UiInput`, the window's
/// size as the UI lays out for it, and the application's focus and pause changes.
struct ReplayEvent {
    enum class Kind : uint8_t { PointerDown, PointerMove, PointerUp, CancelPointers, ScreenSize, Focus, Pause };
    Kind kind = Kind::PointerMove;
    float x = 0.0f;  // ScreenSize: the width
    float y = 0.0f;  // ScreenSize: the height
    int32_t id = 0;  // the pointer id; Focus and Pause: 1 for focused or paused, else 0
};

/// The engine's input for one frame, as it stood after the window's events were taken in.
struct ReplayFrame {
    float deltaSeconds = 0.0f;
    uint32_t keysHeld = 0;  // bit k: `Key(k)`
    uint32_t keysDown = 0;  // pressed in this frame (also when released again in it)
    uint32_t keysUp = 0;    // released in this frame
    Vector2 gamepadStick{};
    std::vector<ReplayEvent> events;
    /// The game state's hash after this frame, when one was recorded here (once a second).
    bool hasHash = false;
    uint64_t stateHash = 0;
};

/// A file of the data folder (saves, preferences) as the run found it at start.
struct ReplaySavedFile {
    std::string name;
    std::string bytes;
};

/// What starts a run the same way: the seed and every setting that changes the simulation.
struct ReplayHeader {
    std::string gameVersion;
    uint32_t seed = 0;
    std::string scene;
    std::string level;
    bool autopilot = false;
    std::vector<ReplaySavedFile> savedFiles;
};

/// A recorded run. File layout (little-endian): "BCREPLAY", a u32 format version, the header,
/// then records: 'F' a frame, 'H' the state hash after the frame before it, 'E' the end with the
/// frame count. A run that crashed or was killed has no 'E'; it ends after its last whole record.
struct Replay {
    static constexpr uint32_t kVersion = 1;
    /// Limits checked on load (and kept by the writer).
    static constexpr size_t kMaxFileBytes = size_t{256} << 20;
    static constexpr size_t kMaxText = 256;
    static constexpr size_t kMaxSavedFiles = 16;
    static constexpr size_t kMaxSavedFileBytes = size_t{1} << 20;
    static constexpr size_t kMaxEventsPerFrame = 1024;

    ReplayHeader header;
    std::vector<ReplayFrame> frames;
    bool complete = false;  // the file had its end record

    /// Reads and checks `path`; false with a one-line reason (never a crash) for a missing,
    /// foreign, newer, short or inconsistent file or one over the limits.
    static bool Load(const std::string& path, Replay& out, std::string& error);
    /// Parses the bytes of a replay file (what `Load` does after reading it).
    static bool Parse(const std::string& bytes, Replay& out, std::string& error);
};

/// Writes a replay as the run goes: the header at once, frames in memory, and everything so far
/// to the file each time a state hash is added, so a crashed run leaves a playable file.
class ReplayWriter {
public:
    ReplayWriter() = default;
    ~ReplayWriter();
    ReplayWriter(const ReplayWriter&) = delete;
    ReplayWriter& operator=(const ReplayWriter&) = delete;

    /// Creates (or empties) `path`, 0600, never through a symbolic link, and writes the header.
    bool Open(const std::string& path, const ReplayHeader& header, std::string& error);
    bool IsOpen() const { return _fd >= 0; }
    void AddFrame(const ReplayFrame& frame);
    /// The hash after the last frame added; also writes what is buffered.
    void AddStateHash(uint64_t hash);
    /// Adds the end record and closes the file. False (with the reason) when a write failed.
    bool Finish(std::string& error);

private:
    bool Flush();

    int _fd = -1;
    std::string _buffer;
    uint64_t _frames = 0;
    bool _failed = false;
    std::string _error;
};

/// FNV-1a, 64 bits: the game state's hash is built from it, field by field in a fixed order.
class StateHasher {
public:
    void Bytes(const void* data, size_t size);
    void U64(uint64_t v);
    void F32(float v);
    void F64(double v);
    void Text(const std::string& s);
    uint64_t Value() const { return _h; }

private:
    uint64_t _h = 14695981039346656037ull;
};

}  // namespace bc
