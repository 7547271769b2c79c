"""The baby: one rigged body, four hair styles on the same skeleton, and the movement cycles.

    blender -b --factory-startup --python-exit-code 1 -P scripts/art/make_baby.py -- OUTDIR

Writes OUTDIR/baby.glb. The five babies of the game are this model dressed differently: the
engine sets the material slots Face (skin), Dress, Eye and Hair and picks one of the hair meshes,
so the looks table and the dress-up screen change what the player sees without another file.
Parts are rigid on their bones (round shapes overlap at the joints), which keeps the skinning
cheap: one bone per vertex.
"""
import math
import os
import sys

import bpy
from mathutils import Euler, Matrix, Quaternion, Vector

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common as c  # noqa: E402

DECLARED = c.declared("baby")

# Joints, in game space (metres, Y up, the baby faces +Z).
JOINTS = {
    "Root": ((0, 0, 0), (0, 0.1, 0), None),
    "Hips": ((0, 0.28, 0), (0, 0.36, 0), "Root"),
    "Spine": ((0, 0.36, 0), (0, 0.5, 0), "Hips"),
    "Neck": ((0, 0.5, 0), (0, 0.55, 0), "Spine"),
    "Head": ((0, 0.55, 0), (0, 0.8, 0), "Neck"),
}
for side, sx in (("L", -1), ("R", 1)):
    # The baby faces +Z, so its left is the game's -X.
    JOINTS["UpperArm." + side] = ((0.13 * sx, 0.47, 0), (0.19 * sx, 0.38, 0), "Spine")
    JOINTS["LowerArm." + side] = ((0.19 * sx, 0.38, 0), (0.22 * sx, 0.28, 0), "UpperArm." + side)
    JOINTS["UpperLeg." + side] = ((0.075 * sx, 0.28, 0), (0.075 * sx, 0.16, 0), "Hips")
    JOINTS["LowerLeg." + side] = ((0.075 * sx, 0.16, 0), (0.075 * sx, 0.045, 0), "UpperLeg." + side)


def skeleton():
    arm = bpy.data.armatures.new("Skeleton")
    rig = bpy.data.objects.new("Skeleton", arm)
    bpy.context.scene.collection.objects.link(rig)
    bpy.context.view_layer.objects.active = rig
    bpy.ops.object.mode_set(mode="EDIT")
    for name, (head, tail, parent) in JOINTS.items():
        b = arm.edit_bones.new(name)
        b.head, b.tail = c.G(*head), c.G(*tail)
        b.roll = 0
        if parent:
            b.parent = arm.edit_bones[parent]
            b.use_connect = False
    bpy.ops.object.mode_set(mode="OBJECT")
    return rig


def on(bone, obj):
    """Binds every vertex of a part to one bone."""
    g = obj.vertex_groups.new(name=bone)
    g.add(list(range(len(obj.data.vertices))), 1.0, "REPLACE")
    return obj


def limb(name, a, b, r, mat, bone):
    """An elongated ellipsoid from joint a to joint b."""
    a, b = Vector(a), Vector(b)
    mid = (a + b) / 2
    length = (b - a).length
    obj = c.ellipsoid(name, tuple(mid), (r, length / 2 + r * 0.6, r), mat, segments=14, rings=10)
    # Stand the ellipsoid (built along game Y) along the segment.
    d = c.G(*(b - a)).normalized()
    rot = Vector((0, 0, 1)).rotation_difference(d).to_matrix().to_4x4()
    centre = c.G(*mid)
    obj.data.transform(Matrix.Translation(centre) @ rot @ Matrix.Translation(-centre))
    return on(bone, obj)


def planar_uv(obj, centre, half_w, half_h):
    """Front projection: the texture's centre lands on the front of the part (eyes)."""
    uv = obj.data.uv_layers[0] if obj.data.uv_layers else obj.data.uv_layers.new()
    for loop in obj.data.loops:
        p = obj.data.vertices[loop.vertex_index].co  # Blender space
        gx, gy = -p.x, p.z
        uv.data[loop.index].uv = (0.5 + (gx - centre[0]) / (2 * half_w), 0.5 + (gy - centre[1]) / (2 * half_h))


