#!/usr/bin/env python3
"""Writes the shipped gameplay scene and its autoplay scripts from one table of levels.

    scripts/make_gameplay.py            # writes content/game/scenes/gameplay.json and tests/game/*.script
    scripts/make_gameplay.py --check    # exit 1 if a checked-in file differs from what it would write

The ten levels share one room: their roots sit at the origin and only the chosen one is active, so
the cameras, the baby and the environment serve them all. Each level is a few tasks; a task is a
group of props and trigger zones, the last zone of a task hands over to the next task (or completes
the level), and a hazard zone of the level fails it. The scripts walk the baby (`move`) through
those same zones, so a zone moved in the table moves in both.

Standard library only; the output is deterministic.
"""
import math
import os
import sys

from outputs import write_outputs
from rewards import LEVEL_REWARDS
from scene_parts import REFERENCE, call, comp, obj, scene_text, screen_canvas, settings_panel

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SCENE = os.path.join(ROOT, "content", "game", "scenes", "gameplay.json")
SCRIPTS = os.path.join(ROOT, "tests", "game")

LOADING_TIME = 1.0   # loadingScreenDisplayTime
EXTRA_TIME = 15      # timeToBeAlotedAfterRewardedVideo
START_BALANCE = 1000

# ------------------------------------------------------------------------------ scene building


def prop(name, mesh, material, pos, scale, rot=None, children=(), active=True, extra=()):
    materials = material if isinstance(material, list) else [material]
    return obj(name, [comp("MeshSlot", mesh=mesh), comp("Renderer", materials=materials), *extra],
               children, active=active, pos=pos, rot=rot, scale=scale)


def grown_up(name, clothes, hair, pos, long_hair=False):
    """A parent facing the baby (-Z): legs, body, head and hair, and two arms; the right one, `Arm`,
    is the one a cutscene waves."""
    hair_part = (prop("Hair", "sphere", hair, (0, 1.86, 0.06), (0.42, 0.44, 0.4)) if long_hair
                 else prop("Hair", "sphere", hair, (0, 1.93, 0.04), (0.38, 0.26, 0.38)))
    return obj(name, [], [prop("LegLeft", "cylinder", "Dark", (-0.12, 0.4, 0), (0.14, 0.8, 0.14)),
                          prop("LegRight", "cylinder", "Dark", (0.12, 0.4, 0), (0.14, 0.8, 0.14)),
                          prop("Body", "cylinder", clothes, (0, 1.2, 0), (0.52, 0.84, 0.32)),
                          prop("Head", "sphere", "Skin", (0, 1.84, 0), (0.36, 0.38, 0.36)),
                          hair_part,
                          prop("ArmLeft", "cylinder", clothes, (-0.35, 1.3, 0), (0.1, 0.6, 0.1)),
                          prop("Arm", "cylinder", clothes, (0.35, 1.3, 0), (0.1, 0.6, 0.1))], pos=pos)


def zone(name, pos, enter, size=(1.2, 2, 1.2), exit_=None):
    fields = {"onPlayerEnter": enter}
    if exit_:
        fields["onPlayerExit"] = exit_
    return obj(name, [comp("BoxCollider", size=list(size)), comp("TriggerAction", **fields)], pos=pos)


def cutscene(name, duration, activations=(), transforms=(), signals=(), play=True):
    seq = {"duration": duration}
    if activations:
        seq["activations"] = [{"target": t, "intervals": [list(i) for i in iv]} for t, iv in activations]
    if transforms:
        seq["transforms"] = [{"target": t, "keys": [{"time": k, "position": list(p)} for k, p in keys]}
                             for t, keys in transforms]
    if signals:
        seq["signals"] = [{"time": t, "event": ev} for t, ev in signals]
    fields = {"sequence": seq}
    if not play:
        fields["playOnCreate"] = False
    return obj(name, [comp("CutscenePlayer", **fields)])


def ui(name, amin, amax, components=(), children=(), active=True, clip=False):
    """A widget; with `clip` its children are drawn and pressed only inside it."""
    extra = {"clip": True} if clip else {}
    return obj(name, [comp("RectLayout", anchorMin=list(amin), anchorMax=list(amax), **extra), *components],
               children, active=active)


def text(value, size=24, color="#2B2D42"):
    return comp("TextLabel", text=value, fontSize=size, color=color)


def image(color, fill=None, sprite=None, method=None, keep_aspect=False):
    f = {"color": color}
    if keep_aspect:
        f["keepAspect"] = True
    if sprite:
        f["sprite"] = sprite
    if fill is not None:
        f["fillAmount"] = fill
    if method:
        f["fillMethod"] = method
    return comp("Image", **f)


CLICK = call("Sounds", "GamePlaySoundManager", "ButtonClickMusic")


def button(name, amin, amax, label, on_click, color="#FFD166", active=True, children=(), clipped=False):
    # With `clipped` its children (a shine sweeping across) stay inside it.
    return ui(name, amin, amax, [image(color, sprite="button"), text(label, 22), comp("Button", onClick=[CLICK, *on_click])],
              children, active, clip=clipped)


def layer(order):
    """A modal panel drawn at this sort order over the rest of its canvas."""
    return comp("Layer", sortOrder=order, modal=True)



def hider(name, target):
    """A zero-length cutscene whose only track hides `target`: buttons close their panels with it."""
    return cutscene(name, 0, activations=[(target, [])], play=False)


def hide(name):
    return call("UiHiders/" + name, "CutscenePlayer", "play")


CTRL = "Controller"
OUT_OF_TIME = "Out of time!"
G = "GameplayScript_Handler"

# ------------------------------------------------------------------------------ the levels
#
# A level: its title (objective), outfit, optional opening cutscene (seconds) and countdown (seconds),
# its props (objects under the root), its tasks and a hazard. A task: its description, its props and
# zones, the goal zone (name, position) and the hand-over delay to the next task; the goal of the last
# task completes the level. The goal zone's calls are built here; `on_goal` adds the task's own.
# Level i pays LEVEL_REWARDS[i] (rewards.py).

DRESS_FLAGS = {"casual": "Causal_dress", "office": "Office_dress", "party": "Party_dress"}


# The room each level is played in (scripts/art/make_rooms.py builds them).
ROOMS = ["kitchen", "bathroom", "playroom", "living", "living", "garden", "nursery", "party", "office", "bedroom"]


def level_root(i):
    return "Levels/Level%d" % i


def task(desc, goal, delay=0.0, on_goal=(), props=(), cutscene_=None, zones=(), check=()):
    """`check`: script expectations that hold once this task is the current one."""
    return {"desc": desc, "goal": goal, "delay": delay, "on_goal": list(on_goal), "props": list(props),
            "cutscene": cutscene_, "zones": list(zones), "check": list(check)}


def sound(op):
    return call("Sounds", "GamePlaySoundManager", op)


def welcome_hint(w):
    """Level 0's hint, typed out with its sound; its OK appears when the text is complete."""
    return obj("Welcome", [comp("Typer_Text", OKBtn=w + "/Panel/OK", infopanel=w + "/Panel/Text", Typer=w + "/Typing")], [
        obj("Typing", [comp("AudioSource", clip="typer")]),
        ui("Panel", (0.2, 0.68), (0.8, 0.85), [comp("Canvas", sortOrder=2, referenceResolution=REFERENCE, matchWidthOrHeight=1), image("#FFFFFFE0", sprite="panel")], [
            ui("Text", (0.05, 0.35), (0.95, 0.95), [text("Good morning! Crawl or walk with the buttons.", 22)]),
            button("OK", (0.4, 0.02), (0.6, 0.34), "OK", [call(w + "/Hide", "CutscenePlayer", "play")], active=False)]),
        cutscene("Hide", 0, activations=[(w + "/Panel", [])], play=False)])


