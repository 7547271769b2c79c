"""The rooms of the levels, one mesh per theme, and the props the level tasks name.

    blender -b --factory-startup --python-exit-code 1 -P scripts/art/make_rooms.py -- OUTDIR

Writes OUTDIR/rooms.glb (a mesh per theme: floor, four walls, ceiling, window, door and the
theme's furniture, with ambient occlusion and a soft ceiling light baked into the vertex colours)
and OUTDIR/props.glb (a mesh per prop, modelled at its real size around its own centre, so that a
level puts it where its script expects it with a scale of one).

Every room spans the same box as the level layouts: x from -5 to 5, z from -5 to 8, 3 m high. The
walls and the ceiling face inward only, so a camera outside the box (the overview camera) sees
through them. The floor and the upper walls are the slots "Floor" and "Wall", which the game
fills with its tiled textures; everything else keeps the colours given here.
"""
import math
import os
import sys

import bmesh
import bpy
from mathutils import Matrix, Vector

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402

DECLARED = c.declared("rooms")
PROPS = c.declared("props")
X0, X1, Z0, Z1, H = -5.0, 5.0, -5.0, 8.0, 3.0
RAIL = 0.9  # the chair rail: wainscot below, wallpaper above


def panel(name, origin, u, v, ulen, vlen, inward, mat, cell=0.65):
    """A flat grid (game space): origin + s*u + t*v, with UVs in metres, facing `inward`."""
    bm = bmesh.new()
    nu, nv = max(1, round(ulen / cell)), max(1, round(vlen / cell))
    o, u, v = Vector(origin), Vector(u), Vector(v)
    verts = [[bm.verts.new(c.G(*(o + u * (ulen * i / nu) + v * (vlen * j / nv)))) for j in range(nv + 1)] for i in range(nu + 1)]
    uv = bm.loops.layers.uv.new()
    want = c.G(*inward)
    for i in range(nu):
        for j in range(nv):
            f = bm.faces.new([verts[i][j], verts[i + 1][j], verts[i + 1][j + 1], verts[i][j + 1]])
            f.normal_update()
            if f.normal.dot(want) < 0:
                f.normal_flip()
            for loop in f.loops:
                p = Vector((-loop.vert.co.x, loop.vert.co.z, -loop.vert.co.y)) - o
                loop[uv].uv = (p.dot(u) / u.length, p.dot(v) / v.length)
    obj = c.new_object(name, bm, mat)
    for p in obj.data.polygons:
        p.use_smooth = False
    return obj


def shell(theme, m, ceiling=True):
    parts = [panel("Floor", (X0, 0, Z0), (1, 0, 0), (0, 0, 1), X1 - X0, Z1 - Z0, (0, 1, 0), m["Floor"])]
    if ceiling:
        parts.append(panel("Ceiling", (X0, H, Z0), (1, 0, 0), (0, 0, 1), X1 - X0, Z1 - Z0, (0, -1, 0), m["Ceiling"], 1.3))
    walls = [((X0, 0, Z1), (1, 0, 0), X1 - X0, (0, 0, -1)), ((X1, 0, Z0), (0, 0, 1), Z1 - Z0, (-1, 0, 0)),
             ((X0, 0, Z0), (0, 0, 1), Z1 - Z0, (1, 0, 0)), ((X0, 0, Z0), (1, 0, 0), X1 - X0, (0, 0, 1))]
    height = H if ceiling else 1.1
    for k, (o, u, length, inward) in enumerate(walls):
        if ceiling:
            parts.append(panel("Wainscot", o, u, (0, 1, 0), length, RAIL, inward, m["Wainscot"], 0.45))
            parts.append(panel("Wall", (o[0], RAIL, o[2]), u, (0, 1, 0), length, height - RAIL, inward, m["Wall"]))
        # Skirting and rail, a finger's width proud of the wall.
        centre = Vector(o) + Vector(u) * length / 2 + Vector(inward) * 0.02
        size = [abs(u[0]) * length + 0.04 + abs(inward[0]) * 0.04, 0, abs(u[2]) * length + 0.04 + abs(inward[2]) * 0.04]
        for y, h in ((0.06, 0.12), (RAIL, 0.05)) if ceiling else ():
            parts.append(c.box("Trim", (centre.x, y, centre.z), (size[0], h, size[2]), m["Trim"]))
    if not ceiling:
        parts += fence(m)
    return parts


