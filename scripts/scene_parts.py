"""Pieces of scene-file JSON shared by the scene generators (make_gameplay.py, make_menus.py)."""
import json

# Screens are authored at 1280x720 and scale with the screen's height (the game is landscape).
REFERENCE = [1280, 720]

# How each transform argument of `obj` is written, in the order the caller gives them.
_TRANSFORM = {"pos": ("position", list), "rot": ("rotation", lambda e: {"euler": list(e)}), "scale": ("scale", list)}


def obj(name, components=(), children=(), active=True, tag=None, **transform):
    """An object: its name, tag, active flag when off, transform (`pos`, `rot` as Euler degrees,
    `scale`), components and children; empty parts are left out."""
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    for key, value in transform.items():
        if value is not None:
            field, form = _TRANSFORM[key]
            o[field] = form(value)
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def comp(type_name, enabled=True, **fields):
    """A component entry: its type, its enabled flag when off, and its field values."""
    c = {"type": type_name}
    if not enabled:
        c["enabled"] = False
    if fields:
        c["fields"] = fields
    return c


def call(target, component, operation, arg=None):
    """One call of an editor-bound event: target object path, component type, operation, argument."""
    c = {"target": target, "component": component, "operation": operation}
    if arg is not None:
        c["arg"] = arg
    return c


def screen_canvas(sort_order):
    """The canvas of a screen, scaled from the reference size with the screen's height."""
    return comp("Canvas", renderMode="ScreenSpaceOverlay", sortOrder=sort_order, referenceResolution=REFERENCE,
                matchWidthOrHeight=1)


def scene_text(objects):
    """A scene file's text: one field per line, so a diff of the scene reads like a diff of the table."""
    return json.dumps({"format": 1, "objects": objects}, indent=1, ensure_ascii=False) + "\n"
