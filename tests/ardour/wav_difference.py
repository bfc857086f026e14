#!/usr/bin/env python3
"""wav_difference.py A.wav B.wav: the largest difference between two 32-bit float WAV files,
sample by sample, printed as a number (0 when they hold the same samples); "length" when their
channel counts or lengths differ. Exit status 2 when a file is no float WAV."""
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


channels_a, a = samples(sys.argv[1])
channels_b, b = samples(sys.argv[2])
if channels_a != channels_b or len(a) != len(b):
    print("length")
else:
    print(max((abs(x - y) for x, y in zip(a, b)), default=0.0))