def levels():
    L = []
    # 0: feeding, with the typed welcome panel.
    r = level_root(0)
    L.append(dict(
        title="Breakfast time: drink your milk", dress="casual",
        hazard=("HotOven", (3.2, 0, 5.5), "Stay away from the hot oven"),
        props=[
            prop("HighChair", "propHighChair", [], (0, 0.35, 5), (1, 1, 1)),
            prop("ChairTray", "cube", "White", (0, 0.75, 4.6), (0.8, 0.05, 0.4)),
            prop("Oven", "propOven", [], (3.2, 0.5, 6.2), (1, 1, 1)),
        ],
        tasks=[
            # The welcome hint opens with the first task, once the mission panel is closed: one
            # dialog at a time.
            task("Crawl to your high chair", ("Zone", (0, 0, 3.8)), delay=2.5, props=[welcome_hint(r + "/Task0/Welcome")]),
            task("Mummy brings the bottle: grab it", ("Zone", (-1.6, 0, 3.2)), delay=0.5,
                 on_goal=[sound("PlayPickUpSound")],
                 props=[prop("Bottle", "propBottle", [], (-4, 0.3, 3.2), (1, 1, 1))],
                 cutscene_=("Bring", 2.5, [], [("Bottle", [(0, (-4.5, 0.3, 3.2)), (2.0, (-1.6, 0.3, 3.2))])])),
            task("Drink your milk in the chair", ("Zone", (0, 0, 4.4))),
        ]))
    # 1: bath, timed, with the grace period and the extra-time video.
    r = level_root(1)
    L.append(dict(
        title="Bath time before the water gets cold", dress="casual", timed=30,
        hazard=("WetFloor", (-3.5, 0, 6), "Slippery floor!"),
        props=[
            prop("Tub", "propTub", [], (1.5, 0.3, 5), (1, 1, 1)),
            prop("Water", "cylinder", "Water", (1.5, 0.2, 5), (1.6, 0.05, 1.0)),
            prop("Puddle", "cylinder", "Water", (-3.5, 0.01, 6), (1.2, 0.02, 1.2)),
            obj("Curtain", [comp("WallINOUT", Wall=r + "/ShowerWall", Player=r + "/CurtainRod")]),
            prop("ShowerWall", "cube", "Blue", (1.5, 1.2, 6), (2.2, 1.6, 0.05), active=False),
            prop("CurtainRod", "cylinder", "Grey", (1.5, 2.05, 6), (0.05, 1.2, 0.05), rot=(0, 0, 90), active=False),
            obj("Splash", [comp("AudioSource", clip="splash")]),
        ],
        tasks=[
            task("Find your rubber duck", ("Zone", (-2, 0, 2.5)), delay=3,
                 on_goal=[sound("PlayPickUpSound")],
                 props=[prop("Duck", "propDuck", [], (-2, 0.15, 2.5), (1, 1, 1))]),
            task("Climb into the warm bath", ("Zone", (1.5, 0, 4)),
                 on_goal=[call(r + "/Splash", "AudioSource", "play"), call(r + "/Curtain", "WallINOUT", "WallOut", 1.0)],
                 cutscene_=("Fill", 3, [], [(r + "/Water", [(0, (1.5, 0.05, 5)), (2.5, (1.5, 0.5, 5))])],
                            [(0.1, [call(r + "/Curtain", "WallINOUT", "WallIn")])])),
        ]))
    # 2: toys, in the party outfit: the toy box opens and the bubble wands come out.
    r = level_root(2)
    L.append(dict(
        title="Toy time: tidy up the ball", dress="party",
        hazard=("Stairs", (-4, 0, 1), "Not the stairs!"),
        props=[
            prop("ToyBox", "cube", "Toy", (2, 0.3, 5), (1.2, 0.6, 0.8)),
            prop("Lid", "cube", "Red", (2, 0.65, 5), (1.25, 0.08, 0.85)),
            prop("Basket", "cylinder", "Wood", (-2, 0.25, 5.5), (0.8, 0.5, 0.8)),
            prop("Steps", "cube", "Wood", (-4.3, 0.2, 1), (1.2, 0.4, 1.5)),
            obj("Wands", [], [prop("Wand%d" % k, "cylinder", "Purple", (1.4 + 0.4 * k, 0.9, 4.6), (0.05, 0.5, 0.05))
                              for k in range(3)], active=False),
        ],
        tasks=[
            task("Open the toy box", ("Zone", (2, 0, 4)), delay=2, check=["expect inactive Levels/Level2/Wands"]),
            task("Pick up the ball", ("Zone", (0.5, 0, 3)), on_goal=[sound("PlayPickUpSound")],
                 check=["expect active Levels/Level2/Wands"],
                 zones=[obj("Switch", [comp("EnableDisableSwitch", Guns=r + "/Wands", canvas="Canvas",
                                            SelectionCamera="OverviewCam")])],
                 props=[prop("Ball", "sphere", "Toy", (2, 0.7, 5), (0.35, 0.35, 0.35))],
                 cutscene_=("Open", 2, [], [(r + "/Lid", [(0, (2, 0.65, 5)), (1, (2, 1.2, 4.6))]),
                                           ("Ball", [(0, (2, 0.7, 5)), (1.5, (0.5, 0.2, 3))])])),
            task("Put the ball in the basket", ("Zone", (-2, 0, 4.6)), on_goal=[sound("DropSound")],
                 check=["expect inactive Levels/Level2/Wands"]),
        ]))
    # 3: crawling to a goal, timed, in the office outfit, with an opening cutscene of Daddy waving.
    r = level_root(3)
    L.append(dict(
        title="Crawl to Daddy before he leaves for work", dress="office", timed=45,
        cutscene=4, hazard=("Plug", (4, 0, 2), "Never touch the socket!"),
        intro=lambda r, t0: cutscene("Intro", t0 + 4, activations=[(r + "/IntroCam", [(0, t0 + 3.95)])],
                                     transforms=[(r + "/Daddy/Arm", [(t0 + k, (0.35, 1.3 + 0.3 * (k % 2), 0))
                                                                     for k in range(5)])],
                                     signals=[(t0 + 4, [hide("Skip")])]),
        props=[
            obj("IntroCam", [comp("Camera", fieldOfView=45, clearColor="#FFE8D6")], active=False,
                pos=(0, 1.6, 3), rot=(5, 0, 0)),
            prop("Table", "cube", "Wood", (0, 0.55, 3), (2, 0.08, 1)),
            # Its legs stand clear of the middle, where the baby crawls through.
            obj("TableLegs", [], [prop("Leg%d" % k, "cylinder", "Wood", (x, 0.255, 3 + z), (0.08, 0.51, 0.08))
                                  for k, (x, z) in enumerate([(-0.9, -0.4), (0.9, -0.4), (-0.9, 0.4), (0.9, 0.4)])]),
            # A couch facing the room: seat, back against the wall side, an arm at each end.
            obj("Couch", [], [prop("Seat", "cube", "Purple", (0.05, 0.22, 0), (0.9, 0.44, 2.5)),
                              prop("Back", "cube", "Purple", (-0.4, 0.55, 0), (0.2, 0.9, 2.5)),
                              prop("ArmNear", "cube", "Purple", (0.05, 0.55, -1.15), (0.9, 0.3, 0.2)),
                              prop("ArmFar", "cube", "Purple", (0.05, 0.55, 1.15), (0.9, 0.3, 0.2))],
                pos=(-3, 0, 4)),
            prop("Socket", "cube", "White", (4.9, 0.3, 2), (0.05, 0.2, 0.15)),
            grown_up("Daddy", "Blue", "Dark", (0, 0, 7)),
            obj("Shortcut", [comp("PlayerPosition", Task_spawn=r + "/BehindTable")]),
            obj("BehindTable", pos=(0, 0, 4.5)),
        ],
        tasks=[
            task("Crawl under the table", ("Zone", (0, 0, 2.2)), delay=1.5,
                 on_goal=[call(r + "/Shortcut", "PlayerPosition", "Change_Position")]),
            task("Crawl to Daddy", ("Zone", (0, 0, 6.2))),
        ]))
    # 4: a pet: the kitty's walk is held until the baby says hello.
    r = level_root(4)
    L.append(dict(
        title="Make friends with the kitty", dress="casual", cutscene=3,
        hazard=("Tail", (3.4, 0, 6.6), "Ouch, don't pull the tail!"),
        intro=lambda r, t0: cutscene("Intro", t0 + 3, activations=[(r + "/IntroCam", [(0, t0 + 2.95)])],
                                     signals=[(t0 + 0.2, [sound("CatSound")]), (t0 + 3, [hide("Skip")])]),
        props=[
            obj("IntroCam", [comp("Camera", fieldOfView=40, clearColor="#FFE8D6")], active=False,
                pos=(2, 1.2, 3), rot=(10, 20, 0)),
            obj("Kitty", [], [prop("Body", "sphere", "Orange", (0, 0.25, 0), (0.5, 0.35, 0.8)),
                              prop("Head", "sphere", "Orange", (0, 0.45, 0.45), (0.3, 0.3, 0.3)),
                              prop("Tail", "cylinder", "Orange", (0, 0.35, -0.5), (0.06, 0.4, 0.06))],
                pos=(3, 0, 6)),
            prop("Bowl", "cylinder", "Blue", (-2, 0.06, 5.5), (0.5, 0.12, 0.5)),
            cutscene("KittyWalk", 3, transforms=[(r + "/Kitty", [(0, (3, 0, 6)), (3, (-1.2, 0, 5.5))])]),
            obj("Hold", [comp("TimeScaleScript", pause=r + "/KittyWalk")]),
        ],
        tasks=[
            task("Say hello to the kitty", ("Zone", (2.2, 0, 4.6)), delay=3,
                 on_goal=[sound("CatSound"), call(r + "/KittyWalk", "CutscenePlayer", "play")]),
            task("Fill the kitty's bowl", ("Zone", (-2, 0, 4.6)),
                 on_goal=[sound("CatSoundExit"), sound("PlayPickUpSound")]),
        ]))
    # 5: the garden: the gate opens, the flowers are watered, the birds sing.
    r = level_root(5)
    L.append(dict(
        title="A walk in the garden", dress="casual",
        hazard=("Pond", (3, 0, 2.5), "Careful, the pond!"),
        props=[
            prop("PondWater", "cylinder", "Water", (3, 0.03, 2.5), (1.6, 0.02, 1.6)),
            obj("GateHinge", [comp("WallINOUT", Wall=r + "/Gate", Player=r + "/Latch")]),
            prop("Gate", "cube", "Wood", (0, 0.5, 2.5), (2, 1, 0.1)),
            prop("Latch", "cube", "Dark", (0.8, 0.6, 2.44), (0.15, 0.1, 0.05)),
            obj("Flowers", [], [obj("Flower%d" % k, [], [
                prop("Stem", "cylinder", "Green", (0, 0.2, 0), (0.05, 0.4, 0.05)),
                prop("Bloom", "sphere", ["Pink", "Yellow", "Purple"][k], (0, 0.45, 0), (0.2, 0.2, 0.2))],
                pos=(-2.5 + 0.6 * k, 0, 5)) for k in range(3)]),
            prop("Bench", "cube", "Wood", (2, 0.25, 6.5), (1.6, 0.1, 0.5)),
        ],
        tasks=[
            task("Walk to the garden gate", ("Zone", (0, 0, 1.6)), delay=1,
                 on_goal=[call(r + "/GateHinge", "WallINOUT", "WallOut", 0.5)]),
            task("Water the flowers", ("Zone", (-1.9, 0, 4.2)), delay=2, on_goal=[sound("PlayPickUpSound")],
                 props=[prop("Can", "cylinder", "Green", (-1.2, 0.15, 4.2), (0.25, 0.3, 0.25))]),
            task("Sit on the bench and listen to the birds", ("Zone", (2, 0, 5.8)),
                 on_goal=[sound("BirdSound")],
                 cutscene_=("Grow", 2, [], [(r + "/Flowers", [(0, (0, 0, 0)), (2, (0, 0.15, 0))])]),
                 zones=[zone("Birds", (0, 0, 4.8), [sound("BirdSound")], size=(6, 2, 1), exit_=[sound("BirdSoundEit")])]),
        ]))
    # 6: nap time against the whole-second clock, shown only while the first task runs.
    r = level_root(6)
    L.append(dict(
        title="Nap time: get into the crib before the lullaby ends", dress="casual",
        clock=12,
        props=[
            prop("Crib", "propCrib", [], (2, 0.45, 5.5), (1, 1, 1)),
            obj("Mobile", [comp("CameraRotater", Speed=45)], [
                prop("Star%d" % k, "sphere", ["Yellow", "Pink", "Blue"][k],
                     (0.4 * math.cos(k * 2.094), 0, 0.4 * math.sin(k * 2.094)), (0.12, 0.12, 0.12)) for k in range(3)],
                pos=(2, 1.6, 5.5)),
            obj("Lullaby", [comp("Timer", uiText="Canvas/Clock/Text", img="Canvas/Clock/Icon", Duration=12)]),
        ],
        tasks=[
            task("Hurry to the crib!", ("Zone", (2, 0, 4.2)), delay=2,
                 on_goal=[call(r + "/Lullaby", "Timer", "EndThis")],
                 zones=[zone("StartClock", (0, 0, 0), [call(r + "/Lullaby", "Timer", "StartTimer")], size=(0.8, 2, 0.8)),
                        obj("ShowClock", [comp("EnableDisableSwitch", Guns="Canvas/Clock", canvas="Canvas",
                                               SelectionCamera="OverviewCam")])]),
            task("Lie down and close your eyes", ("Zone", (2, 0, 5.6)), delay=0,
                 check=['expect text Canvas/Clock/Text "0"', "expect inactive Canvas/Clock"],
                 cutscene_=("Dim", 2, [(r + "/NightLight", [(0.5, 2)])], [])),
        ]))
    L[6]["props"].append(prop("NightLight", "sphere", "Yellow", (3, 1, 6.5), (0.2, 0.2, 0.2), active=False))
    # 7: the birthday party, timed.
    r = level_root(7)
    L.append(dict(
        title="Birthday party: blow out the candles", dress="party", timed=25,
        hazard=("Presents", (-3, 0, 3), "The presents fell over!"),
        props=[
            prop("PartyTable", "cylinder", "Pink", (0, 0.35, 5), (1.6, 0.7, 1.6)),
            prop("Cake", "cylinder", "Yellow", (0, 0.8, 5), (0.6, 0.25, 0.6)),
            obj("Candles", [], [prop("Candle%d" % k, "cylinder", "White", (-0.15 + 0.15 * k, 1.0, 5), (0.04, 0.15, 0.04),
                                     children=[prop("Flame", "sphere", "Flame", (0, 0.7, 0), (1.2, 0.5, 1.2))])
                                for k in range(3)], active=False),
            obj("PresentBoxes", [], [prop("Box%d" % k, "cube", ["Red", "Blue", "Green"][k], (-3 + 0.1 * k, 0.2 + 0.35 * k, 3),
                                      (0.5 - 0.1 * k, 0.35, 0.5 - 0.1 * k)) for k in range(3)]),
            prop("Balloon", "sphere", "Red", (2.5, 1.8, 6), (0.4, 0.5, 0.4)),
        ],
        tasks=[
            task("Go to the party table", ("Zone", (0, 0, 3.2)), delay=2),
            task("Blow out the candles", ("Zone", (0, 0, 4.3)), on_goal=[sound("LevelCompleteMusic")],
                 check=["expect active Levels/Level7/Candles"],
                 cutscene_=("Light", 2, [(r + "/Candles", [(0.5, 2.5)])], [])),
        ]))
    L[7]["tasks"][1]["cutscene"] = ("Light", 2, [], [], [(0.5, [call(r + "/CandleOn", "CutscenePlayer", "play")])])
    L[7]["props"].append(cutscene("CandleOn", 1000, activations=[(r + "/Candles", [(0, 1000)])], play=False))
    # 8: Daddy's office, in the office outfit: a fade and a ride in the lift.
    r = level_root(8)
    L.append(dict(
        title="Visit Daddy at the office", dress="office",
        hazard=("Copier", (3.5, 0, 5), "The copier is not a toy!"),
        props=[
            prop("Lift", "cube", "Grey", (-3.5, 1, 6), (1.4, 2, 0.2)),
            prop("Desk", "cube", "Wood", (1.5, 0.4, 6.5), (1.8, 0.8, 0.8)),
            prop("Screen", "cube", "Dark", (1.5, 1.05, 6.7), (0.8, 0.5, 0.05)),
            prop("CopierBox", "cube", "White", (3.8, 0.5, 5.5), (0.9, 1, 0.9)),
            obj("Ride", [comp("PlayerPosition", Task_spawn=r + "/Upstairs")]),
            obj("Upstairs", pos=(1.5, 0, 3), rot=(0, 0, 0)),
        ],
        tasks=[
            task("Crawl into the lift", ("Zone", (-3.5, 0, 5.2)), delay=1.5,
                 on_goal=[call("LevelManager", "LevelManager", "FadeScreen"),
                          call(r + "/Ride", "PlayerPosition", "Change_Position")]),
            task("Find Daddy's desk", ("Zone", (1.5, 0, 5.6)), on_goal=[call("LevelManager", "LevelManager", "FadeScreeTrigger")]),
        ]))
    # 9: bedtime story, the last level.
    r = level_root(9)
    L.append(dict(
        title="Bedtime: a story and sweet dreams", dress="casual",
        hazard=("Lamp", (-3.6, 0, 6), "Leave the lamp alone!"),
        props=[
            prop("Bed", "cube", "Blue", (1.5, 0.3, 5.5), (1.6, 0.6, 2)),
            prop("Pillow", "cube", "White", (1.5, 0.65, 6.2), (0.8, 0.15, 0.4)),
            prop("Book", "cube", "Red", (-1.5, 0.45, 4), (0.35, 0.05, 0.25)),
            prop("Stool", "cylinder", "Wood", (-1.5, 0.2, 4), (0.5, 0.4, 0.5)),
            # Mummy, who reads the story: the book rises to her hands.
            grown_up("Mummy", "Pink", "Orange", (0, 0, 5.2), long_hair=True),
            prop("LampPost", "cylinder", "Grey", (-3.6, 0.6, 6.5), (0.08, 1.2, 0.08), children=[
                prop("Shade", "sphere", "Yellow", (0, 0.55, 0), (3, 0.2, 3))]),
        ],
        tasks=[
            task("Bring Mummy your story book", ("Zone", (-1.5, 0, 3.2)), delay=3, on_goal=[sound("PlayPickUpSound")]),
            task("Listen to the story", ("Zone", (0, 0, 4.5)), delay=0.5,
                 cutscene_=("Read", 3, [], [(r + "/Book", [(0, (-1.5, 0.45, 4)), (2, (0, 1.0, 4.5))])])),
            task("Climb into bed", ("Zone", (1.5, 0, 4.3)), on_goal=[sound("Baby_criedStop")]),
        ]))
    return L