def body(mats):
    skin, dress, eye = mats["Face"], mats["Dress"], mats["Eye"]
    blush, mouth, shine, sock = mats["Blush"], mats["Mouth"], mats["Shine"], mats["Sock"]
    parts = []
    head_c = (0, 0.7, 0.0)
    parts.append(on("Head", c.ellipsoid("Head", head_c, (0.205, 0.195, 0.19), skin, segments=24, rings=16)))
    for sx in (-1, 1):
        parts.append(on("Head", c.ellipsoid("Ear", (0.2 * sx, 0.69, -0.01), (0.03, 0.045, 0.035), skin)))
        e = c.ellipsoid("Eye", (0.075 * sx, 0.705, 0.168), (0.042, 0.052, 0.022), eye, segments=16, rings=10)
        planar_uv(e, (0.075 * sx, 0.705), 0.042, 0.052)
        parts.append(on("Head", e))
        parts.append(on("Head", c.ellipsoid("Glint", (0.063 * sx + 0.012, 0.727, 0.187), (0.011, 0.011, 0.006),
                                            shine, segments=8, rings=6)))
        parts.append(on("Head", c.ellipsoid("Cheek", (0.128 * sx, 0.638, 0.135), (0.038, 0.026, 0.016), blush,
                                            segments=12, rings=8,
                                            rotate=Matrix.Rotation(-0.75 * sx, 4, "Z"))))
    parts.append(on("Head", c.ellipsoid("Nose", (0, 0.665, 0.19), (0.018, 0.015, 0.014), skin, segments=10, rings=6)))
    parts.append(on("Head", c.torus("Smile", (0, 0.632, 0.182), 0.024, 0.006, mouth, facing="z", half=True)))
    # The onesie: chest and belly on the spine, the seat on the hips.
    parts.append(on("Spine", c.ellipsoid("Chest", (0, 0.43, 0.0), (0.145, 0.13, 0.125), dress, segments=22, rings=14)))
    parts.append(on("Hips", c.ellipsoid("Seat", (0, 0.31, -0.005), (0.135, 0.085, 0.115), dress, segments=20, rings=12)))
    for side, sx in (("L", -1), ("R", 1)):
        j = lambda n: JOINTS[n + "." + side]
        parts.append(limb("Sleeve", j("UpperArm")[0], j("UpperArm")[1], 0.047, dress, "UpperArm." + side))
        parts.append(limb("Forearm", j("LowerArm")[0], j("LowerArm")[1], 0.04, skin, "LowerArm." + side))
        hand = j("LowerArm")[1]
        parts.append(on("LowerArm." + side, c.ellipsoid("Hand", (hand[0], hand[1] - 0.01, 0.005),
                                                        (0.042, 0.045, 0.04), skin, segments=12, rings=8)))
        parts.append(limb("Thigh", j("UpperLeg")[0], j("UpperLeg")[1], 0.06, dress, "UpperLeg." + side))
        parts.append(limb("Shin", j("LowerLeg")[0], j("LowerLeg")[1], 0.052, dress, "LowerLeg." + side))
        foot = j("LowerLeg")[1]
        parts.append(on("LowerLeg." + side, c.ellipsoid("Foot", (foot[0], 0.035, 0.03), (0.05, 0.036, 0.072), sock,
                                                        segments=14, rings=8)))
    return parts


