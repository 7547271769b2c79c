"""Shared helpers of the art generators: shapes, materials, baked light and the export.

Everything is authored in the game's axes, not Blender's: +Y up, the baby faces +Z and +X is to the
right of a camera looking along +Z. `G` turns a game point into Blender's Z-up space, so that the
exporter's Y-up conversion and the engine's mirror of X (glTF is right-handed, the game is not)
bring it back to where the level scripts expect it.
"""
import json
import math
import os
import random
import sys

import bmesh
import bpy
from mathutils import Matrix, Vector
from mathutils.bvhtree import BVHTree

HERE = os.path.dirname(os.path.abspath(__file__))
STRUCTURE = os.path.join(HERE, "structure.json")


def declared(asset):
    """The structure a generated file must have (structure.json), read by the tests as well."""
    with open(STRUCTURE, encoding="utf-8") as f:
        return json.load(f)[asset]


def out_dir():
    """The folder named after `--` on Blender's command line (default: content/game/models)."""
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    path = argv[0] if argv else os.path.join(HERE, "..", "..", "content", "game", "models")
    os.makedirs(path, exist_ok=True)
    return path


def G(x, y, z):
    """A game-space point (Y up, +Z forward, +X right) in Blender's space."""
    return Vector((-x, -z, y))


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    bpy.context.scene.render.fps = 30
    random.seed(7)


_materials = {}


def material(name, rgb, alpha=1.0, two_sided=False):
    """A named material slot with a base colour (sRGB hex or tuple); the engine may replace it."""
    if name in _materials:
        return _materials[name]
    if isinstance(rgb, str):
        rgb = tuple(int(rgb[i:i + 2], 16) / 255 for i in (0, 2, 4))
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    bsdf = m.node_tree.nodes["Principled BSDF"]
    # The exporter writes linear factors; authors think in sRGB.
    lin = tuple(c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4 for c in rgb)
    bsdf.inputs["Base Color"].default_value = (*lin, 1.0)
    bsdf.inputs["Roughness"].default_value = 0.8
    if alpha < 1.0:
        bsdf.inputs["Alpha"].default_value = alpha
        m.blend_method = "BLEND"
    m.use_backface_culling = not two_sided
    _materials[name] = m
    return m


def new_object(name, bm, mat):
    mesh = bpy.data.meshes.new(name)
    bm.to_mesh(mesh)
    bm.free()
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    mesh.materials.append(mat)
    for p in mesh.polygons:
        p.use_smooth = True
    return obj


def ellipsoid(name, centre, radii, mat, segments=20, rings=12, keep=None, rotate=None):
    """A UV sphere scaled to `radii` (game axes) at a game-space centre. `keep(p)` drops the
    vertices (game-space, relative to the centre, unscaled unit sphere) it returns False for."""
    bm = bmesh.new()
    bmesh.ops.create_uvsphere(bm, u_segments=segments, v_segments=rings, radius=1.0, calc_uvs=True)
    if keep:
        gone = [v for v in bm.verts if not keep(Vector((-v.co.x, v.co.z, -v.co.y)))]
        bmesh.ops.delete(bm, geom=gone, context="VERTS")
    m = Matrix.Diagonal((radii[0], radii[2], radii[1], 1.0))
    if rotate:
        m = rotate @ m
    bmesh.ops.transform(bm, matrix=Matrix.Translation(G(*centre)) @ m, verts=bm.verts)
    return new_object(name, bm, mat)


def box(name, centre, size, mat, bevel=0.0, cuts=0):
    """An axis-aligned box (game axes), optionally with rounded edges and subdivided faces."""
    bm = bmesh.new()
    bmesh.ops.create_cube(bm, size=1.0)
    sx, sy, sz = size
    bmesh.ops.transform(bm, matrix=Matrix.Diagonal((sx, sz, sy, 1.0)), verts=bm.verts)
    if cuts:
        bmesh.ops.subdivide_edges(bm, edges=bm.edges[:], cuts=cuts, use_grid_fill=True)
    if bevel > 0:
        bmesh.ops.bevel(bm, geom=bm.edges[:] + bm.verts[:], offset=bevel, segments=2, affect="EDGES",
                        clamp_overlap=True)
    bmesh.ops.transform(bm, matrix=Matrix.Translation(G(*centre)), verts=bm.verts)
    obj = new_object(name, bm, mat)
    if bevel <= 0:
        for p in obj.data.polygons:
            p.use_smooth = False
    return obj


def cylinder(name, centre, radius, height, mat, segments=20, axis="y", cap=True, radius2=None):
    """An upright (game Y) cylinder or cone; `axis` "x" or "z" lays it along that game axis."""
    bm = bmesh.new()
    bmesh.ops.create_cone(bm, cap_ends=cap, cap_tris=False, segments=segments, radius1=radius,
                          radius2=radius if radius2 is None else radius2, depth=height, calc_uvs=True)
    if axis == "x":
        bmesh.ops.rotate(bm, verts=bm.verts, matrix=Matrix.Rotation(math.pi / 2, 3, "Y"))
    elif axis == "z":
        bmesh.ops.rotate(bm, verts=bm.verts, matrix=Matrix.Rotation(math.pi / 2, 3, "X"))
    bmesh.ops.transform(bm, matrix=Matrix.Translation(G(*centre)), verts=bm.verts)
    return new_object(name, bm, mat)