# The inner faces of the rooms' walls (x from, x to, z from, z to), as the room models are built;
# the garden's are the edges of its lawn.
ROOM_INSIDE = (-5.0, 5.0, -5.0, 8.0)
GARDEN_INSIDE = (-6.2, 6.2, -6.08, 9.08)


def room_walls(theme):
    """Solid blocks just outside the room's walls, so the baby stays in the room it can see."""
    x0, x1, z0, z1 = GARDEN_INSIDE if theme == "garden" else ROOM_INSIDE
    t, h = 1.0, 3.0
    cx, cz, w, d = (x0 + x1) / 2, (z0 + z1) / 2, x1 - x0 + 2 * t, z1 - z0 + 2 * t
    sides = [("WallLeft", (x0 - t / 2, h / 2, cz), (t, h, d)), ("WallRight", (x1 + t / 2, h / 2, cz), (t, h, d)),
             ("WallFront", (cx, h / 2, z0 - t / 2), (w, h, t)), ("WallBack", (cx, h / 2, z1 + t / 2), (w, h, t))]
    return [obj(name, [comp("BoxCollider", size=list(size))], pos=pos) for name, pos, size in sides]


def build_level(i, lv):
    r = level_root(i)
    tasks = lv["tasks"]
    children = [obj("Spawn")]
    for t_index, t in enumerate(tasks):
        last = t_index == len(tasks) - 1
        goal_calls = list(t["on_goal"])
        if last:
            goal_calls.append(call(CTRL, G, "levelFail_CompleteStatusEvent", True))
        else:
            goal_calls.append(call(r, "TaskHandeler", "StartNewTask", t["delay"]))
        parts = list(t["props"]) + list(t["zones"])
        gname, gpos = t["goal"]
        parts.append(zone(gname, gpos, goal_calls))
        cs = t["cutscene"]
        if cs:
            name, dur, acts, trans = cs[:4]
            sig = cs[4] if len(cs) > 4 else ()
            fix = lambda p, base=r + "/Task%d/" % t_index: p if p.startswith("Levels/") else base + p
            parts.append(cutscene(name, dur, [(fix(a), iv) for a, iv in acts], [(fix(a), k) for a, k in trans], sig))
        children.append(obj("Task%d" % t_index, [], parts, active=False))
    if lv.get("hazard"):
        # The fail panel says what went wrong: the hazard's own line, or running out of time.
        name, pos, why = lv["hazard"]
        children.append(zone(name, pos, [sound("Baby_cried"), call("Canvas/Failed/Reason", "TextLabel", "setText", why),
                                         call(CTRL, G, "levelFail_CompleteStatusEvent", False)]))
    if lv.get("intro"):
        children.append(lv["intro"](r, LOADING_TIME))
    theme = ROOMS[i]
    slots = [theme.title() + "Floor"] + ([theme.title() + "Wall"] if theme != "garden" else [])
    children.append(prop("Room", "room_" + theme, slots, (0, 0, 0), (1, 1, 1), children=room_walls(theme)))
    children += lv["props"]
    model = dict(timerScript="Countdown", primaryObjective=lv["title"],
                 secondaryObjectives=[t["desc"] for t in tasks])
    if lv.get("cutscene"):
        model.update(containsCutScene=True, cutSceneDuration=lv["cutscene"])
    if lv.get("timed"):
        model.update(isTimeOn=True, timeAloted=lv["timed"])
    handler = dict(levelTask=[{"TaskDiscription": t["desc"], "Tasks": r + "/Task%d" % k} for k, t in enumerate(tasks)],
                   playerSpawn=r + "/Spawn", PlayerCam="Player/PlayerCam",
                   dresses=["Player/Dresses/Casual", "Player/Dresses/Office", "Player/Dresses/Party"])
    handler[DRESS_FLAGS[lv["dress"]]] = True
    return obj("Level%d" % i, [comp("LevelModel_Handler", **model), comp("TaskHandeler", enabled=False, **handler)],
               children, active=False)


