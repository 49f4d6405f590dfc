/*
 * Writes a small recording through ReplayWriter, reads the file back as a byte string and hands
 * it, whole, cut short or altered, to Replay::Parse. The tests share Recorded(), so the values it
 * writes are tied both to the fields checked after parsing and to the byte offsets that the damage
 * cases compute. Parse reports failure by its return value and an error text. A recording that
 * stops between records is still playable, and the complete flag tells it apart from a finished
 * one.
 */
#include "platform/app/Replay.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

using namespace bc;

namespace {

std::string TempPath() {
    // mkstemp replaces the six X's in place, so the path has to be a writable array. It also
    // creates and opens the file; the descriptor is closed because the writer opens the path by
    // name.
    char path[] = "/tmp/bonecall-replay-test-XXXXXX";
    const int fd = ::mkstemp(path);
    ::close(fd);
    return path;
}

std::string ReadAll(const std::string& path) {
    // Binary mode keeps the bytes exactly as written. A file that cannot be opened yields an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A recording of two frames, the second with a state hash, and its bytes.
std::string Recorded() {
    const std::string path = TempPath();
    ReplayWriter w;
    ReplayHeader h;
    h.gameVersion = "1.2";
    h.seed = 77;
    h.scene = "game";
    h.level = "corridor-1";
    h.autopilot = true;
    // The name's 11 bytes and the content's 12 bytes are counted by hand in the '../Player.j'
    // damage case; changing either length moves its offset.
    h.savedFiles = {{"Player.json", "{\"Money\":25}"}};
    std::string error;
    // EXPECT is used here because ASSERT returns without a value, which does not compile in a
    // function returning a string.
    EXPECT_TRUE(w.Open(path, h, error)) << error;
    ReplayFrame a;
    // The damage test finds the first frame by this float's bytes, so a new duration needs a new
    // search pattern there.
    a.deltaSeconds = 1.0f / 60.0f;
    a.keysHeld = 1u << 3;
    // Bit 8 is in both keysDown and keysUp but not in keysHeld: a key pressed and released within
    // one frame.
    a.keysDown = 1u << 3 | 1u << 8;
    a.keysUp = 1u << 8;
    a.gamepadStick = {0.5f, -0.25f};
    a.events = {{ReplayEvent::Kind::ScreenSize, 405.0f, 720.0f, 0}, {ReplayEvent::Kind::PointerDown, 10.5f, 20.0f, 2},
                {ReplayEvent::Kind::Focus, 0.0f, 0.0f, 1}};
    w.AddFrame(a);
    w.AddFrame(ReplayFrame{});
    // The hash belongs to the frame added last, index 1, so frame 0 reads back without one.
    w.AddStateHash(0x0123456789abcdefull);
    EXPECT_TRUE(w.Finish(error)) << error;
    const std::string bytes = ReadAll(path);
    std::remove(path.c_str());
    return bytes;
}

}  // namespace

TEST(Replay, WhatIsWrittenReadsBack) {
    Replay r;
    std::string error;
    ASSERT_TRUE(Replay::Parse(Recorded(), r, error)) << error;
    EXPECT_EQ(r.header.gameVersion, "1.2");
    EXPECT_EQ(r.header.seed, 77u);
    EXPECT_EQ(r.header.scene, "game");
    EXPECT_EQ(r.header.level, "corridor-1");
    EXPECT_TRUE(r.header.autopilot);
    ASSERT_EQ(r.header.savedFiles.size(), 1u);
    EXPECT_EQ(r.header.savedFiles[0].bytes, "{\"Money\":25}");
    ASSERT_EQ(r.frames.size(), 2u);
    EXPECT_TRUE(r.complete);
    const ReplayFrame& a = r.frames[0];
    EXPECT_FLOAT_EQ(a.deltaSeconds, 1.0f / 60.0f);
    EXPECT_EQ(a.keysHeld, 1u << 3);
    EXPECT_EQ(a.keysDown, 1u << 3 | 1u << 8);
    EXPECT_EQ(a.keysUp, 1u << 8);
    EXPECT_FLOAT_EQ(a.gamepadStick.y, -0.25f);
    ASSERT_EQ(a.events.size(), 3u);
    EXPECT_EQ(a.events[1].kind, ReplayEvent::Kind::PointerDown);
    EXPECT_FLOAT_EQ(a.events[1].x, 10.5f);
    EXPECT_EQ(a.events[1].id, 2);
    EXPECT_FALSE(a.hasHash);
    EXPECT_TRUE(r.frames[1].hasHash);
    EXPECT_EQ(r.frames[1].stateHash, 0x0123456789abcdefull);
}

TEST(Replay, AFileWithoutItsEndPlaysWhatItHolds) {
    const std::string bytes = Recorded();
    Replay r;
    std::string error;
    // The end record is the last 9 bytes. Dropping exactly those leaves whole records, so both
    // frames survive and only the complete flag changes.
    ASSERT_TRUE(Replay::Parse(bytes.substr(0, bytes.size() - 9), r, error)) << error;
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(r.frames.size(), 2u);
}

// Every cut inside the file, and every kind of inconsistency, is a reason, never a crash.
TEST(Replay, DamagedFilesAreRefusedWithAReason) {
    const std::string good = Recorded();
    // 1/60 as a float is 0x3c888889, stored low byte first as 89 88 88 3c.
    const size_t frameAt = good.find("F\x89\x88\x88\x3c");  // the first frame: 'F' then 1/60 as a float
    ASSERT_NE(frameAt, std::string::npos);
    // Counted from the back: 9 bytes of end record, preceded by 17 bytes of state hash.
    const size_t hashAt = good.size() - 9 - 17;
    // Overwrites bytes in place without changing the length, so the offsets worked out from the
    // good file stay valid. Patches holding zero bytes need an explicit length, since a plain
    // literal would stop at the first zero.
    auto with = [&](size_t at, const std::string& bytes) { return good.substr(0, at) + bytes + good.substr(at + bytes.size()); };
    const struct {
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"", "no bonecall replay"},
        {"BCREPLAX" + good.substr(8), "no bonecall replay"},
        {with(8, std::string("\x02\0\0\0", 4)), "format version 2"},
        {with(frameAt, "X"), "unknown record"},
        {with(frameAt + 1, std::string("\0\0\x80\x7f", 4)), "a frame lasts"},            // +inf
        {with(frameAt + 1, std::string("\0\0\0\x40", 4)), "a frame lasts"},              // 2 s
        {with(frameAt + 25, std::string("\xff\xff", 2)), "more than 1024 events"},
        {with(frameAt + 27, "\x09"), "unknown kind 9"},
        {with(hashAt + 1, std::string("\x01", 1)), "a state hash names frame 1 after frame 2"},
        {with(good.size() - 8, std::string("\x05", 1)), "the end names 5 frames"},
        {good + "F", "bytes after the end"},
        // The saved file's name: its length, then 11 bytes, its size and its 12 bytes come before the frame.
        {with(frameAt - 12 - 4 - 11 - 2, std::string("\x0b\0../Player.j", 13)), "a saved file has the name '../Player.j'"},
    };
    for (const auto& c : cases) {
        Replay r;
        std::string error;
        EXPECT_FALSE(Replay::Parse(c.bytes, r, error)) << c.reason;
        // The reason needs to be only a part of the message, so the surrounding wording is free to
        // change.
        EXPECT_NE(error.find(c.reason), std::string::npos) << "wanted '" << c.reason << "', got: " << error;
    }
    // Stops before size - 9, because a cut exactly there removes just the end record and is
    // accepted.
    for (size_t cut = 0; cut + 9 < good.size(); ++cut) {
        if (cut == frameAt || cut == hashAt) continue;  // cut between whole records: a run that stopped
        // A frame without events takes 27 bytes: its event count starts at offset 25 and is two
        // bytes long.
        const size_t secondFrame = hashAt - 27;
        if (cut == secondFrame) continue;
        Replay r;
        std::string error;
        EXPECT_FALSE(Replay::Parse(good.substr(0, cut), r, error)) << "cut at " << cut;
    }
}
