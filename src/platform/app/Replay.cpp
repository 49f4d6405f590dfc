/*
 * Reads and writes the binary record of a run's input, and hashes game state. Parsing walks the
 * bytes through one reader whose first error sticks, so several fields can be read before the
 * result is checked. The writer gathers records in a memory buffer that goes to the file when a
 * state hash is added, at the end, or on destruction. Fields carry no names or padding, so the
 * order of the writing calls and of the reading calls must stay the same.
 */
#include "platform/app/Replay.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bc {

namespace {

constexpr char kMagic[8] = {'B', 'C', 'R', 'E', 'P', 'L', 'A', 'Y'};
constexpr char kFrameTag = 'F', kHashTag = 'H', kEndTag = 'E';

void PutU8(std::string& out, uint8_t v) { out.push_back(static_cast<char>(v)); }
void PutU16(std::string& out, uint16_t v) {
    // Low byte first whatever the machine's own order: 0x1234 goes out as 34 12.
    for (int i = 0; i < 2; ++i) PutU8(out, static_cast<uint8_t>(v >> (8 * i)));
}
void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) PutU8(out, static_cast<uint8_t>(v >> (8 * i)));
}
void PutU64(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) PutU8(out, static_cast<uint8_t>(v >> (8 * i)));
}
// Copies the bits instead of converting, so the value read back is the recorded one to the last
// bit.
void PutF32(std::string& out, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    PutU32(out, bits);
}
void PutText(std::string& out, const std::string& s) {
    // A longer text is cut, which keeps its length within the 16-bit field and within what the
    // reader accepts.
    const size_t n = std::min(s.size(), Replay::kMaxText);
    PutU16(out, static_cast<uint16_t>(n));
    out.append(s, 0, n);
}

// Reads fields in order; the first problem sticks, and every later read returns zero.
class Reader {
public:
    explicit Reader(const std::string& bytes) : _s(bytes) {}

    bool Ok() const { return _error.empty(); }
    const std::string& Error() const { return _error; }
    bool AtEnd() const { return _pos >= _s.size(); }
    size_t Pos() const { return _pos; }
    // Keeps the first reason, with the position reached by then; for a bad value that is just
    // after the field, not at its start.
    void Fail(const std::string& why) {
        if (_error.empty()) _error = why + " (at byte " + std::to_string(_pos) + ")";
    }

    uint64_t Unsigned(int bytes) {
        if (!Ok()) return 0;
        // The position never passes the size, so this subtraction cannot wrap, whereas adding a
        // length to the position might.
        if (_s.size() - _pos < static_cast<size_t>(bytes)) {
            Fail("the file is cut short");
            return 0;
        }
        uint64_t v = 0;
        // Each byte is widened to 64 bits before the shift; as a plain int, a shift by 32 or more
        // would be undefined.
        for (int i = 0; i < bytes; ++i) v |= uint64_t(static_cast<uint8_t>(_s[_pos + i])) << (8 * i);
        _pos += static_cast<size_t>(bytes);
        return v;
    }
    uint8_t U8() { return static_cast<uint8_t>(Unsigned(1)); }
    uint16_t U16() { return static_cast<uint16_t>(Unsigned(2)); }
    uint32_t U32() { return static_cast<uint32_t>(Unsigned(4)); }
    uint64_t U64() { return Unsigned(8); }
    float F32() {
        const uint32_t bits = U32();
        float v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    std::string Bytes(size_t n) {
        if (!Ok()) return {};
        if (_s.size() - _pos < n) {
            Fail("the file is cut short");
            return {};
        }
        std::string out = _s.substr(_pos, n);
        _pos += n;
        return out;
    }
    std::string Text(const char* what) {
        const size_t n = U16();
        // After a failure here the read below returns an empty string, so the bad length is never
        // used.
        if (n > Replay::kMaxText) Fail(std::string("the ") + what + " is longer than " + std::to_string(Replay::kMaxText) + " bytes");
        return Bytes(n);
    }

private:
    // A reference, not a copy: the bytes must outlive the reader.
    const std::string& _s;
    size_t _pos = 0;
    std::string _error;
};

// Saved files come back into a folder of their own: plain names only.
bool IsPlainFileName(const std::string& name) {
    // Refusing a leading dot rules out "." and ".." as well as hidden files; the loop below lets
    // no slash through.
    if (name.empty() || name[0] == '.') return false;
    for (const char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
    return true;
}

bool ReadWhole(const std::string& path, std::string& out, std::string& error) {
    // Without O_NONBLOCK, opening a named pipe that has no writer would hang here, before the
    // check for a regular file could refuse it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok) error = std::strerror(errno);
    else if (!S_ISREG(st.st_mode)) error = "it is not a regular file", ok = false;
    else if (static_cast<uint64_t>(st.st_size) > Replay::kMaxFileBytes)
        error = "it is larger than " + std::to_string(Replay::kMaxFileBytes >> 20) + " MiB", ok = false;
    if (ok) {
        out.resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        // One read may return less than was asked for, so this goes on until the size from fstat
        // is reached; an end of file before that is an error.
        while (got < out.size()) {
            const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                error = n < 0 ? std::strerror(errno) : "the file shrank while it was read";
                ok = false;
                break;
            }
            got += static_cast<size_t>(n);
        }
    }
    ::close(fd);
    return ok;
}

}  // namespace

