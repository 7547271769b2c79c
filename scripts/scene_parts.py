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


def settings_panel(click, master=True, reset=True, starting_coins=0, privacy_url=None, layer=12):
    """The player's settings panel (menus/SettingsPanel.h) as the object "SettingsPanel" of a 1280x720
    canvas: rows of a label and its control, the reset behind its own confirmation. `click`: the calls
    that play the click sound; `master`: the master volume row (the menus; gameplay's pause panel has
    its own); `reset`: the reset row (the main menu only, never mid-level); `privacy_url`: a link to the
    privacy-policy page beside the privacy choice."""
    me = "Canvas/SettingsPanel"
    ops = lambda op, arg=None: list(click) + [call(me, "SettingsPanel", op, arg)]

    def rect(a_min, a_max):
        return comp("RectLayout", anchorMin=list(a_min), anchorMax=list(a_max), offsetMin=[0, 0], offsetMax=[0, 0])

    def label(name, text, a_min, a_max, size=22, color="#3A3A5A"):
        return obj(name, [rect(a_min, a_max), comp("TextLabel", text=text, fontSize=size, color=color)])

    def button(name, clicks, text, a_min, a_max, color="#FFB3C6", children=()):
        return obj(name, [rect(a_min, a_max), comp("Image", sprite="button", color=color), comp("Button", onClick=clicks)],
                    [label("Label", text, (0, 0), (1, 1))] + list(children))

    def slider(name, op, a_min, a_max):
        return obj(name, [rect(a_min, a_max), comp("Slider", minValue=0, maxValue=1, value=1,
                                                    onValueChanged=[call(me, "SettingsPanel", op)])])

    rows, y = [], 0.77

    def row(title, *controls):
        nonlocal y
        rows.append(label(title.replace(" ", "") + "Label", title, (0.05, y), (0.42, y + 0.08)))
        rows.extend(controls)
        y -= 0.095

    sliders = {}
    for title, name, op, on in (("Volume", "Volume", "MasterVolumeChanged", master),
                                ("Music", "Music", "MusicVolumeChanged", True),
                                ("Effects", "Effects", "EffectsVolumeChanged", True)):
        if on:
            at = y
            row(title, slider(name, op, (0.45, at + 0.01), (0.92, at + 0.07)))
            sliders[name] = me + "/" + name
    at = y
    sizes = [button(f"Text{p}", ops("SetTextSize", i), f"{p}%", (0.45 + i * 0.17, at), (0.6 + i * 0.17, at + 0.08),
                    children=[obj("Mark", [rect((0.15, 0), (0.85, 0.1)), comp("Image", sprite="bar", color="#FF8A3D")],
                                   active=i == 0)])
             for i, p in enumerate((100, 125, 150))]
    row("Text size", *sizes)
    at = y
    row("Relaxed mode", button("Relaxed", ops("ToggleRelaxedMode"), "Off", (0.45, at), (0.66, at + 0.08)))
    at = y
    row("Reduced motion", button("Motion", ops("ToggleReducedMotion"), "Off", (0.45, at), (0.66, at + 0.08)))
    at = y
    policy = [button("Policy", ops("OpenPrivacyPolicy"), "Read policy", (0.69, at), (0.95, at + 0.08), color="#BDE0FE")]
    row("Privacy", button("Privacy", ops("TogglePrivacy"), "Accepted", (0.45, at), (0.66, at + 0.08)),
        *(policy if privacy_url else []))
    bottom = [button("Close", ops("Close"), "Close", (0.55 if reset else 0.35, 0.04), (0.95 if reset else 0.65, 0.13),
                     color="#7BD389")]
    confirm = []
    fields = dict(musicSlider=sliders["Music"], effectsSlider=sliders["Effects"],
                  textSizeMarks=[f"{me}/Text{p}/Mark" for p in (100, 125, 150)],
                  relaxedText=me + "/Relaxed/Label", motionText=me + "/Motion/Label", privacyText=me + "/Privacy/Label")
    if privacy_url:
        fields["privacyUrl"] = privacy_url
    if master:
        fields["masterSlider"] = sliders["Volume"]
    if reset:
        bottom.insert(0, button("Reset", ops("AskReset"), "Reset progress", (0.05, 0.04), (0.45, 0.13), color="#FF8FB1"))
        confirm = [obj("ResetConfirm", [rect((0.12, 0.22), (0.88, 0.78)), comp("Image", sprite="panel", color="#FFF1C1"),
                                         comp("Layer", sortOrder=layer + 1, modal=True, opaque=False)], [
            label("Text", "Start again from the beginning? Coins, levels and dress-up items go back to a new game's.",
                  (0.06, 0.42), (0.94, 0.9), size=22),
            button("Yes", ops("ConfirmReset"), "Reset", (0.08, 0.08), (0.46, 0.32), color="#FF8FB1"),
            button("No", ops("CancelReset"), "Keep", (0.54, 0.08), (0.92, 0.32), color="#7BD389"),
        ], active=False)]
        fields.update(resetConfirm=me + "/ResetConfirm", startingCoins=starting_coins)
    return obj("SettingsPanel", [rect((0.1, 0.04), (0.9, 0.96)), comp("Image", sprite="panel", color="#FDEFF4"),
                                  comp("Layer", sortOrder=layer, modal=True, opaque=False),
                                  comp("SettingsPanel", **fields)],
                [label("Title", "Settings", (0, 0.87), (1, 0.99), size=32)] + rows + bottom + confirm, active=False)