def hair_styles(hair):
    centre = Vector((0, 0.7, 0.0))
    cap = lambda name, low: c.ellipsoid(name, tuple(centre), (0.214, 0.205, 0.2), hair, segments=24, rings=16,
                                        keep=lambda p: p.y > low - 0.45 * max(0.0, -p.z) or p.z < -0.35 and p.y > -0.35)
    styles = {}
    styles["HairCap"] = [cap("HairCap", 0.25), c.ellipsoid("Fringe", (0, 0.84, 0.12), (0.12, 0.04, 0.06), hair)]
    styles["HairBun"] = [cap("HairBun", 0.3), c.ellipsoid("Bun", (0, 0.93, -0.06), (0.075, 0.07, 0.07), hair)]
    tufts = [c.ellipsoid("Tuft", (0.05 * k, 0.905, 0.02 - 0.03 * abs(k)), (0.03, 0.06, 0.03), hair, segments=10, rings=8,
                         rotate=Matrix.Rotation(0.35 * k, 4, "Y")) for k in (-1, 0, 1)]
    styles["HairTuft"] = [cap("HairTuft", 0.55)] + tufts
    styles["HairCurl"] = [cap("HairCurl", 0.62), c.torus("Curl", (0, 0.95, 0.0), 0.035, 0.012, hair, facing="x")]
    return {name: c.join([on("Head", p) for p in parts], name) for name, parts in styles.items()}


def outfits(cloth):
    """What the levels dress the baby in on top of its onesie: a bib, a tie, a party hat."""
    bib = on("Spine", c.ellipsoid("Bib", (0, 0.455, 0.112), (0.092, 0.078, 0.028), cloth, segments=18, rings=10))
    tie = c.join([on("Spine", c.ellipsoid("Knot", (0, 0.515, 0.122), (0.022, 0.018, 0.014), cloth, segments=10, rings=6)),
                  on("Spine", c.ellipsoid("Blade", (0, 0.45, 0.126), (0.026, 0.065, 0.012), cloth, segments=10, rings=8))],
                 "Tie")
    hat = c.join([on("Head", c.cylinder("PartyHat", (0, 0.955, -0.01), 0.085, 0.2, cloth, segments=18, radius2=0.004)),
                  on("Head", c.ellipsoid("Pompom", (0, 1.06, -0.01), (0.028, 0.028, 0.028), cloth, segments=10, rings=6))],
                 "PartyHat")
    bib.name = bib.data.name = "Bib"
    return {"Bib": bib, "Tie": tie, "PartyHat": hat}


# ---------------------------------------------------------------- animation

def pose(rig, frame, angles, lift=0.0, forward=0.0):
    """Keys the skeleton at a frame: `angles` maps bones to game-space Euler degrees (x: pitch, a
    positive angle swings the lower end forward, so it leans an upright bone back; y: turn; z: roll), applied relative to the rest pose."""
    for pb in rig.pose.bones:
        rest = pb.bone.matrix_local.to_quaternion()
        ax, ay, az = angles.get(pb.name, (0, 0, 0))
        # Game axes in Blender: pitch about -X (forward is -Y), turn about Z, roll about -Y.
        q = (Quaternion((-1, 0, 0), math.radians(ax)) @ Quaternion((0, 0, 1), math.radians(ay)) @
             Quaternion((0, -1, 0), math.radians(az)))
        pb.rotation_mode = "QUATERNION"
        pb.rotation_quaternion = rest.inverted() @ q @ rest
        pb.keyframe_insert("rotation_quaternion", frame=frame)
        if pb.name == "Root":
            # The root bone's own frame: its Y runs along game Y, Z along game -Z (see G).
            pb.location = rest.inverted() @ c.G(0, lift, forward)
            pb.keyframe_insert("location", frame=frame)


def cycle(rig, name, seconds, frame_at, keys=8):
    """An action of `seconds` whose pose at phase t in [0, 1) is frame_at(t); the last key repeats
    the first, so the loop is seamless."""
    action = bpy.data.actions.new(name)
    rig.animation_data_create()
    rig.animation_data.action = action
    frames = round(seconds * bpy.context.scene.render.fps)
    for k in range(keys + 1):
        t = (k % keys) / keys
        angles, lift, fwd = frame_at(t)
        pose(rig, round(k * frames / keys), angles, lift, fwd)
    track = rig.animation_data.nla_tracks.new()
    track.name = name
    track.strips.new(name, 0, action)
    rig.animation_data.action = None
    return action