bool Replay::Load(const std::string& path, Replay& out, std::string& error) {
    std::string bytes;
    if (!ReadWhole(path, bytes, error)) {
        // The right side is built in full before it is assigned, so the reason already in `error`
        // ends up in the new text.
        error = "cannot read the replay " + path + ": " + error;
        return false;
    }
    if (!Parse(bytes, out, error)) {
        error = "the replay " + path + " is not usable: " + error;
        return false;
    }
    return true;
}

bool Replay::Parse(const std::string& bytes, Replay& out, std::string& error) {
    // Drops whatever the caller had in `out`. A parse that fails later leaves the part read so
    // far, so go by the return value.
    out = Replay{};
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        error = "it is no bonecall replay";
        return false;
    }
    if (bytes.size() > kMaxFileBytes) {
        error = "it is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
        return false;
    }
    Reader r(bytes);
    r.Bytes(sizeof kMagic);
    const uint32_t version = r.U32();
    // Tested before further fields are read, because their layout depends on the version.
    if (r.Ok() && version != kVersion) {
        error = "it has format version " + std::to_string(version) + "; this game reads version " + std::to_string(kVersion);
        return false;
    }
    ReplayHeader& h = out.header;
    h.gameVersion = r.Text("game version");
    h.seed = r.U32();
    h.scene = r.Text("scene name");
    h.level = r.Text("level name");
    const uint8_t autopilot = r.U8();
    if (autopilot > 1) r.Fail("the autopilot flag is neither 0 nor 1");
    h.autopilot = autopilot == 1;
    const uint32_t files = r.U32();
    if (files > kMaxSavedFiles) r.Fail("it holds more than " + std::to_string(kMaxSavedFiles) + " saved files");
    // A count over the limit has already failed the reader, so the loop does not start; a file cut
    // short ends it at the first missing field.
    for (uint32_t i = 0; r.Ok() && i < files; ++i) {
        ReplaySavedFile f;
        f.name = r.Text("saved file's name");
        if (r.Ok() && !IsPlainFileName(f.name)) r.Fail("a saved file has the name '" + f.name + "'");
        const uint32_t size = r.U32();
        if (size > kMaxSavedFileBytes) r.Fail("the saved file " + f.name + " is larger than 1 MiB");
        f.bytes = r.Bytes(size);
        h.savedFiles.push_back(std::move(f));
    }
    if (r.Ok() && h.scene.empty()) r.Fail("it names no scene");

    // Bytes that stop between two records are accepted, with `complete` left false; bytes that
    // stop inside a record are an error.
    while (r.Ok() && !r.AtEnd()) {
        const char tag = static_cast<char>(r.U8());
        if (tag == kFrameTag) {
            ReplayFrame f;
            f.deltaSeconds = r.F32();
            f.keysHeld = r.U32();
            f.keysDown = r.U32();
            f.keysUp = r.U32();
            f.gamepadStick.x = r.F32();
            f.gamepadStick.y = r.F32();
            const uint16_t count = r.U16();
            if (count > kMaxEventsPerFrame) r.Fail("a frame holds more than " + std::to_string(kMaxEventsPerFrame) + " events");
            for (uint16_t i = 0; r.Ok() && i < count; ++i) {
                ReplayEvent e;
                const uint8_t kind = r.U8();
                // Pause has the highest value of the kinds, so this bound has to move when a kind
                // is added after it.
                if (kind > static_cast<uint8_t>(ReplayEvent::Kind::Pause)) r.Fail("an event has the unknown kind " + std::to_string(kind));
                e.kind = static_cast<ReplayEvent::Kind>(kind);
                e.x = r.F32();
                e.y = r.F32();
                // Undoes the writer's cast to unsigned: an id of -1 is stored as 0xFFFFFFFF and
                // comes back as -1.
                e.id = static_cast<int32_t>(r.U32());
                if (r.Ok() && (!std::isfinite(e.x) || !std::isfinite(e.y))) r.Fail("an event has a position that is no number");
                f.events.push_back(e);
            }
            // Both ends are allowed: 0 s and exactly 1 s pass, 1.5 s does not.
            if (r.Ok() && !(std::isfinite(f.deltaSeconds) && f.deltaSeconds >= 0.0f && f.deltaSeconds <= 1.0f))
                r.Fail("a frame lasts " + std::to_string(f.deltaSeconds) + " s");
            if (r.Ok() && !(std::isfinite(f.gamepadStick.x) && std::isfinite(f.gamepadStick.y)))
                r.Fail("a frame's gamepad stick is no number");
            // Added only when the whole record was good, so the frame count used by the checks
            // below covers valid frames alone.
            if (r.Ok()) out.frames.push_back(std::move(f));
        } else if (tag == kHashTag) {
            const uint64_t frame = r.U64();
            const uint64_t hash = r.U64();
            // After 60 frames only a hash for frame 60 fits, and only one. The test for 0 must
            // come before `back()`, which may not be called while there are no frames.
            if (r.Ok() && (frame != out.frames.size() || frame == 0 || out.frames.back().hasHash))
                r.Fail("a state hash names frame " + std::to_string(frame) + " after frame " + std::to_string(out.frames.size()));
            if (r.Ok()) {
                out.frames.back().hasHash = true;
                out.frames.back().stateHash = hash;
            }
        } else if (tag == kEndTag) {
            const uint64_t frames = r.U64();
            if (r.Ok() && frames != out.frames.size())
                r.Fail("the end names " + std::to_string(frames) + " frames, the file holds " + std::to_string(out.frames.size()));
            // The end record must be the last thing in the file, so the loop stops after it either
            // way.
            if (r.Ok() && !r.AtEnd()) r.Fail("there are bytes after the end");
            out.complete = r.Ok();
        } else if (r.Ok()) {
            r.Fail("unknown record '" + std::to_string(static_cast<unsigned char>(tag)) + "'");
        }
    }
    if (!r.Ok()) {
        error = r.Error();
        return false;
    }
    return true;
}

