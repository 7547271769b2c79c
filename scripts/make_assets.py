#!/usr/bin/env python3
"""Synthesises the shipped game's sounds and textures into content/game/.

Everything the game plays or shows is made here from a few lines of maths, so no asset comes from
anywhere else. The output is checked in; run this again only to change an asset:

    scripts/make_assets.py            # writes content/game/audio/*.wav and content/game/textures/*.png
    scripts/make_assets.py --check    # exit 1 if a checked-in asset differs from what this writes

Uses the Python standard library only, and is deterministic: the same script writes the same bytes.
"""
import io
import math
import os
import random
import struct
import sys
import wave

from outputs import png, write_outputs

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "game")
RATE = 16000
files = {}  # path -> the bytes made for it


def emit(relative, data):
    files[os.path.join(ROOT, relative)] = data


# ---------------------------------------------------------------- sound

def envelope(i, n, attack=0.01, release=0.05):
    t = i / RATE
    left = (n - i) / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, left / release) if release > 0 else 1.0
    return a * r


def tone_samples(seconds, freq_at, volume=0.5, shape="sine", attack=0.01, release=0.05):
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        f = freq_at(i / RATE)
        phase += 2 * math.pi * f / RATE
        if shape == "sine":
            v = math.sin(phase)
        elif shape == "square":
            v = 1.0 if math.sin(phase) >= 0 else -1.0
            v *= 0.4
        else:  # soft triangle
            v = 2 / math.pi * math.asin(math.sin(phase))
        out.append(v * volume * envelope(i, n, attack, release))
    return out


def notes(sequence, note_seconds, volume=0.4, shape="triangle"):
    out = []
    for midi in sequence:
        if midi is None:
            out += [0.0] * int(note_seconds * RATE)
            continue
        f = 440.0 * 2 ** ((midi - 69) / 12)
        out += tone_samples(note_seconds, lambda t, f=f: f, volume, shape, 0.01, note_seconds * 0.4)
    return out


def mix(*tracks):
    n = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(n)]


def noise(seconds, volume, seed, decay):
    rng = random.Random(seed)
    n = int(seconds * RATE)
    return [rng.uniform(-1, 1) * volume * math.exp(-decay * i / RATE) for i in range(n)]


def write_wav(name, samples):
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32000)) for s in samples)
        w.writeframes(frames)
    emit(os.path.join("audio", name + ".wav"), out.getvalue())
    return len(samples) / RATE


def sounds():
    made = {}
    # Two four-bar loops: a lullaby for the menus, a livelier tune for play.
    lullaby = [72, 76, 79, 76, 74, 77, 81, 77, 72, 76, 79, 84, 79, 76, 74, 72]
    bass = [48, None, 55, None, 50, None, 53, None, 48, None, 55, None, 53, None, 48, None]
    made["menuMusic"] = write_wav("menuMusic", mix(notes(lullaby, 0.3, 0.3), notes(bass, 0.3, 0.25, "sine")))
    tune = [67, 69, 71, 74, 71, 69, 67, 64, 65, 67, 69, 72, 69, 67, 65, 62]
    made["gameplayMusic"] = write_wav("gameplayMusic", mix(notes(tune, 0.25, 0.25, "square"),
                                                           notes([43, 50] * 8, 0.25, 0.25, "sine")))
    made["click"] = write_wav("click", tone_samples(0.06, lambda t: 1200 - 6000 * t, 0.5, "sine", 0.001, 0.03))
    made["typer"] = write_wav("typer", tone_samples(0.04, lambda t: 1800, 0.25, "square", 0.001, 0.02))
    made["levelComplete"] = write_wav("levelComplete", notes([72, 76, 79, 84, 84], 0.18, 0.45))
    made["levelFailed"] = write_wav("levelFailed", notes([67, 66, 65, 64], 0.3, 0.45, "sine"))
    made["babyCry"] = write_wav("babyCry", tone_samples(
        1.0, lambda t: 450 + 120 * math.sin(2 * math.pi * 5 * t) + 200 * (t if t < 0.5 else 1 - t), 0.4, "triangle", 0.05, 0.2))
    made["pickUp"] = write_wav("pickUp", tone_samples(0.15, lambda t: 500 + 4000 * t, 0.4, "sine", 0.005, 0.05))
    made["drop"] = write_wav("drop", mix(tone_samples(0.2, lambda t: 160 - 400 * t, 0.6, "sine", 0.001, 0.15),
                                         noise(0.2, 0.2, 7, 25)))
    made["cat"] = write_wav("cat", tone_samples(
        0.6, lambda t: 600 + 500 * math.sin(math.pi * t / 0.6), 0.35, "triangle", 0.03, 0.2))
    chirp = tone_samples(0.08, lambda t: 2500 + 15000 * t, 0.3, "sine", 0.005, 0.03)
    made["bird"] = write_wav("bird", chirp + [0.0] * 800 + chirp + [0.0] * 800 + chirp)
    made["coin"] = write_wav("coin", notes([88, 93], 0.08, 0.35, "square"))
    made["splash"] = write_wav("splash", noise(0.5, 0.35, 11, 8))
    return made


# ---------------------------------------------------------------- textures

def write_png(name, width, height, pixel):
    rgb = bytes(c for y in range(height) for x in range(width) for c in pixel(x, y))
    emit(os.path.join("textures", name + ".png"), png(width, height, 3, rgb))
    return width, height


