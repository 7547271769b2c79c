#!/usr/bin/env python3
"""Checks the committed models against the structure their generators declare (structure.json):
the meshes and their material slots, the triangle budget, the skeleton's bone names and the
animation clips with their lengths.

    scripts/art/check_models.py               # the committed files in content/game/models
    scripts/art/check_models.py --regenerate  # also runs every generator in Blender into a temporary
                                              # folder and compares the structure of what it writes

Blender's output is not byte-for-byte reproducible, so files are compared by structure, never by
hash. With --regenerate and no `blender` on the PATH it exits 77 (skipped). Standard library only.
"""
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
MODELS = os.path.join(HERE, "..", "..", "content", "game", "models")
GENERATORS = ["make_baby.py", "make_rooms.py"]
FPS = 30


def read_glb(path):
    with open(path, "rb") as f:
        data = f.read()
    magic, version, length = struct.unpack("<4sII", data[:12])
    if magic != b"glTF" or version != 2:
        raise ValueError(f"{path}: not a glTF 2.0 binary")
    size, kind = struct.unpack("<I4s", data[12:20])
    if kind != b"JSON":
        raise ValueError(f"{path}: the first chunk is not JSON")
    return json.loads(data[20:20 + size])


def structure(path):
    """What a file holds, in the terms structure.json uses."""
    doc = read_glb(path)
    out = {"meshes": {}, "triangles": {}, "bones": [], "animations": {}}
    for mesh in doc.get("meshes", []):
        names, tris = [], 0
        for p in mesh["primitives"]:
            name = doc["materials"][p["material"]]["name"] if "material" in p else ""
            if name not in names:
                names.append(name)
            count = doc["accessors"][p["indices"]]["count"] if "indices" in p else \
                doc["accessors"][p["attributes"]["POSITION"]]["count"]
            tris += count // 3
        out["meshes"][mesh["name"]] = names
        out["triangles"][mesh["name"]] = tris
    if doc.get("skins"):
        out["bones"] = [doc["nodes"][j]["name"] for j in doc["skins"][0]["joints"]]
    for a in doc.get("animations", []):
        out["animations"][a["name"]] = max(doc["accessors"][s["input"]]["max"][0] for s in a["samplers"])
    return out


def check(asset, decl, found):
    """Problems of one file against its declaration."""
    problems = []
    want = decl["meshes"]
    if sorted(found["meshes"]) != sorted(want):
        problems.append(f"meshes {sorted(found['meshes'])}, declared {sorted(want)}")
    for name, slots in want.items():
        missing = [s for s in slots if s not in found["meshes"].get(name, slots)]
        if missing:
            problems.append(f"mesh {name}: no material slot {missing}; it has {sorted(found['meshes'][name])}")
    # The baby's budget is for the whole file (all its styles); a room's or prop's is per mesh.
    if asset == "baby":
        total = sum(found["triangles"].values())
        if total > decl["triangles"]:
            problems.append(f"{total} triangles, over the budget of {decl['triangles']}")
    else:
        for name, tris in found["triangles"].items():
            if tris > decl["triangles"]:
                problems.append(f"mesh {name}: {tris} triangles, over the budget of {decl['triangles']}")
    if found["bones"] != decl.get("bones", []):
        problems.append(f"bones {found['bones']}, declared {decl.get('bones', [])}")
    want_clips = decl.get("animations", {})
    if sorted(found["animations"]) != sorted(want_clips):
        problems.append(f"animations {sorted(found['animations'])}, declared {sorted(want_clips)}")
    for name, seconds in want_clips.items():
        got = found["animations"].get(name)
        if got is not None and abs(got - seconds) > 0.5 / FPS:
            problems.append(f"animation {name}: {got:.3f} s, declared {seconds} s")
    return problems


def compare(committed, regenerated):
    """A regenerated file must match the committed one in every structural respect."""
    problems = []
    for key in ("meshes", "triangles", "bones"):
        if committed[key] != regenerated[key]:
            problems.append(f"{key} differ: committed {committed[key]}, regenerated {regenerated[key]}")
    for name in set(committed["animations"]) | set(regenerated["animations"]):
        a, b = committed["animations"].get(name), regenerated["animations"].get(name)
        if a is None or b is None or abs(a - b) > 1e-3:
            problems.append(f"animation {name}: committed {a}, regenerated {b}")
    return problems


def main():
    with open(os.path.join(HERE, "structure.json"), encoding="utf-8") as f:
        declared = json.load(f)
    failed = False

    def report(where, problems):
        nonlocal failed
        for p in problems:
            print(f"{where}: {p}")
            failed = True

    committed = {}
    for asset, decl in declared.items():
        path = os.path.join(MODELS, decl["file"])
        try:
            committed[asset] = structure(path)
        except (OSError, ValueError, KeyError) as e:
            report(decl["file"], [f"cannot read it: {e}"])
            continue
        report(decl["file"], check(asset, decl, committed[asset]))

    if "--regenerate" in sys.argv:
        blender = shutil.which("blender")
        if not blender:
            print("no blender on the PATH: the regeneration is skipped")
            return 77
        # Blender runs the system's Python and its packages (numpy for the exporter); a Python
        # version manager's shims on the PATH would hand it another interpreter's settings.
        env = {k: v for k, v in os.environ.items() if not k.startswith("PYENV")}
        env["PATH"] = os.pathsep.join(p for p in env.get("PATH", "").split(os.pathsep) if ".pyenv" not in p)
        with tempfile.TemporaryDirectory() as out:
            for script in GENERATORS:
                run = subprocess.run([blender, "-b", "--factory-startup", "--python-exit-code", "1", "-P",
                                      os.path.join(HERE, script), "--", out], capture_output=True, text=True, env=env)
                if run.returncode != 0:
                    report(script, ["failed:\n" + run.stdout[-2000:] + run.stderr[-2000:]])
            for asset, decl in declared.items():
                path = os.path.join(out, decl["file"])
                if not os.path.exists(path):
                    report(decl["file"], ["no generator wrote it"])
                    continue
                fresh = structure(path)
                report("regenerated " + decl["file"], check(asset, decl, fresh))
                if asset in committed:
                    report("regenerated " + decl["file"], compare(committed[asset], fresh))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