def fence(m):
    """A picket fence all round the garden, with hedges behind it."""
    parts = []
    for (a, b) in (((X0, Z1), (X1, Z1)), ((X0, Z0), (X0, Z1)), ((X1, Z0), (X1, Z1)), ((X0, Z0), (X1, Z0))):
        a, b = Vector((a[0], 0, a[1])), Vector((b[0], 0, b[1]))
        length = (b - a).length
        n = int(length / 0.3)
        for k in range(n + 1):
            p = a + (b - a) * (k / n)
            parts.append(c.box("Picket", (p.x, 0.45, p.z), (0.1, 0.9, 0.1), m["Trim"]))
        mid = (a + b) / 2
        for y in (0.3, 0.7):
            parts.append(c.box("Rail", (mid.x, y, mid.z), (abs(b.x - a.x) + 0.1, 0.06, abs(b.z - a.z) + 0.1), m["Trim"]))
        for k in range(int(length / 1.4)):
            p = a + (b - a) * ((k + 0.5) / int(length / 1.4))
            out = Vector((p.x, 0, p.z)) - Vector((0, 0, 1.5))
            d = Vector((-(b - a).z, 0, (b - a).x)).normalized()
            if d.dot(Vector((p.x, 0, p.z - 1.5))) < 0:
                d = -d
            q = p + d * 0.5
            parts.append(c.ellipsoid("Hedge", (q.x, 0.75, q.z), (0.75, 0.75, 0.6), m["Leaf"], segments=10, rings=7))
    return parts


def window(m, x, z_wall, width=1.6, height=1.1, bottom=1.2):
    """A window in the back wall: a sky-blue pane behind a white frame with a cross bar."""
    z = z_wall - 0.015
    parts = [c.box("Pane", (x, bottom + height / 2, z), (width, height, 0.01), m["Sky"])]
    for dx in (-width / 2, 0, width / 2):
        parts.append(c.box("Frame", (x + dx, bottom + height / 2, z - 0.03), (0.07, height + 0.07, 0.06), m["Trim"], 0.01))
    for dy in (0, height / 2, height):
        parts.append(c.box("Frame", (x, bottom + dy, z - 0.03), (width + 0.07, 0.07, 0.06), m["Trim"], 0.01))
    parts.append(c.box("Sill", (x, bottom - 0.04, z - 0.08), (width + 0.3, 0.06, 0.16), m["Trim"], 0.01))
    return parts


def door(m, z):
    """A door in the right wall."""
    x = X1 - 0.03
    return [c.box("Door", (x, 1.0, z), (0.05, 2.0, 0.9), m["Door"], 0.015),
            c.box("Frame", (x, 2.04, z), (0.08, 0.08, 1.05), m["Trim"]),
            c.ellipsoid("Knob", (x - 0.05, 1.0, z - 0.32), (0.035, 0.035, 0.035), m["Metal"], segments=10, rings=6)]


def rug(m, x, z, radii, colours):
    """A round rug of rings, laid a little above the floor."""
    parts = []
    for k, colour in enumerate(colours):
        r = radii * (1 - k / len(colours))
        parts.append(c.cylinder("Rug", (x, 0.004 + 0.002 * k, z), r, 0.004, m[colour], segments=40))
    return parts


def cabinet(m, centre, size, body, handle="Metal"):
    x, y, z = centre
    parts = [c.box("Cabinet", centre, size, m[body], 0.02)]
    parts.append(c.box("Handle", (x, y + size[1] * 0.3, z - size[2] / 2 - 0.015), (0.12, 0.025, 0.025), m[handle], 0.005))
    return parts


def plant(m, x, z, scale=1.0):
    return [c.cylinder("Pot", (x, 0.18 * scale, z), 0.16 * scale, 0.36 * scale, m["Pot"], radius2=0.2 * scale),
            c.ellipsoid("Leaves", (x, 0.62 * scale, z), (0.3 * scale, 0.32 * scale, 0.3 * scale), m["Leaf"], 14, 9),
            c.ellipsoid("Leaves", (x + 0.12 * scale, 0.82 * scale, z), (0.18 * scale, 0.2 * scale, 0.18 * scale), m["Leaf"], 12, 8)]


def shelf(m, x, z, width=1.6, rows=3, toys=True):
    parts = []
    for k in range(rows + 1):
        parts.append(c.box("Shelf", (x, 0.05 + k * 0.45, z), (width, 0.05, 0.35), m["Wood"], 0.01))
    for sx in (-1, 1):
        parts.append(c.box("Side", (x + sx * width / 2, 0.05 + rows * 0.225, z), (0.05, rows * 0.45 + 0.05, 0.35), m["Wood"], 0.01))
    if toys:
        colours = ["Red", "Blue", "Yellow", "Green"]
        for k in range(rows):
            for j in range(4):
                px = x - width / 2 + 0.25 + j * (width - 0.5) / 3
                col = colours[(j + k) % 4]
                if (j + k) % 3 == 0:
                    parts.append(c.ellipsoid("Ball", (px, 0.2 + k * 0.45, z), (0.11, 0.11, 0.11), m[col], 12, 8))
                else:
                    parts.append(c.box("Block", (px, 0.17 + k * 0.45, z), (0.16, 0.18, 0.16), m[col], 0.015))
    return parts


