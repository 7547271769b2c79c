#!/usr/bin/env python3
"""Draws the shipped game's interface art into content/game/interface/ from vector shapes.

    scripts/make_interface.py            # writes the panels, buttons, bars and icons as RGBA PNG files
    scripts/make_interface.py --check    # exit 1 if a checked-in picture differs from what it draws

Every picture is a few shapes (rounded rectangles, circles, polygons, strokes) rasterised with
anti-aliased edges and real transparency, so icons sit on any panel without a square around them.
The dress-up item thumbnails are drawn the same way, each shape filled with the texture its item
puts on the baby: the catalogue of the menu scene (scenes/menu.json, written by make_menus.py)
names the textures, and assets.json their files (written by make_assets.py), so a changed item
texture makes its thumbnail stale.
The panels, buttons and bars are white, rounded and meant for nine-slice drawing (their borders are
in content/game/assets.json) and tinted by the widget's colour. Standard library only, and
deterministic: the same script writes the same bytes.
"""
import json
import math
import os
import sys

from outputs import png, read_png, write_outputs

CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "game")
OUT = os.path.join(CONTENT, "interface")
SS = 4  # samples per pixel side
files = {}  # path -> the PNG drawn for it


# Shapes answer "is this point inside?" in picture units (0..size); each knows the box it lies in
# (x0, y0, x1, y1), so drawing skips the pixels outside it.
def bounded(inside, box):
    inside.box = box
    return inside


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        cx, cy = min(max(x, x0 + r), x1 - r), min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r and x0 <= x <= x1 and y0 <= y <= y1
    return bounded(inside, (x0, y0, x1, y1))


def circle(cx, cy, r):
    return bounded(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, (cx - r, cy - r, cx + r, cy + r))


def ring(cx, cy, r, width):
    return bounded(lambda x, y: (r - width) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r,
                   (cx - r, cy - r, cx + r, cy + r))