def baby():
    """The rigged baby: its body and hair are skinned to the skeleton the Animator poses, and so are
    the level outfits (a bib, a tie, a party hat) that the level turns on."""
    return obj("Player", [comp("CharacterBody", radius=0.25, height=0.9, center=[0, 0.45, 0]), comp("Animator"),
                          comp("CharacterController", camera="Player/PlayerCam")], [
        prop("Body", "babyBody", ["Dress", "Face", "Eye"], (0, 0, 0), (1, 1, 1)),
        prop("HairMesh", "hairCap", "Hair", (0, 0, 0), (1, 1, 1)),
        obj("Dresses", [], [
            prop("Casual", "babyBib", "CasualCloth", (0, 0, 0), (1, 1, 1), active=False),
            prop("Office", "babyTie", "OfficeCloth", (0, 0, 0), (1, 1, 1), active=False),
            prop("Party", "babyPartyHat", "PartyCloth", (0, 0, 0), (1, 1, 1), active=False)]),
        obj("PlayerCam", [comp("Camera", fieldOfView=55, clearColor="#FFE8D6"),
                          comp("CameraFollow", target="Player", smoothTime=0.12)], active=False,
            pos=(0, 1.5, -2.2), rot=(20, 0, 0)),
    ], active=False, tag="Player")


