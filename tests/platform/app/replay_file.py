#!/usr/bin/env python3
"""Reads and edits bonecall replay files for the replay checks.

  replay_file.py summary FILE              frames, frames with keys held, with events, state checks
  replay_file.py stick FILE OUT FRAME X Y  OUT is FILE with frame FRAME's (1-based) gamepad stick set
"""
import struct
import sys


def parse(data):
    assert data[:8] == b"BCREPLAY", "not a replay"
    pos = 8 + 4

    def text(p):
        n = struct.unpack_from("<H", data, p)[0]
        return p + 2 + n

    pos = text(pos)          # game version
    pos += 4                 # seed
    pos = text(pos)          # scene
    pos = text(pos)          # level
    pos += 1                 # autopilot
    files = struct.unpack_from("<I", data, pos)[0]
    pos += 4
    for _ in range(files):
        pos = text(pos)
        size = struct.unpack_from("<I", data, pos)[0]
        pos += 4 + size
    frames, hashes = [], 0
    while pos < len(data):
        tag = data[pos:pos + 1]
        if tag == b"F":
            dt, held, down, up, sx, sy, count = struct.unpack_from("<fIIIffH", data, pos + 1)
            frames.append({"at": pos, "held": held, "events": count})
            pos += 1 + 26 + count * 13
        elif tag == b"H":
            hashes += 1
            pos += 17
        elif tag == b"E":
            pos += 9
        else:
            raise ValueError("unknown record at byte %d" % pos)
    return frames, hashes


def main(argv):
    data = bytearray(open(argv[2], "rb").read())
    frames, hashes = parse(data)
    if argv[1] == "summary":
        print("frames=%d keys=%d events=%d checks=%d" % (
            len(frames), sum(1 for f in frames if f["held"]), sum(1 for f in frames if f["events"]), hashes))
    elif argv[1] == "stick":
        frame = frames[int(argv[4]) - 1]
        struct.pack_into("<ff", data, frame["at"] + 1 + 16, float(argv[5]), float(argv[6]))
        open(argv[3], "wb").write(data)
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