def furniture(theme, m):
    f = []
    if theme == "kitchen":
        for k in range(5):
            f += cabinet(m, (-4.45 + k * 0.8, 0.45, 7.65), (0.78, 0.86, 0.6), "Cupboard")
        f.append(c.box("Worktop", (-2.85, 0.9, 7.62), (4.1, 0.06, 0.68), m["Worktop"], 0.01))
        for k in range(4):
            f += cabinet(m, (-4.45 + k * 0.8, 2.05, 7.8), (0.78, 0.7, 0.35), "Cupboard")
        f.append(c.box("Fridge", (4.35, 0.95, 7.45), (0.9, 1.9, 0.85), m["White"], 0.05))
        f.append(c.box("Handle", (3.95, 1.2, 7.0), (0.04, 0.5, 0.04), m["Metal"], 0.01))
        f.append(c.cylinder("Table", (-3.2, 0.72, 3.0), 0.55, 0.05, m["Wood"], 28))
        f.append(c.cylinder("Leg", (-3.2, 0.36, 3.0), 0.06, 0.72, m["Wood"], 12))
        f.append(c.cylinder("Foot", (-3.2, 0.02, 3.0), 0.3, 0.04, m["Wood"], 20))
        f += plant(m, 4.5, 2.0)
    elif theme == "bathroom":
        f += cabinet(m, (-3.5, 0.42, 7.7), (1.0, 0.8, 0.55), "White")
        f.append(c.ellipsoid("Basin", (-3.5, 0.86, 7.65), (0.4, 0.1, 0.25), m["White"], 20, 10))
        f.append(c.box("Mirror", (-3.5, 1.7, 7.97), (0.8, 0.9, 0.02), m["Sky"], 0.01))
        f.append(c.ellipsoid("Toilet", (-1.8, 0.3, 7.55), (0.22, 0.3, 0.3), m["White"], 16, 10))
        f.append(c.box("Cistern", (-1.8, 0.75, 7.85), (0.45, 0.4, 0.18), m["White"], 0.04))
        f.append(c.cylinder("Rail", (X1 - 0.08, 1.2, 3.5), 0.02, 1.0, m["Metal"], 8, axis="z"))
        f.append(c.box("Towel", (X1 - 0.1, 0.95, 3.5), (0.04, 0.5, 0.8), m["Towel"], 0.02))
        f += plant(m, 4.5, 7.4, 0.8)
    elif theme in ("playroom", "nursery", "bedroom"):
        f += shelf(m, 3.6, 7.7, toys=theme != "bedroom")
        if theme == "playroom":
            f += rug(m, 0.0, 1.5, 2.0, ["Cream", "Mint", "Pink", "Cream"])
            f += [c.box("Block", (-1.2 + 0.25 * k, 0.09, 0.2 + 0.1 * k), (0.18, 0.18, 0.18), m[["Red", "Blue", "Yellow"][k]], 0.02)
                  for k in range(3)]
        if theme == "nursery":
            f += rug(m, 0.0, 1.8, 1.9, ["Cream", "Mint", "Cream", "Pink", "Cream"])
            f += cabinet(m, (-3.9, 0.5, 7.6), (1.2, 1.0, 0.6), "White", "Wood")
            f.append(c.ellipsoid("Lamp", (-3.9, 1.2, 7.6), (0.18, 0.2, 0.18), m["Yellow"], 14, 8))
        if theme == "bedroom":
            f += rug(m, 0.5, 3.0, 1.6, ["Cream", "Sky", "Cream"])
            f.append(c.box("Wardrobe", (-4.4, 1.0, 6.8), (1.0, 2.0, 1.6), m["Wood"], 0.03))
            f.append(c.box("Nightstand", (3.0, 0.3, 7.3), (0.5, 0.6, 0.5), m["White"], 0.03))
    elif theme in ("living", "party"):
        f.append(c.box("Rug", (0.0, 0.005, 3.0), (3.4, 0.01, 2.2), m["Cream"]))
        f.append(c.box("TvUnit", (1.0, 0.3, 7.7), (2.0, 0.6, 0.5), m["Wood"], 0.03))
        f.append(c.box("Tv", (1.0, 1.0, 7.85), (1.4, 0.8, 0.06), m["Dark"], 0.02))
        f += shelf(m, -4.6 if theme == "living" else 4.0, 6.0 if theme == "living" else 7.7, 1.2, 3, True)
        f += plant(m, 4.4, 7.4)
        if theme == "party":
            for k in range(14):
                x = X0 + 0.4 + k * (X1 - X0 - 0.8) / 13
                sag = 2.55 - 0.25 * math.sin(math.pi * k / 13)
                f.append(c.cylinder("Flag", (x, sag, Z1 - 0.06), 0.12, 0.22, m[["Red", "Yellow", "Blue", "Pink"][k % 4]],
                                    3, axis="z", radius2=0.0))
            for k, col in enumerate(["Red", "Blue", "Yellow"]):
                f.append(c.ellipsoid("Balloon", (-4.2 + 0.35 * k, 2.2 + 0.15 * k, 7.3), (0.22, 0.27, 0.22), m[col], 14, 10))
    elif theme == "office":
        for k in range(3):
            f += cabinet(m, (-4.5, 0.65, 6.8 - k * 0.65), (0.6, 1.3, 0.6), "Grey")
        f += plant(m, 4.4, 7.4, 1.3)
        f.append(c.cylinder("Cooler", (-1.0, 0.55, 7.6), 0.2, 1.1, m["White"], 16))
        f.append(c.cylinder("Bottle", (-1.0, 1.3, 7.6), 0.16, 0.4, m["Sky"], 16))
    elif theme == "garden":
        f.append(c.cylinder("Trunk", (-3.8, 1.0, 6.8), 0.18, 2.0, m["Wood"], 12))
        f.append(c.ellipsoid("Crown", (-3.8, 2.4, 6.8), (1.1, 0.9, 1.1), m["Leaf"], 16, 10))
        f += [c.ellipsoid("Stone", (4.2 - 0.4 * k, 0.04, -1.0 + 0.5 * k), (0.18, 0.06, 0.14), m["Grey"], 10, 6) for k in range(4)]
    return f