def both(limb, left, right):
    return {limb + ".L": left, limb + ".R": right}


def idle(t):
    s = math.sin(2 * math.pi * t)
    a = {"Spine": (2 * s, 0, 0), "Head": (-3 * s, 6 * math.sin(2 * math.pi * t + 1), 3 * s)}
    a.update(both("UpperArm", (4 * s, 0, -8), (4 * s, 0, 8)))
    return a, 0.004 * s, 0.0


def stride(t, swing, arm, bend, lean, bob):
    s = math.sin(2 * math.pi * t)
    a = {"Spine": (-lean, 0, 0), "Hips": (0, 4 * s, 0), "Head": (lean * 0.6, 0, 0)}
    a.update(both("UpperLeg", (swing * s, 0, 0), (-swing * s, 0, 0)))
    a.update(both("LowerLeg", (-bend * max(0.0, -s), 0, 0), (-bend * max(0.0, s), 0, 0)))
    a.update(both("UpperArm", (-arm * s, 0, -10), (arm * s, 0, 10)))
    a.update(both("LowerArm", (arm * 0.8, 0, 0), (arm * 0.8, 0, 0)))
    return a, bob * abs(math.cos(2 * math.pi * t)), 0.0


def crawl_pose(t, swing):
    """On hands and knees: the thighs stay under the hips, the spine lies forward, the head looks
    ahead; hands and knees step in diagonal pairs."""
    s = math.sin(2 * math.pi * t)
    a = {"Spine": (-78, 0, 3 * s), "Head": (62, 5 * s, 0), "Hips": (0, 3 * s, 0)}
    a.update(both("UpperLeg", (10 + swing * s, 0, 0), (10 - swing * s, 0, 0)))
    a.update(both("LowerLeg", (-95, 0, 0), (-95, 0, 0)))
    a.update(both("UpperArm", (80 - swing * s, 0, -5), (80 + swing * s, 0, 5)))
    a.update(both("LowerArm", (6, 0, 0), (6, 0, 0)))
    return a, -0.105 + 0.008 * abs(s), 0.0


CLIPS = {
    "idle": idle,
    "walk": lambda t: stride(t, 26, 22, 30, 4, 0.015),
    "run": lambda t: stride(t, 42, 40, 60, 12, 0.03),
    "crawl": lambda t: crawl_pose(t, 14),
    "crawlIdle": lambda t: crawl_pose(t, 0),
    "crawlFast": lambda t: crawl_pose(t, 20),
}


def main():
    out = c.out_dir()
    c.reset()
    mats = {n: c.material(n, rgb) for n, rgb in DECLARED["colours"].items()}
    rig = skeleton()
    baby = c.join(body(mats), "Baby")
    hairs = hair_styles(mats["Hair"])
    extras = outfits(mats["Cloth"])
    c.bake_light([baby], [baby], rays=20, reach=0.25, floor=0.45)
    for h in [*hairs.values(), *extras.values()]:
        c.bake_light([h], [baby, h], rays=16, reach=0.2, floor=0.5)
    everything = [baby, *hairs.values(), *extras.values()]
    for o in everything:
        c.weld(o)
        o.parent = rig
        mod = o.modifiers.new("Skin", "ARMATURE")
        mod.object = rig
    for name, length in DECLARED["animations"].items():
        cycle(rig, name, length, CLIPS[name])
    tris = c.triangles(everything)
    assert tris <= DECLARED["triangles"], f"{tris} triangles, budget {DECLARED['triangles']}"
    assert sorted(o.name for o in everything) == sorted(DECLARED["meshes"]), "the meshes differ from structure.json"
    c.export(os.path.join(out, "baby.glb"), animations=True)
    print(f"baby.glb: {tris} triangles")


main()