def polygon(points):
    def inside(x, y):
        c = False
        n = len(points)
        for i in range(n):
            (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                c = not c
        return c
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return bounded(inside, (min(xs), min(ys), max(xs), max(ys)))


def stroke(points, width):
    """A polyline with round joints."""
    def inside(x, y):
        for (ax, ay), (bx, by) in zip(points, points[1:]):
            dx, dy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
            if (x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2 <= (width / 2) ** 2:
                return True
        return False
    xs, ys, m = [p[0] for p in points], [p[1] for p in points], width / 2
    return bounded(inside, (min(xs) - m, min(ys) - m, max(xs) + m, max(ys) + m))


def union(*shapes):
    boxes = [s.box for s in shapes]
    return bounded(lambda x, y: any(s(x, y) for s in shapes),
                   (min(b[0] for b in boxes), min(b[1] for b in boxes), max(b[2] for b in boxes), max(b[3] for b in boxes)))


def intersection(*shapes):
    boxes = [s.box for s in shapes]
    return bounded(lambda x, y: all(s(x, y) for s in shapes),
                   (max(b[0] for b in boxes), max(b[1] for b in boxes), min(b[2] for b in boxes), min(b[3] for b in boxes)))


def without(shape, hole):
    return bounded(lambda x, y: shape(x, y) and not hole(x, y), shape.box)


def shifted(shape, dx, dy):
    x0, y0, x1, y1 = shape.box
    return bounded(lambda x, y: shape(x - dx, y - dy), (x0 + dx, y0 + dy, x1 + dx, y1 + dy))


def draw(name, size, layers):
    """layers: (shape, colour) painted in order, each edge anti-aliased by supersampling; a colour
    is (r, g, b, a) or a function of the pixel's centre giving one (a texture fill)."""
    w = h = size
    out = [0] * (w * h * 4)
    for y in range(h):
        for x in range(w):
            r = g = b = a = 0.0
            for shape, colour in layers:
                x0, y0, x1, y1 = shape.box
                if x + 1 < x0 or x > x1 or y + 1 < y0 or y > y1:
                    continue
                hits = 0
                for sy in range(SS):
                    for sx in range(SS):
                        if shape(x + (sx + 0.5) / SS, y + (sy + 0.5) / SS):
                            hits += 1
                if not hits:
                    continue
                cr, cg, cb, ca = colour(x + 0.5, y + 0.5) if callable(colour) else colour
                k = hits / (SS * SS) * ca / 255
                # "over" compositing in premultiplied form
                r = cr * k + r * (1 - k)
                g = cg * k + g * (1 - k)
                b = cb * k + b * (1 - k)
                a = k + a * (1 - k)
            i = (y * w + x) * 4
            if a > 0:
                out[i:i + 4] = [round(r / a), round(g / a), round(b / a), round(a * 255)]
    files[os.path.join(OUT, name + ".png")] = png(w, h, 4, out)


WHITE = (255, 255, 255, 255)
SHADE = (0, 0, 0, 40)


# ---------------------------------------------------------------- dress-up item thumbnails

def texture_fill(name, scale, centre, tile):
    """The texture `name` as a fill, filtered between texels: one texel is `scale` pixels, the
    texture's middle at `centre`; beyond its edges it repeats (`tile`) or its edge texels go on
    (the white around an eye)."""
    textures = json.load(open(os.path.join(CONTENT, "assets.json"), encoding="utf-8"))["textures"]
    w, h, channels, pixels = read_png(os.path.join(CONTENT, textures[name]["file"]))

    def texel(u, v):
        u, v = (u % w, v % h) if tile else (min(max(u, 0), w - 1), min(max(v, 0), h - 1))
        i = (v * w + u) * channels
        return pixels[i:i + 3]

    def colour(x, y):
        u = (x - centre[0]) / scale + w / 2 - 0.5
        v = (y - centre[1]) / scale + h / 2 - 0.5
        u0, v0 = math.floor(u), math.floor(v)
        fu, fv = u - u0, v - v0
        a, b, c, d = texel(u0, v0), texel(u0 + 1, v0), texel(u0, v0 + 1), texel(u0 + 1, v0 + 1)
        return tuple(round((a[k] * (1 - fu) + b[k] * fu) * (1 - fv) + (c[k] * (1 - fu) + d[k] * fu) * fv)
                     for k in range(3)) + (255,)
    return colour


def catalogue():
    """The dress-up catalogue of the menu scene: category -> the textures of items 1, 2, ..."""
    scene = json.load(open(os.path.join(CONTENT, "scenes", "menu.json"), encoding="utf-8"))
    stack = list(scene["objects"])
    while stack:
        o = stack.pop()
        for c in o.get("components", []):
            if c["type"] == "PlayerCustomization":
                data = c["fields"]["playerdata"]
                return {"cloth": data["clothTextue"], "hair": data["hairTextue"], "eye": data["eyeTextue"]}
        stack += o.get("children", [])
    raise SystemExit("scenes/menu.json has no PlayerCustomization catalogue")


THUMB = 96
# A romper: body, sleeves and legs, the neck cut out, tiled with the cloth at two pixels a texel.
ROMPER = without(union(rounded_rect(28, 22, 68, 70, 12), polygon([(32, 24), (12, 42), (22, 52), (34, 42)]),
                       polygon([(64, 24), (84, 42), (74, 52), (62, 42)]), rounded_rect(30, 58, 46, 88, 7),
                       rounded_rect(50, 58, 66, 88, 7)), circle(48, 19, 10))
# A baby's head with its hair: a cap over the top of the head and two curls on it.
HEAD = circle(48, 58, 28)
CAP = circle(48, 54, 32)
HAIR = union(bounded(lambda x, y: CAP(x, y) and y < 50 - 0.25 * abs(x - 48), CAP.box), circle(40, 22, 9),
             circle(54, 18, 10))
# An eye: the almond between two circles (80 px wide, 44 high), the eye texture centred in it.
ALMOND = intersection(circle(48, 73.4, 47.4), circle(48, 22.6, 47.4))
LID = intersection(circle(48, 75.4, 50.4), circle(48, 20.6, 50.4))
SKIN, INK = (255, 219, 196, 255), (70, 50, 60, 255)


def thumbnails():
    for category, names in catalogue().items():
        for n, texture in enumerate(names, 1):
            if category == "cloth":
                layers = [(shifted(ROMPER, 0, 3), SHADE), (ROMPER, texture_fill(texture, 2, (48, 48), tile=True))]
            elif category == "hair":
                layers = [(shifted(union(HEAD, HAIR), 0, 3), SHADE), (HEAD, SKIN), (circle(38, 64, 3.5), INK),
                          (circle(58, 64, 3.5), INK), (HAIR, texture_fill(texture, 3, (48, 48), tile=True))]
            else:
                lashes = [stroke([(48 + dx, 27), (48 + dx * 1.25, 17)], 4) for dx in (-20, 0, 20)]
                # The iris is cut round at its own edge (10 texels out), so its outline is smooth.
                layers = [(union(LID, *lashes), INK), (ALMOND, (250, 250, 250, 255)),
                          (intersection(ALMOND, circle(48, 48, 21.8)), texture_fill(texture, 2.2, (48, 48), tile=False)),
                          (circle(55, 41, 4.5), (255, 255, 255, 220))]  # the glint
            draw("thumb_%s_%d" % (category, n), THUMB, layers)


def main():
    # Nine-slice pieces: 64 px, corners of radius 24 (borders 28 in assets.json), a soft lower edge.
    draw("panel", 64, [(rounded_rect(0, 2, 64, 64, 24), SHADE), (rounded_rect(0, 0, 64, 61, 24), WHITE)])
    draw("button", 64, [(rounded_rect(0, 4, 64, 64, 24), (0, 0, 0, 60)), (rounded_rect(0, 0, 64, 59, 24), WHITE),
                        (rounded_rect(6, 4, 58, 22, 10), (255, 255, 255, 90))])
    draw("bar", 32, [(rounded_rect(0, 0, 32, 32, 16), WHITE)])
    draw("dot", 32, [(circle(16, 16, 15.5), WHITE)])
    # Icons, 128 px.
    gold, deep = (255, 200, 40, 255), (230, 150, 20, 255)
    draw("coin", 128, [(circle(64, 66, 58), deep), (circle(64, 62, 58), gold), (ring(64, 62, 44, 6), deep),
                       (rounded_rect(56, 36, 72, 88, 6), deep)])
    draw("gem", 128, [(polygon([(24, 48), (44, 20), (84, 20), (104, 48), (64, 112)]), (90, 170, 255, 255)),
                      (polygon([(24, 48), (104, 48), (64, 112)]), (60, 130, 230, 255)),
                      (polygon([(44, 20), (64, 48), (84, 20)]), (170, 215, 255, 255))])
    draw("lock", 128, [(ring(64, 52, 30, 12), (90, 90, 110, 255)), (rounded_rect(26, 52, 102, 116, 14), (255, 190, 60, 255)),
                       (circle(64, 78, 9), (120, 80, 20, 255)), (rounded_rect(59, 80, 69, 100, 4), (120, 80, 20, 255))])
    draw("tick", 128, [(circle(64, 64, 60), (82, 183, 136, 255)),
                       (stroke([(36, 66), (56, 86), (94, 44)], 16), WHITE)])
    speaker = polygon([(20, 48), (44, 48), (72, 22), (72, 106), (44, 80), (20, 80)])
    blue = (60, 110, 200, 255)
    right = lambda shape: bounded(lambda x, y: x > 80 and shape(x, y), shape.box)  # the sound waves, right of the speaker
    draw("soundOn", 128, [(speaker, blue), (right(ring(72, 64, 30, 9)), blue), (right(ring(72, 64, 50, 9)), blue)])
    draw("soundOff", 128, [(speaker, (150, 150, 165, 255)), (stroke([(86, 44), (118, 84)], 11), (230, 57, 70, 255)),
                           (stroke([(118, 44), (86, 84)], 11), (230, 57, 70, 255))])
    draw("pause", 128, [(circle(64, 64, 60), (255, 255, 255, 230)), (rounded_rect(42, 34, 58, 94, 6), (60, 60, 90, 255)),
                        (rounded_rect(70, 34, 86, 94, 6), (60, 60, 90, 255))])
    pink, ribbon = (255, 143, 177, 255), (255, 209, 102, 255)
    draw("gift", 128, [(rounded_rect(18, 54, 110, 118, 10), pink), (rounded_rect(12, 38, 116, 60, 8), (255, 110, 150, 255)),
                       (rounded_rect(56, 38, 72, 118, 3), ribbon), (ring(48, 30, 16, 7), ribbon), (ring(80, 30, 16, 7), ribbon)])
    ink = (60, 60, 90, 255)
    draw("clock", 128, [(circle(64, 64, 58), (255, 209, 102, 255)), (circle(64, 64, 46), WHITE),
                        (stroke([(64, 64), (64, 32)], 9), ink), (stroke([(64, 64), (86, 76)], 9), ink),
                        (circle(64, 64, 7), ink)])
    thumbnails()

    return write_outputs(files, "make_interface.py")


if __name__ == "__main__":
    sys.exit(main())