// Reached with an open file only when `Finish` was not called. Buffered records are still written,
// but no end record, so the replay loads as incomplete.
ReplayWriter::~ReplayWriter() {
    if (_fd >= 0) {
        Flush();
        ::close(_fd);
    }
}

bool ReplayWriter::Open(const std::string& path, const ReplayHeader& header, std::string& error) {
    // The mode 0600 applies only when the file is created; an existing file is emptied and keeps
    // its permissions.
    _fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    if (_fd < 0) {
        error = errno == ELOOP ? "it is a symbolic link" : std::strerror(errno);
        return false;
    }
    _buffer.assign(kMagic, sizeof kMagic);
    PutU32(_buffer, Replay::kVersion);
    PutText(_buffer, header.gameVersion);
    PutU32(_buffer, header.seed);
    PutText(_buffer, header.scene);
    PutText(_buffer, header.level);
    PutU8(_buffer, header.autopilot ? 1 : 0);
    // Files past the sixteenth are left out, and the count written is the reduced one, so it
    // matches the entries that follow.
    const size_t files = std::min(header.savedFiles.size(), Replay::kMaxSavedFiles);
    PutU32(_buffer, static_cast<uint32_t>(files));
    for (size_t i = 0; i < files; ++i) {
        PutText(_buffer, header.savedFiles[i].name);
        PutU32(_buffer, static_cast<uint32_t>(header.savedFiles[i].bytes.size()));
        _buffer += header.savedFiles[i].bytes;
    }
    // Written at once, so that a bad disk or a full one shows up here and not at the first state
    // hash.
    if (!Flush()) {
        error = _error;
        return false;
    }
    return true;
}