def torus(name, centre, major, minor, mat, facing="z", half=False, segments=24):
    """A ring around the game axis `facing`; `half` keeps its lower half (a smile)."""
    bm = bmesh.new()
    for i in range(segments):
        a = 2 * math.pi * i / segments
        for j in range(8):
            b = 2 * math.pi * j / 8
            r = major + minor * math.cos(b)
            bm.verts.new((r * math.cos(a), r * math.sin(a), minor * math.sin(b)))
    bm.verts.ensure_lookup_table()
    for i in range(segments):
        for j in range(8):
            q = [bm.verts[(i * 8 + j)], bm.verts[((i + 1) % segments) * 8 + j],
                 bm.verts[((i + 1) % segments) * 8 + (j + 1) % 8], bm.verts[i * 8 + (j + 1) % 8]]
            bm.faces.new(q)
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    if half:
        gone = [v for v in bm.verts if v.co.y > 0.3 * major]
        bmesh.ops.delete(bm, geom=gone, context="VERTS")
    # Built in XY (facing Blender Z); turn so it faces the game axis.
    turn = {"z": Matrix.Rotation(math.pi / 2, 4, "X"), "y": Matrix.Identity(4),
            "x": Matrix.Rotation(math.pi / 2, 4, "Y")}[facing]
    bmesh.ops.transform(bm, matrix=Matrix.Translation(G(*centre)) @ turn, verts=bm.verts)
    return new_object(name, bm, mat)


def join(objects, name):
    """One mesh of many parts; materials and vertex groups are kept."""
    bpy.ops.object.select_all(action="DESELECT")
    for o in objects:
        o.select_set(True)
    bpy.context.view_layer.objects.active = objects[0]
    bpy.ops.object.join()
    obj = bpy.context.view_layer.objects.active
    obj.name = name
    obj.data.name = name
    return obj


def weld(obj, distance=1e-4):
    bm = bmesh.new()
    bm.from_mesh(obj.data)
    bmesh.ops.remove_doubles(bm, verts=bm.verts, dist=distance)
    bm.to_mesh(obj.data)
    bm.free()


def _hemisphere(n, count):
    """`count` fixed cosine-weighted directions around the normal n."""
    t = n.orthogonal().normalized()
    b = n.cross(t)
    out = []
    golden = math.pi * (3 - math.sqrt(5))
    for i in range(count):
        r = math.sqrt((i + 0.5) / count)
        a = i * golden
        x, y = r * math.cos(a), r * math.sin(a)
        out.append((t * x + b * y + n * math.sqrt(max(0.0, 1 - r * r))).normalized())
    return out


def bake_light(targets, occluders, rays=24, reach=0.6, floor=0.35, tint=(1.0, 1.0, 1.0), light=None):
    """Bakes ambient occlusion (and, with `light` = (game point, radius), a soft room light) into
    each target's per-vertex colour "Col": the engine multiplies its sky light by it. Per-vertex,
    not per face corner: the exporter writes corner colours in the wrong order."""
    bpy.context.view_layer.update()
    polys, verts = [], []
    for o in occluders:
        mesh = o.evaluated_get(bpy.context.evaluated_depsgraph_get()).to_mesh()
        base = len(verts)
        verts += [o.matrix_world @ v.co for v in mesh.vertices]
        polys += [[base + i for i in p.vertices] for p in mesh.polygons]
    tree = BVHTree.FromPolygons(verts, polys, epsilon=1e-5)
    for o in targets:
        mesh = o.data
        attr = mesh.color_attributes.get("Col") or mesh.color_attributes.new("Col", "FLOAT_COLOR", "POINT")
        nm = o.matrix_world.to_3x3().inverted().transposed()
        for v in mesh.vertices:
            p = o.matrix_world @ v.co
            n = (nm @ v.normal).normalized()
            origin = p + n * 0.004
            open_ = 0
            for d in _hemisphere(n, rays):
                hit = tree.ray_cast(origin, d, reach)
                if hit[0] is None:
                    open_ += 1
            ao = floor + (1 - floor) * (open_ / rays)
            if light:
                lp = G(*light[0])
                dist = (lp - p).length
                ao *= 0.8 + 0.35 * max(0.0, 1 - dist / light[1])
            c = [min(1.0, ao * t) for t in tint]
            attr.data[v.index].color = (*c, 1.0)
        mesh.color_attributes.active_color = attr
        try:
            mesh.color_attributes.render_color_index = mesh.color_attributes.active_color_index
        except AttributeError:
            pass


def export(path, animations=False):
    bpy.ops.export_scene.gltf(
        filepath=path, export_format="GLB", export_yup=True, export_apply=True, export_colors=True,
        export_texcoords=True, export_normals=True, export_materials="EXPORT", export_skins=animations,
        export_animations=animations, export_frame_range=False, export_nla_strips=True,
        export_force_sampling=True, export_def_bones=False, export_cameras=False, export_lights=False,
        export_extras=False)


def triangles(objects):
    bpy.context.view_layer.update()
    total = 0
    for o in objects:
        mesh = o.evaluated_get(bpy.context.evaluated_depsgraph_get()).to_mesh()
        mesh.calc_loop_triangles()
        total += len(mesh.loop_triangles)
    return total