# ---------------------------------------------------------------- props

def props(m):
    """Each prop around its own centre (the point a level places), at its real size."""
    out = {}
    # A feeding bottle, 30 cm tall with its teat.
    out["Bottle"] = [c.cylinder("Glass", (0, -0.03, 0), 0.07, 0.24, m["Milk"], 18),
                     c.cylinder("Collar", (0, 0.1, 0), 0.075, 0.04, m["Blue"], 18),
                     c.ellipsoid("Teat", (0, 0.14, 0), (0.04, 0.05, 0.04), m["Yellow"], 12, 8)]
    # A rubber duck, 30 cm across.
    out["Duck"] = [c.ellipsoid("Body", (0, -0.04, 0), (0.13, 0.1, 0.16), m["Yellow"], 16, 10),
                   c.ellipsoid("Head", (0, 0.08, 0.07), (0.08, 0.08, 0.08), m["Yellow"], 14, 9),
                   c.ellipsoid("Beak", (0, 0.07, 0.15), (0.04, 0.02, 0.04), m["Orange"], 10, 6)]
    out["Duck"] += [c.ellipsoid("Eye", (s * 0.04, 0.11, 0.135), (0.012, 0.015, 0.01), m["Dark"], 8, 6) for s in (-1, 1)]
    # A bath tub, 1.8 by 1.2 m and 0.6 m deep, hollow.
    tub = c.ellipsoid("Tub", (0, 0.15, 0), (0.9, 0.45, 0.6), m["White"], 28, 14, keep=lambda p: p.y < 0.2)
    inner = c.ellipsoid("Inside", (0, 0.15, 0), (0.82, 0.4, 0.52), m["Bath"], 28, 14, keep=lambda p: p.y < 0.25)
    for poly in inner.data.polygons:
        poly.flip()
    rim = c.torus("Rim", (0, 0.24, 0), 1.0, 0.06, m["White"], facing="y", segments=40)
    rim.data.transform(Matrix.Diagonal((0.86, 0.57, 1.0, 1.0)))
    out["Tub"] = [tub, inner, rim]
    # A high chair, 0.7 m cube, its seat at the top.
    hc = []
    for sx in (-1, 1):
        for sz in (-1, 1):
            hc.append(c.cylinder("Leg", (sx * 0.28, -0.05, sz * 0.28), 0.03, 0.6, m["Wood"], 8))
    hc.append(c.box("Seat", (0, 0.27, 0), (0.5, 0.06, 0.5), m["Yellow"], 0.02))
    hc.append(c.box("Back", (0, 0.55, -0.23), (0.5, 0.55, 0.06), m["Yellow"], 0.02))
    hc.append(c.box("Bar", (0, 0.08, 0.28), (0.56, 0.04, 0.04), m["Wood"], 0.01))
    out["HighChair"] = hc
    # A crib, 1.4 by 0.9 m and 0.9 m high, with bars and a mattress.
    cr = [c.box("Mattress", (0, -0.12, 0), (1.3, 0.16, 0.8), m["Sky"], 0.04)]
    for sx in (-1, 1):
        for sz in (-1, 1):
            cr.append(c.cylinder("Post", (sx * 0.68, 0.0, sz * 0.43), 0.035, 0.9, m["White"], 10))
            cr.append(c.ellipsoid("Knob", (sx * 0.68, 0.47, sz * 0.43), (0.045, 0.045, 0.045), m["White"], 10, 6))
        cr.append(c.box("End", (sx * 0.68, 0.05, 0), (0.05, 0.7, 0.86), m["White"], 0.02))
    for sz in (-1, 1):
        cr.append(c.box("Rail", (0, 0.4, sz * 0.43), (1.36, 0.05, 0.05), m["White"], 0.01))
        cr.append(c.box("Base", (0, -0.22, sz * 0.43), (1.36, 0.08, 0.05), m["White"], 0.01))
        for k in range(11):
            cr.append(c.cylinder("Bar", (-0.6 + 0.12 * k, 0.09, sz * 0.43), 0.015, 0.62, m["White"], 6))
    out["Crib"] = cr
    # An oven, 1.2 by 1 by 1 m, its door facing the room (-Z).
    out["Oven"] = [c.box("Body", (0, 0, 0), (1.2, 1.0, 1.0), m["White"], 0.03),
                   c.box("Window", (0, -0.05, -0.505), (0.8, 0.5, 0.02), m["Dark"], 0.01),
                   c.box("Handle", (0, 0.28, -0.53), (0.7, 0.04, 0.04), m["Metal"], 0.01)]
    out["Oven"] += [c.cylinder("Knob", (-0.4 + 0.27 * k, 0.42, -0.51), 0.04, 0.03, m["Dark"], 10, axis="z") for k in range(4)]
    return out


