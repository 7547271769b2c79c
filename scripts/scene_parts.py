"""Pieces of scene-file JSON shared by the scene generators (make_gameplay.py, make_menus.py)."""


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