def hex_rgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def shade(rgb, k):
    return tuple(max(0, min(255, int(c * k))) for c in rgb)


def textures():
    made = {}
    size = 32
    # Clothes: a base colour with a pattern each, so two items never look alike.
    cloths = [("ff8fb1", "stripes"), ("7fc8f8", "dots"), ("ffd166", "plain"), ("95d5b2", "checks"),
              ("c8b6ff", "stars"), ("f4a261", "stripes")]
    for i, (colour, pattern) in enumerate(cloths, 1):
        base = hex_rgb(colour)

        def px(x, y, base=base, pattern=pattern):
            on = {"stripes": (y // 4) % 2 == 0,
                  "dots": (x % 8 - 4) ** 2 + (y % 8 - 4) ** 2 < 5,
                  "checks": ((x // 8) + (y // 8)) % 2 == 0,
                  "stars": (x + y) % 11 == 0 or (x - y) % 11 == 0,
                  "plain": False}[pattern]
            return shade(base, 0.75) if on else base
        made["cloth_%d" % i] = write_png("cloth_%d" % i, size, size, px)
    def swatches(prefix, colours, px):
        """One texture per colour, numbered from 1: px(x, y, base) paints it from its base colour."""
        for i, colour in enumerate(colours, 1):
            name = "%s_%d" % (prefix, i)
            made[name] = write_png(name, size, size, lambda x, y, base=hex_rgb(colour): px(x, y, base))

    def iris(x, y, base):
        d = math.hypot(x - 15.5, y - 15.5)
        if d < 4:
            return (20, 20, 20)
        if d < 10:
            return shade(base, 1.1 - d / 20)
        return (250, 250, 250)

    swatches("hair", ["3b2a20", "e9c46a", "8d5524", "1d1d1d", "c1440e", "f2e6d0"],
             lambda x, y, base: shade(base, 0.85 + 0.15 * math.sin(x * 0.8 + y * 0.2)))
    swatches("eyes", ["3a86ff", "2a9d8f", "6f4e37", "7b2cbf", "8a8a8a", "1b4332"], iris)
    swatches("face", ["ffdbc4", "f1c27d", "e0ac69", "c68642", "8d5524"],
             lambda x, y, base: shade(base, 1.0 - 0.1 * ((x - 16) ** 2 + (y - 12) ** 2) / 512))
    swatches("dress", ["ff6b6b", "4ecdc4", "ffe66d", "a29bfe", "55efc4"],
             lambda x, y, base: shade(base, 0.8) if y > 24 else base)
    scenery = {
        "floor": lambda x, y: (200, 160, 120) if (x // 8 + y // 8) % 2 else (180, 140, 100),
        "wall": lambda x, y: (250, 240, 220) if y % 16 else (230, 210, 190),
        "grass": lambda x, y: (70 + (x * 7 + y * 13) % 30, 160 + (x * 3 + y * 5) % 40, 60),
        "water": lambda x, y: (90, 170 + int(20 * math.sin(x * 0.5 + y * 0.3)), 230),
        "toy": lambda x, y: (230, 60, 60) if (x // 16 + y // 16) % 2 else (250, 220, 60),
        "coin": lambda x, y: (250, 200, 40) if math.hypot(x - 15.5, y - 15.5) < 14 else (255, 255, 255),
        "gem": lambda x, y: (80, 200, 250) if abs(x - 15.5) + abs(y - 15.5) < 14 else (255, 255, 255),
        "splash": lambda x, y: (255, 200 - y * 2, 220 - x * 2),
    }
    for name, px in scenery.items():
        made[name] = write_png(name, size, size, px)
    made.update(room_textures())
    return made


def room_textures():
    """Floors and walls of the rooms: each image covers one metre and repeats, light and near white
    where a material tints it."""
    n = 64
    rng = random.Random(5)
    tone = [0.88 + 0.12 * rng.random() for _ in range(16)]

    def planks(x, y):
        row = y // 16                      # four boards a metre
        seam = (x + row * 23) % n          # the board ends step along each row
        board = row * 4 + (x + row * 23) // n
        grain = 0.94 + 0.06 * math.sin(x * 0.45 + math.sin(y * 0.7 + row) * 2.0)
        k = tone[board % 16] * grain * (0.72 if y % 16 in (0, 15) or seam < 1 else 1.0)
        return shade((214, 160, 108), k)

    def tiles(x, y):
        grout = x % 32 in (0, 31) or y % 32 in (0, 31)
        return (200, 200, 196) if grout else shade((250, 250, 246), 0.97 + 0.03 * ((x // 32 + y // 32) % 2))

    def dots(x, y):
        near = min(math.hypot(x % 32 - 16, y % 32 - 16), math.hypot((x + 16) % 32 - 16, (y + 16) % 32 - 16))
        return (255, 255, 255) if near < 4.5 else (236, 236, 236)

    return {name: write_png(name, n, n, px) for name, px in (("planks", planks), ("tiles", tiles), ("dots", dots))}


def main():
    clips = sounds()
    tex = textures()
    status = write_outputs(files, "make_assets.py")
    if status or "--check" in sys.argv[1:]:
        sys.exit(status)
    for name, length in sorted(clips.items()):
        print("clip %-14s %.3f s" % (name, length))
    for name, (w, h) in sorted(tex.items()):
        print("texture %-10s %dx%d" % (name, w, h))


if __name__ == "__main__":
    main()