def rewarded_video_button():
    """The grace period's extra-time button: it asks for a rewarded video, and only a video watched
    to its end grants the time. A failed request grants nothing and shows nothing: the button stays
    up for another try while the ring goes on filling, and a full ring fails the level. A video left
    early sends no outcome at all, so nothing here waits for one."""
    b = button("RewardedAd", (0.4, 0.7), (0.6, 0.8), "+%d s: watch a video" % EXTRA_TIME,
               [call("Canvas/RewardedAd", "RewardVideoAdCaller", "CallRewardedVideo")], "#4EA8DE", active=False)
    b["components"].append(comp("RewardVideoAdCaller", RewardInteger=1,
                                OnWatchVideoSuccess=[call(CTRL, G, "VideoRewarded")], OnWatchVideoFailed=[]))
    return b


def canvas():
    loading = ui("Loading", (0, 0), (1, 1), [image("#FFE3EC"), layer(50)], [
        ui("Title", (0.2, 0.55), (0.8, 0.7), [text("Baby Day", 48, "#FF8A3D")]),
        ui("Track", (0.2, 0.4), (0.8, 0.45), [image("#FFFFFF", sprite="bar")]),
        ui("Bar", (0.2, 0.4), (0.8, 0.45), [image("#FF8FB1", fill=0, sprite="bar", method="Horizontal")]),
        ui("Percent", (0.2, 0.3), (0.8, 0.38), [text("", 24)])], active=False)
    ctrl = lambda op: [call(CTRL, G, op)]
    analytics = lambda op: call("Analytics", "AnalyticsGameFunctions", op)
    mv = lambda op: [call("MoveControls", "Button_Handler", op)]
    # Authored at 1280x720, scaled with the screen's height, kept inside the safe area and clear of a
    # banner; drawn over the levels' own welcome canvases (sort order 2).
    return obj("Canvas", [screen_canvas(3), comp("RectLayout", anchorMin=[0, 0], anchorMax=[1, 1]), comp("SafeAera")], [
        ui("TaskPanel", (0.3, 0.88), (0.7, 0.97), [image("#FFFFFFC0")],
           [ui("Text", (0, 0), (1, 1), [text("", 26)])], active=False),
        ui("TimerText", (0.02, 0.9), (0.25, 0.97), [text("", 26, "#000000")]),
        ui("TimeBar", (0.02, 0.86), (0.25, 0.89), [image("#52B788", sprite="bar", method="Horizontal")], clip=True, children=[
            ui("Shine", (0.45, 0), (0.55, 1), [image("#FFFFFF80")])], active=False),
        ui("Clock", (0.72, 0.87), (0.9, 0.97), [image("#FFFFFFC0", sprite="panel")], [
            ui("Icon", (0.05, 0.1), (0.3, 0.9), [image("#FFFFFF", sprite="clockIcon", keep_aspect=True)]),
            ui("Text", (0.3, 0), (1, 1), [text("", 28)])], active=False),
        rewarded_video_button(),
        ui("Spinner", (0.61, 0.7), (0.66, 0.8), [image("#E63946", fill=0, method="Radial")]),
        button("PauseButton", (0.92, 0.89), (0.98, 0.98), "", children=[
            ui("Icon", (0.1, 0.1), (0.9, 0.9), [comp("Image", sprite="pauseIcon", keepAspect=True)])], on_click=
               [call(CTRL, G, "pauseGameDialoug"), call(CTRL, G, "volume")]),
        ui("Controls", (0.7, 0.03), (0.98, 0.25), [], [
            button("StandUp", (0, 0), (0.48, 1), "Stand", mv("Stand_Baby"), active=False),
            button("GoCrawl", (0, 0), (0.48, 1), "Crawl", mv("Crawl_Baby"), active=False),
            button("WalkSlow", (0.52, 0), (1, 1), "Walk", mv("Walk_Stand_Crawl"), active=False),
            button("RunFast", (0.52, 0), (1, 1), "Run", mv("Run_Stand_Crawl"), active=False)]),
        ui("Objective", (0.25, 0.35), (0.75, 0.65), [image("#FFFFFFE8", sprite="panel"), layer(5)], [
            ui("Heading", (0.05, 0.7), (0.95, 0.95), [text("Your mission", 28, "#FF8A3D")]),
            ui("Text", (0.05, 0.35), (0.95, 0.7), [text("", 26)]),
            button("OK", (0.35, 0.05), (0.65, 0.3), "Let's go!",
                   [call(CTRL, G, "Task_Handler_Script"), call(CTRL, G, "showButtons"), hide("Objective")])],
           active=False),
        button("Skip", (0.85, 0.05), (0.98, 0.13), "Skip",
               [call(CTRL, G, "skipButtonPressed"), call(CTRL, G, "showButtons"), call(CTRL, G, "ObjectiveDialoug"),
                hide("Skip")], active=False),
        ui("Pause", (0.3, 0.25), (0.7, 0.75), [image("#FFFFFFF0", sprite="panel"), layer(20)], [
            ui("Title", (0, 0.8), (1, 1), [text("Paused", 36)]),
            ui("VolumeLabel", (0.05, 0.63), (0.33, 0.77), [text("Volume", 22)]),
            ui("Volume", (0.36, 0.65), (0.9, 0.75), [comp("Slider", minValue=0, maxValue=1, value=1)]),
            button("Resume", (0.2, 0.49), (0.8, 0.61), "Resume", [analytics("Pause_Resumebtn"), *ctrl("resumeGameplay")]),
            button("Settings", (0.2, 0.35), (0.8, 0.47), "Settings",
                   [call("Canvas/SettingsPanel", "SettingsPanel", "Open")], "#BDE0FE"),
            button("Restart", (0.2, 0.21), (0.8, 0.33), "Restart", [analytics("Pasue_Restart"), *ctrl("restartGame")]),
            button("Home", (0.2, 0.07), (0.8, 0.19), "Home", [analytics("Pauselvlbtn"), *ctrl("home")])], active=False),
        settings_panel([CLICK], master=False, reset=False, layer=25),
        ui("Complete", (0.25, 0.2), (0.75, 0.8), [image("#FFF1C1F0", sprite="panel"), layer(10)], [
            ui("Title", (0, 0.8), (1, 1), [text("Well done!", 40, "#FF8A3D")]),
            ui("CoinIcon", (0.1, 0.6), (0.2, 0.75), [image("#FFFFFF", sprite="coinIcon", keep_aspect=True)]),
            ui("LevelCoins", (0.2, 0.6), (0.5, 0.75), [text("0", 30)]),
            ui("Total", (0.55, 0.6), (0.9, 0.75), [text("0", 30)]),
            ui("LevelCoinsCaption", (0.2, 0.5), (0.5, 0.6), [text("this level", 20, "#6B6F80")]),
            ui("TotalCaption", (0.55, 0.5), (0.9, 0.6), [text("your coins", 20, "#6B6F80")]),
            button("Next", (0.55, 0.1), (0.9, 0.3), "Next",
                   [analytics("Complete_Nextbtn"), *ctrl("next")], "#52B788",
                   children=[ui("Shine", (0.45, 0), (0.55, 1), [image("#FFFFFF80")])], clipped=True),
            button("Home", (0.1, 0.1), (0.45, 0.3), "Home", [analytics("Complete_Mainmenu"), *ctrl("home")])],
           active=False),
        ui("FailBanner", (0, 0.4), (1, 0.6), [image("#E63946D0"), text("Oh no!", 48, "#FFFFFF")], active=False),
        ui("Failed", (0.25, 0.2), (0.75, 0.8), [image("#FFFFFFF0", sprite="panel"), layer(10)], [
            ui("Title", (0, 0.7), (1, 1), [text("Try again?", 40, "#E63946")]),
            ui("Reason", (0.05, 0.45), (0.95, 0.66), [text(OUT_OF_TIME, 28)]),
            button("Restart", (0.55, 0.1), (0.9, 0.3), "Restart", ctrl("restartGame"), "#52B788"),
            button("Home", (0.1, 0.1), (0.45, 0.3), "Home", ctrl("home"))], active=False),
        ui("Fade", (0, 0), (1, 1), [image("#000000C0")], active=False),
        loading,
    ])