def main():
    out = c.out_dir()
    c.reset()
    m = {n: c.material(n, rgb) for n, rgb in DECLARED["colours"].items()}
    made = []
    for theme, slots in DECLARED["themes"].items():
        mats = dict(m)
        mats["Wainscot"] = c.material("Wainscot" + theme.title(), slots["wainscot"])
        parts = shell(theme, mats, ceiling=theme != "garden") + window(mats, 2.5 if theme != "kitchen" else 0.5, Z1) + \
            (door(mats, -2.5) if theme != "garden" else []) + furniture(theme, mats)
        # The trim sits on the walls' edges: as an occluder it would black out the rows under it.
        occluders = [o for o in parts if not o.name.startswith(("Trim", "Frame", "Sill", "Pane"))]
        c.bake_light(parts, occluders, rays=24, reach=0.8, floor=0.35, light=((0, H - 0.2, 2.0), 9.0))
        room = c.join(parts, "Room" + theme.title())
        made.append(room)
        # Keep the rooms apart in Blender only; the exporter writes each mesh at its own origin.
    for name, parts in props(m).items():
        c.bake_light(parts, parts, rays=16, reach=0.3, floor=0.5)
        made.append(c.join(parts, name))
    tris = {o.name: c.triangles([o]) for o in made}
    for o in made:
        budget = DECLARED["triangles"] if o.name.startswith("Room") else PROPS["triangles"]
        assert tris[o.name] <= budget, f"{o.name}: {tris[o.name]} triangles, budget {budget}"
    bpy.ops.object.select_all(action="DESELECT")
    for o in made:
        o.select_set(o.name.startswith("Room"))
    bpy.ops.export_scene.gltf(filepath=os.path.join(out, "rooms.glb"), export_format="GLB", use_selection=True,
                              export_colors=True, export_apply=True, export_animations=False, export_skins=False,
                              export_cameras=False, export_lights=False)
    for o in made:
        o.select_set(not o.name.startswith("Room"))
    bpy.ops.export_scene.gltf(filepath=os.path.join(out, "props.glb"), export_format="GLB", use_selection=True,
                              export_colors=True, export_apply=True, export_animations=False, export_skins=False,
                              export_cameras=False, export_lights=False)
    print(" ".join(f"{k}: {v}" for k, v in tris.items()))


main()
