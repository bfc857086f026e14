#!/usr/bin/env python3
"""wav_difference.py [--explain] A.wav B.wav: the largest difference between two 32-bit float
WAV files, sample by sample, printed as a number (0 when they hold the same samples); "length"
when their channel counts or lengths differ. Exit status 2 when a file is no float WAV.
With --explain, a line for a failure report instead: where the largest difference is (frame and
channel), both samples there with their bytes, how many samples differ by more than 1 and the
first of them, and each file's peak and where it is."""
import struct
import sys


def samples(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[0:4] != b"RIFF" or data[8:12] != b"WAVE":
        sys.exit(f"{path}: not a WAV file")
    pos, fmt, body = 12, None, None
    while pos + 8 <= len(data):
        kind, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        chunk = data[pos + 8:pos + 8 + size]
        if kind == b"fmt ":
            fmt = struct.unpack("<HHIIHH", chunk[:16])
        elif kind == b"data":
            body = chunk
        pos += 8 + size + (size & 1)
    # Format 3 is float; 0xFFFE (extensible) carries float in its sub-format.
    if not fmt or body is None or fmt[0] not in (3, 0xFFFE) or fmt[5] != 32:
        print(f"{path}: no 32-bit float samples", file=sys.stderr)
        sys.exit(2)
    return fmt[1], struct.unpack(f"<{len(body) // 4}f", body[:len(body) // 4 * 4])


def describe(v):
    raw = struct.pack("<f", v)
    text = "".join(chr(b) if 32 <= b < 127 else "." for b in raw)
    return f"{v!r} (bytes {raw.hex()} '{text}')"


def peak(name, channels, s):
    i = max(range(len(s)), key=lambda k: abs(s[k]), default=None)
    if i is None:
        return f"{name}: empty"
    return f"{name} peak {describe(s[i])} at frame {i // channels} channel {i % channels}"


explain = len(sys.argv) > 1 and sys.argv[1] == "--explain"
paths = sys.argv[2:4] if explain else sys.argv[1:3]
channels_a, a = samples(paths[0])
channels_b, b = samples(paths[1])
if channels_a != channels_b or len(a) != len(b):
    print(f"{len(a)} samples in {channels_a} channels against {len(b)} in {channels_b}"
          if explain else "length")
elif not explain:
    print(max((abs(x - y) for x, y in zip(a, b)), default=0.0))
else:
    i = max(range(len(a)), key=lambda k: abs(a[k] - b[k]), default=None)
    if i is None:
        print("no samples")
    else:
        frames = len(a) // channels_a
        far = [k for k in range(len(a)) if not abs(a[k] - b[k]) <= 1.0]
        where = ", ".join(f"{k // channels_a}/{k % channels_a}" for k in far[:8])
        print(f"largest at frame {i // channels_a} of {frames}, channel {i % channels_a}: "
              f"{describe(a[i])} against {describe(b[i])}; "
              f"{len(far)} differ by more than 1 (frame/channel {where}); "
              f"{peak('first', channels_a, a)}; {peak('second', channels_b, b)}")