def scene():
    n = len(levels())
    lm_fields = dict(
        environemnt="Environment", fadeScreen="LevelManager/Fade", fadeScreenTrigger="LevelManager/FadeTrigger",
        screenUi="Canvas/TaskPanel", taskDisc="Canvas/TaskPanel/Text", player="Player", playerUi="Canvas/Controls",
        playerCam="Player/PlayerCam", face="Face", face_Textures=["face_%d" % k for k in range(1, 6)],
        Baby="Player/HairMesh", hair=["hairCap", "hairBun", "hairTuft", "hairCurl"], Hair="Hair",
        hair_textures=["hair_%d" % k for k in range(1, 5)], Eye="Eye", eye_texture=["eyes_%d" % k for k in range(1, 6)],
        Dress="Dress", Dress_Texture=["dress_%d" % k for k in range(1, 6)], hudNavigation="LevelManager/Hud",
        # The dress-up catalogue's items (scripts/make_menus.py): the worn ones win over the row's.
        clothItems=["cloth_%d" % k for k in range(1, 6)], hairItems=["hair_%d" % k for k in range(1, 6)],
        eyeItems=["eyes_%d" % k for k in range(1, 6)])
    controller = dict(
        Levels=[level_root(i) for i in range(n)], gpButtons=["Canvas/PauseButton"], loadingScreen="Canvas/Loading",
        loadingScreenDisplayTime=LOADING_TIME, LoadingImage="Canvas/Loading/Bar", Isloading=True,
        loading_Text="Canvas/Loading/Percent", objDialoug="Canvas/Objective", objText="Canvas/Objective/Text",
        skipCutScene="Canvas/Skip", pauseScreen="Canvas/Pause", completeScreen="Canvas/Complete",
        FailedScreenpanel="Canvas/FailBanner", failedScreen="Canvas/Failed", RotateCam="RotateCam",
        totalCoinsEarned="Canvas/Complete/Total", EndLevelcoins="Canvas/Complete/LevelCoins",
        timerText="Canvas/TimerText", timeBar="Canvas/TimeBar", rewardedAd="Canvas/RewardedAd",
        spinnerImage="Canvas/Spinner", timeToBeAlotedAfterRewardedVideo=EXTRA_TIME, volumeSlider="Canvas/Pause/Volume")
    src = lambda name, **f: obj(name, [comp("AudioSource", **f)])
    sounds = obj("Sounds", [comp("GamePlaySoundManager", gamePlaySound="gameplayMusic", buttonClick="click",
                                 levelFailed="levelFailed", levelComplete="levelComplete", babyCry="babyCry",
                                 BackGround="Sounds/BackGround", levelFail_Source="Sounds/Fail",
                                 levelComplete_Source="Sounds/Complete", Button_Click="Sounds/Click",
                                 Baby_Cry="Sounds/Cry", pickUpSound="Sounds/PickUp", Drop="Sounds/Drop",
                                 cat="Sounds/Cat", bird="Sounds/Bird")], [
        src("BackGround", loop=True, volume=0.6, channel="Music"), src("Fail"), src("Complete"), src("Click", volume=0.8),
        src("Cry", volume=0.7), src("PickUp", clip="pickUp"), src("Drop", clip="drop"), src("Cat", clip="cat"),
        src("Bird", clip="bird", volume=0.7)])
    # The rooms belong to the levels (each level's "Room"); what every level shares stays here.
    env = obj("Environment", [], [], active=False)
    fade = lambda name: obj(name, [comp("CutscenePlayer", playOnCreate=False, sequence={
        "duration": 1.0, "activations": [{"target": "Canvas/Fade", "intervals": [[0, 0.8]]}]})])
    roots = [
        baby(),
        obj("RotateCam", [comp("CameraRotater", Speed=30)], [
            obj("Lens", [comp("Camera", fieldOfView=50, clearColor="#FFE8D6")], pos=(0, 2.4, -4.5), rot=(22, 0, 0))],
            active=False, pos=(0, 0, 3)),
        obj("Controller", [comp(G, **controller)]),
        obj("Analytics", [comp("AnalyticsGameFunctions")]),
        sounds,
        obj("LevelManager", [comp("LevelManager", **lm_fields)], [fade("Fade"), fade("FadeTrigger"),
                                                                  obj("Hud", [comp("HudNavigation")])]),
        env,
        obj("MoveControls", [comp("Button_Handler", Baby="Player", Buttons=[
            "Canvas/Controls/StandUp", "Canvas/Controls/GoCrawl", "Canvas/Controls/WalkSlow", "Canvas/Controls/RunFast"])]),
        obj("Countdown", [comp("TimerScript")], active=False),
        obj("Sun", [comp("Light", color="#FFF4E0", intensity=1.0, ambient=0.45)], rot=(50, -30, 0)),
        canvas(),
        obj("UiHiders", [], [hider("Objective", "Canvas/Objective"), hider("Skip", "Canvas/Skip")]),
        obj("Effects", [comp("Shinning", shine="Canvas/Complete/Next/Shine", offset=150, speed=0.5, mindelay=1,
                             maxdelay=2.5),
                        comp("Shinning", shine="Canvas/TimeBar/Shine", offset=170, speed=0.8, mindelay=2,
                             maxdelay=4)]),
        # Lowers the 3D resolution when the frame rate drops during a level, as the menu's does.
        obj("Quality", [comp("QualitySettingsAdjuster", thisSceneType="Gameplay", timerForFPS_Low=4, updateRate=4)]),
        obj("Levels", [], [build_level(i, lv) for i, lv in enumerate(levels())]),
        obj("OverviewCam", [comp("Camera", fieldOfView=55, clearColor="#FFE8D6")], pos=(0, 4.5, -4.5), rot=(32, 0, 0)),
    ]
    return roots


