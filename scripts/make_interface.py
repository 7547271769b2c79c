#!/usr/bin/env python3
"""Draws the shipped game's interface art into content/game/interface/ from vector shapes.

    scripts/make_interface.py            # writes the panels, buttons, bars and icons as RGBA PNG files
    scripts/make_interface.py --check    # exit 1 if a checked-in picture differs from what it draws

Every picture is a few shapes (rounded rectangles, circles, polygons, strokes) rasterised with
anti-aliased edges and real transparency, so icons sit on any panel without a square around them.
The panels, buttons and bars are white, rounded and meant for nine-slice drawing (their borders are
in content/game/assets.json) and tinted by the widget's colour. Standard library only, and
deterministic: the same script writes the same bytes.
"""
import os
import sys

from outputs import png, write_outputs

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "game", "interface")
SS = 4  # samples per pixel side
files = {}  # path -> the PNG drawn for it


# Shapes answer "is this point inside?" in picture units (0..size).
def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        cx, cy = min(max(x, x0 + r), x1 - r), min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r and x0 <= x <= x1 and y0 <= y <= y1
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, width):
    return lambda x, y: (r - width) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def polygon(points):
    def inside(x, y):
        c = False
        n = len(points)
        for i in range(n):
            (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                c = not c
        return c
    return inside


def stroke(points, width):
    """A polyline with round joints."""
    def inside(x, y):
        for (ax, ay), (bx, by) in zip(points, points[1:]):
            dx, dy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
            if (x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2 <= (width / 2) ** 2:
                return True
        return False
    return inside


def draw(name, size, layers):
    """layers: (shape, (r, g, b, a)) painted in order, each edge anti-aliased by supersampling."""
    w = h = size
    out = [0] * (w * h * 4)
    for y in range(h):
        for x in range(w):
            r = g = b = a = 0.0
            for shape, (cr, cg, cb, ca) in layers:
                hits = 0
                for sy in range(SS):
                    for sx in range(SS):
                        if shape(x + (sx + 0.5) / SS, y + (sy + 0.5) / SS):
                            hits += 1
                if not hits:
                    continue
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
    right = lambda shape: (lambda x, y: x > 80 and shape(x, y))  # the sound waves, right of the speaker
    draw("soundOn", 128, [(speaker, blue), (right(ring(72, 64, 30, 9)), blue), (right(ring(72, 64, 50, 9)), blue)])
    draw("soundOff", 128, [(speaker, (150, 150, 165, 255)), (stroke([(86, 44), (118, 84)], 11), (230, 57, 70, 255)),
                           (stroke([(118, 44), (86, 84)], 11), (230, 57, 70, 255))])
    draw("pause", 128, [(circle(64, 64, 60), (255, 255, 255, 230)), (rounded_rect(42, 34, 58, 94, 6), (60, 60, 90, 255)),
                        (rounded_rect(70, 34, 86, 94, 6), (60, 60, 90, 255))])
    pink, ribbon = (255, 143, 177, 255), (255, 209, 102, 255)
    draw("gift", 128, [(rounded_rect(18, 54, 110, 118, 10), pink), (rounded_rect(12, 38, 116, 60, 8), (255, 110, 150, 255)),
                       (rounded_rect(56, 38, 72, 118, 3), ribbon), (ring(48, 30, 16, 7), ribbon), (ring(80, 30, 16, 7), ribbon)])


    return write_outputs(files, "make_interface.py")


if __name__ == "__main__":
    sys.exit(main())
