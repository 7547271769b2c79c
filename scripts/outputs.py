"""Writing what a content generator makes, or with --check only comparing it with the checked-in
files, and the PNG encoding the picture generators share. Standard library only."""
import os
import struct
import sys
import zlib


REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))


def write_outputs(files, generator, check=None):
    """files: path -> bytes or str (str is written as UTF-8). Writes the files that differ, or with
    `check` (default: --check on the command line) lists them; returns the exit status, 1 when a
    checked file is out of date."""
    if check is None:
        check = "--check" in sys.argv[1:]
    stale = []
    for path, content in files.items():
        data = content.encode("utf-8") if isinstance(content, str) else content
        try:
            with open(path, "rb") as f:
                if f.read() == data:
                    continue
        except OSError:
            pass
        if check:
            stale.append(os.path.relpath(path, REPO))
        else:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
            print("wrote", os.path.relpath(path, REPO))
    if stale:
        print("out of date (run scripts/%s):" % generator, *stale, sep="\n  ")
        return 1
    return 0


def png(width, height, channels, pixels):
    """A PNG file of 8-bit RGB (channels 3) or RGBA (channels 4) pixels, rows top to bottom, no
    filter, deflated at level 9."""
    row = width * channels
    raw = b"".join(b"\0" + bytes(pixels[y * row:(y + 1) * row]) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    colour_type = {3: 2, 4: 6}[channels]
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def read_png(path):
    """(width, height, channels, pixels) of a PNG that png() wrote: 8-bit RGB or RGBA, every row
    unfiltered. Any other PNG raises ValueError."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG file")
    pos, header, idat = 8, None, b""
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
    if not header or header[2] != 8 or header[3] not in (2, 6) or header[6] != 0:
        raise ValueError(path + ": not an 8-bit RGB or RGBA PNG without interlacing")
    width, height, channels = header[0], header[1], 3 if header[3] == 2 else 4
    raw, row = zlib.decompress(idat), width * channels
    if any(raw[y * (row + 1)] != 0 for y in range(height)):
        raise ValueError(path + ": a row is filtered")
    return width, height, channels, b"".join(raw[y * (row + 1) + 1:(y + 1) * (row + 1)] for y in range(height))