# ------------------------------------------------------------------------------ scripts

HEADER = "# Generated by scripts/make_gameplay.py from its level table: edit the table, not this file.\n"


def opening(i, lv, skip):
    """Open the level from the start scene and get through the loading panel and the cutscene."""
    out = [
        "pref set int SelectedLevel %d" % i,
        "pref set int TotalLevelsUnlocked %d" % i,
        "pref set int TotalCoinsEarned %d" % START_BALANCE,
        "scene 4",
        "frames 1",
        "expect field Controller GameplayScript_Handler.selectedLevel %d" % i,
        "expect active Levels/Level%d" % i,
        "expect active Canvas/Loading",
        "seconds %g" % LOADING_TIME,
        "expect inactive Canvas/Loading",
    ]
    if lv.get("timed"):
        out += ["expect active Canvas/TimeBar", "expect active Countdown"]
    else:
        out += ["expect inactive Canvas/TimeBar", "expect inactive Countdown"]
    if lv.get("cutscene"):
        d = lv["cutscene"]
        out += ["expect inactive Canvas/Objective", "expect active Levels/Level%d/IntroCam" % i,
                "seconds %g" % (d / 2 + 0.05), "expect active Canvas/Skip",
                # Watched, not played: no movement controls under the skip button.
                "expect field Canvas/Controls Transform.localScale 0 0 0"]
        if skip:
            out += ["press Canvas/Skip", "expect inactive Canvas/Skip"]
        else:
            out += ["seconds %g" % (d / 2), "expect inactive Canvas/Skip", "expect inactive Levels/Level%d/IntroCam" % i]
    # The dialog is modal: the HUD it takes the input of waits for its close.
    out += ["expect active Canvas/Objective", 'expect text Canvas/Objective/Text "%s"' % lv["title"],
            "expect inactive Canvas/PauseButton", "expect field Canvas/Controls Transform.localScale 0 0 0"]
    out += lv.get("at_objective", [])
    if lv.get("timed"):
        # The countdown stands still under the mission panel: it counts only the time of play.
        out += ["seconds 5", "expect field Countdown TimerScript.time %d" % lv["timed"],
                'expect text Canvas/TimerText "Time Left: %02d:%02d"' % divmod(lv["timed"], 60)]
    out += ["press Canvas/Objective/OK", "expect inactive Canvas/Objective", "expect active Canvas/PauseButton",
            "expect field Canvas/Controls Transform.localScale 1 1 1", "frames 2",
            "expect enabled Levels/Level%d TaskHandeler" % i, "expect active Player",
            "expect active Player/Dresses/%s" % lv["dress"].capitalize(),
            # The baby wears the stored character's looks (character 0: its first dress, yellow hair).
            "expect material Player/Body 0 texture dress_1",
            "expect material Player/HairMesh 0 colour 1 0.92156863 0.015686275 1",
            'expect text Canvas/TaskPanel/Text "%s"' % lv["tasks"][0]["desc"]]
    return out


def walk_tasks(i, lv, upto=None):
    out = []
    tasks = lv["tasks"]
    for k, t in enumerate(tasks[:upto]):
        x, y, z = t["goal"][1]
        out += ["move Player %g %g %g" % (x, y, z), "frames 2"]
        if k + 1 < len(tasks):
            out += ["expect field Levels/Level%d TaskHandeler.taskNo %d" % (i, k + 1),
                    "expect active Levels/Level%d/Task%d" % (i, k + 1)]
            if t["delay"] >= 0.5:
                out += ["expect inactive Player", "seconds %g" % t["delay"]]
            else:
                out += ["seconds %g" % t["delay"], "frames 2"]
            out += ["expect active Player", 'expect text Canvas/TaskPanel/Text "%s"' % tasks[k + 1]["desc"]]
            out += tasks[k + 1]["check"]
    return out


def complete_script(i, lv, count):
    out = ["# Level %d, \"%s\", played to the complete panel: reward, unlock, next." % (i, lv["title"])]
    out += opening(i, lv, skip=False)
    extra = lv.get("complete_extra", [])
    out += extra
    out += walk_tasks(i, lv)
    out += ["expect active RotateCam", "expect inactive Player/PlayerCam", "expect disabled Player CharacterController"]
    if lv.get("hazard"):
        # The first outcome is final: a hazard after the finish changes nothing.
        _, pos, _ = lv["hazard"]
        out += ["move Player %g %g %g" % pos, "frames 2",
                'expect log "levelFail_CompleteStatusEvent ignored: level %d is already complete"' % i,
                "seconds 5.5"]
    else:
        out += ["seconds 5.5"]
    paid = START_BALANCE + LEVEL_REWARDS[i]
    out += ["expect active Canvas/Complete", "expect inactive Canvas/PauseButton", "expect inactive RotateCam",
            'expect event "level_completed_Success_%d"' % i,
            'expect event "Mediation_Interstitial_Requested"',
            "pref expect int TotalCoinsEarned %d" % paid,
            "pref expect int TotalLevelsUnlocked %d" % min(i + 1, count - 1),
            "expect setting time-scale 1"]
    out += close_interstitial(out)
    out += ["seconds 2",
            # The panel counts up to what was paid: the reward, and the new balance.
            'expect text Canvas/Complete/LevelCoins "%d"' % LEVEL_REWARDS[i],
            'expect text Canvas/Complete/Total "%d"' % paid,
            # Left on its panel for a minute, a won level stays won.
            "seconds 60", "expect active Canvas/Complete", "expect inactive Canvas/FailBanner",
            "expect inactive Canvas/Failed", 'expect no event "level_failed_Fail_%d"' % i,
            "pref expect int TotalCoinsEarned %d" % paid,
            "press Canvas/Complete/Next"]
    if i + 1 < count:
        out += ["frames 2", "pref expect int SelectedLevel %d" % (i + 1),
                "expect field Controller GameplayScript_Handler.selectedLevel %d" % (i + 1),
                "expect active Levels/Level%d" % (i + 1)]
    else:
        # "next" after the last level goes home: the loading panel, and no level after the last.
        out += ["expect active Canvas/Loading", "pref expect int SelectedLevel %d" % i, "frames 30",
                "expect active Wallet"]
    return out