// Only adds to memory. The frame's own hash fields are not stored; a hash enters the file through
// `AddStateHash`.
void ReplayWriter::AddFrame(const ReplayFrame& f) {
    if (_fd < 0) return;
    PutU8(_buffer, kFrameTag);
    PutF32(_buffer, f.deltaSeconds);
    PutU32(_buffer, f.keysHeld);
    PutU32(_buffer, f.keysDown);
    PutU32(_buffer, f.keysUp);
    PutF32(_buffer, f.gamepadStick.x);
    PutF32(_buffer, f.gamepadStick.y);
    // Events past the 1024th are dropped, as the parser refuses a frame that holds more.
    const size_t count = std::min(f.events.size(), Replay::kMaxEventsPerFrame);
    PutU16(_buffer, static_cast<uint16_t>(count));
    for (size_t i = 0; i < count; ++i) {
        const ReplayEvent& e = f.events[i];
        PutU8(_buffer, static_cast<uint8_t>(e.kind));
        PutF32(_buffer, e.x);
        PutF32(_buffer, e.y);
        PutU32(_buffer, static_cast<uint32_t>(e.id));
    }
    ++_frames;
}

void ReplayWriter::AddStateHash(uint64_t hash) {
    // A hash belongs to the frame before it, and the parser refuses one for frame 0.
    if (_fd < 0 || _frames == 0) return;
    PutU8(_buffer, kHashTag);
    PutU64(_buffer, _frames);
    PutU64(_buffer, hash);
    // The result is not needed here: a failure is remembered and reported by `Finish`.
    Flush();
}

bool ReplayWriter::Flush() {
    size_t done = 0;
    // A write may take only part of the buffer, hence the loop. After one failure nothing more is
    // written, so no later record lands behind a torn one.
    while (!_failed && done < _buffer.size()) {
        const ssize_t n = ::write(_fd, _buffer.data() + done, _buffer.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            _failed = true;
            _error = n < 0 ? std::strerror(errno) : "nothing was written";
            break;
        }
        done += static_cast<size_t>(n);
    }
    // Emptied after a failure too; otherwise the records of a long run would pile up in memory.
    _buffer.clear();
    return !_failed;
}

bool ReplayWriter::Finish(std::string& error) {
    // Without an open file there is nothing to finish, which counts as success.
    if (_fd < 0) return true;
    PutU8(_buffer, kEndTag);
    PutU64(_buffer, _frames);
    const bool flushed = Flush();
    // Closing can report a write error that the writes themselves did not, so its result counts as
    // well.
    const bool closed = ::close(_fd) == 0;
    // Cleared even when closing failed, so the destructor does not close the same number again.
    _fd = -1;
    if (!flushed || !closed) {
        error = !flushed ? _error : std::strerror(errno);
        return false;
    }
    return true;
}

void StateHasher::Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        // XOR first, then multiply by the 64-bit FNV prime: the order is what makes it FNV-1a, and
        // swapping the two would change the hashes.
        _h ^= p[i];
        _h *= 1099511628211ull;
    }
}

void StateHasher::U64(uint64_t v) {
    unsigned char b[8];
    // Splits the value by shifts, so machines of either byte order hash the same bytes.
    for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
    Bytes(b, sizeof b);
}

// Hashes the exact bits, widened to eight bytes; 0.0 and -0.0 therefore give different hashes
// although they compare equal.
void StateHasher::F32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    U64(bits);
}

void StateHasher::F64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    U64(bits);
}

void StateHasher::Text(const std::string& s) {
    // The length goes first to mark where a text ends: without it "ab" then "c" would hash like
    // "a" then "bc".
    U64(s.size());
    Bytes(s.data(), s.size());
}

}  // namespace bc