def fail_script(i, lv):
    out = ["# Level %d, \"%s\", played to the fail panel: nothing paid, nothing unlocked." % (i, lv["title"])]
    if lv.get("fail"):
        out += lv["fail"](i, lv)
    else:
        out += opening(i, lv, skip=True)
        name, pos, _ = lv["hazard"]
        out += ["move Player %g %g %g" % pos, "frames 2", 'expect sound "babyCry"', "expect active RotateCam",
                "seconds 5.5"]
    reason = OUT_OF_TIME if lv.get("fail") else lv["hazard"][2]
    out += ["expect active Canvas/FailBanner", 'expect sound "levelFailed"', "seconds 2",
            "expect active Canvas/Failed", "expect inactive Canvas/PauseButton",
            'expect text Canvas/Failed/Reason "%s"' % reason,
            "expect inactive Canvas/FailBanner",
            'expect event "level_failed_Fail_%d"' % i, "expect setting time-scale 0.01",
            "pref expect int TotalCoinsEarned %d" % START_BALANCE,
            "pref expect int TotalLevelsUnlocked %d" % i]
    out += close_interstitial(out)
    out += ["press Canvas/Failed/Restart", "expect setting time-scale 1"]
    return out


def close_interstitial(lines):
    """A script that started the ads meets the outcome panel's interstitial, which holds the game
    until the player closes it."""
    if ADS_ON not in lines:
        return []
    return ["expect ad showing interstitial", "ad finish", "frames 1", "expect ad showing none"]


ADS_ON = "call Ads AdsInitilizer.CallAdsNow"


def to_grace_period(lv):
    """From a timed level's first task to its grace period, with the ads started as the consent on the
    start scene starts them (a level script opens the gameplay scene without it): the first rewarded
    video is loaded 2 s later, long before the countdown runs out. The countdown started with play,
    when the objective closed."""
    t = lv["timed"]
    return [
        ADS_ON,
        "seconds %g" % (t - 4), "expect inactive Canvas/RewardedAd",
        "seconds 3.7", "expect active Canvas/RewardedAd", 'expect text Canvas/TimerText "Time Left: 00:00"',
        "expect field Countdown TimerScript.stopTimer true"]


def timeout_with_video(i, lv):
    """The countdown runs out; a request without network and a video left early grant nothing, and
    the grace ring fills."""
    return opening(i, lv, skip=True) + to_grace_period(lv) + [
        "network none", "press Canvas/RewardedAd", 'expect log "No, Network Available"',
        "frames 1", "expect active NoInternet/Panel", "expect active Canvas/RewardedAd",
        "expect field Countdown TimerScript.stopTimer true", "network local",
        "press Canvas/RewardedAd", "seconds 0.3", "expect ad showing rewarded", "ad leave", "frames 1",
        "expect ad showing none", "expect inactive NoInternet/Panel", "expect active Canvas/RewardedAd",
        "expect field Countdown TimerScript.stopTimer true",
        "seconds 3.5", "expect active Countdown", "seconds 0.4",
        "expect inactive Countdown", "expect active RotateCam", "seconds 5.5"]


def extra_time_from_video(i, lv):
    """A video watched to its own end grants the extra time. The video holds the game while it plays
    (the ring stands still, the sound pauses, the player's input reaches the video alone); then the
    button goes, the ring empties and the countdown runs again, and the level is completed within
    the extra time."""
    return to_grace_period(lv) + [
        "press Canvas/RewardedAd", "seconds 0.3", "expect ad showing rewarded",
        'expect log "Ads: the game holds under a full-screen ad"',
        # Far longer than the ring takes to fill: it stood still, and the level is still on.
        "seconds 10", "expect ad showing rewarded", "expect active Canvas/RewardedAd", "expect active Countdown",
        "expect field Countdown TimerScript.stopTimer true",
        'expect no event "level_failed_Fail_%d"' % i,
        "seconds 5", 'expect log "rewarded video rewarded"', "expect ad showing none",
        'expect log "Ads: the game plays on"',
        "expect inactive Canvas/RewardedAd", "expect fill Canvas/Spinner 0",
        "expect field Countdown TimerScript.stopTimer false",
        "frames 2", 'expect text Canvas/TimerText "Time Left: 00:%02d"' % EXTRA_TIME]


RING_RATES = [30, 60, 144]


def ring_at_rate(fps):
    """The grace ring takes the same time at any frame rate: it fills past 0.99 about 4.13 s into the
    grace period, which opens when 0.5 s are left."""
    def script(i, lv):
        t = lv["timed"]
        return ["frame-time %.12g" % (1.0 / fps)] + opening(i, lv, skip=True) + [
            "seconds %g" % (t - 0.6), "expect inactive Canvas/RewardedAd",
            "seconds 4.1", "expect active Canvas/RewardedAd", "expect active Countdown",
            "seconds 0.2", "expect inactive Countdown", "expect active RotateCam",
            'expect no log "ignored"', "seconds 5.5"]
    return script


def clock_runs_out(i, lv):
    """The whole-second clock fails the level itself, without the outcome camera."""
    return opening(i, lv, skip=True) + [
        "frames 2", "expect active Canvas/Clock", 'expect text Canvas/Clock/Text "00:%02d"' % lv["clock"],
        "seconds %g" % lv["clock"], "expect inactive Canvas/FailBanner",
        "seconds 1.5", 'expect log "End"', "expect inactive RotateCam"]


def attach_script_variants(L):
    L[1]["fail"] = timeout_with_video
    L[1]["video"] = extra_time_from_video
    L[1]["ring"] = True
    L[6]["fail"] = clock_runs_out
    L[6]["complete_extra"] = ["frames 2", "expect active Canvas/Clock"]
    # One dialog at a time: the welcome hint waits for the mission panel, then types itself out.
    hint = "Levels/Level0/Task0/Welcome/Panel"
    L[0]["at_objective"] = ["expect inactive " + hint]
    L[0]["complete_extra"] = ["expect active " + hint, "expect inactive %s/OK" % hint, "seconds 2",
                              "expect inactive %s/OK" % hint, "seconds 1", "expect active %s/OK" % hint,
                              "press %s/OK" % hint, "expect inactive " + hint]


# ------------------------------------------------------------------------------ output


def script_text(lines):
    return HEADER + "\n".join(lines) + "\n"


def outputs():
    L = levels()
    attach_script_variants(L)
    files = {SCENE: scene_text(scene())}
    for i, lv in enumerate(L):
        files[os.path.join(SCRIPTS, "level%d_complete.script" % i)] = script_text(complete_script(i, lv, len(L)))
        files[os.path.join(SCRIPTS, "level%d_fail.script" % i)] = script_text(fail_script(i, lv))
        if lv.get("video"):
            video = complete_script(i, dict(lv, complete_extra=lv["video"](i, lv)), len(L))
            video[0] = "# Level %d, \"%s\", extra time from a rewarded video, then completed." % (i, lv["title"])
            files[os.path.join(SCRIPTS, "level%d_video.script" % i)] = script_text(video)
        if lv.get("ring"):
            for fps in RING_RATES:
                ring = fail_script(i, dict(lv, fail=ring_at_rate(fps)))
                ring[0] = "# Level %d, \"%s\", the grace ring at %d frames per second, then the fail panel." % (
                    i, lv["title"], fps)
                files[os.path.join(SCRIPTS, "level%d_ring_%dfps.script" % (i, fps))] = script_text(ring)
    return files


def main():
    return write_outputs(outputs(), "make_gameplay.py")


if __name__ == "__main__":
    sys.exit(main())
