#!/usr/bin/env python3
"""Writes the shipped game's menu scenes into content/game/scenes/.

    scripts/make_menus.py          # writes start.json, menu.json, store.json and levels.json
    scripts/make_menus.py --check  # exit 1 if a checked-in scene differs from what the tables write

The four scenes around the gameplay scene are mostly repetition (ten level buttons, six reward tiles,
five items in three lists, five characters), so they are written from the tables below and the
reward table in rewards.py. The output is checked in and read by the game like any hand-written
scene; `babygame check-content` checks that these tables agree with the gameplay scene. Standard
library only; the same tables write the same bytes.
"""
import os
import sys

from outputs import write_outputs
from rewards import LEVEL_REWARDS, REWARD_COOLDOWN_MINUTES, REWARD_ICONS, REWARD_LADDER
from scene_parts import REFERENCE, call, comp, obj, scene_text, screen_canvas, settings_panel

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "game")

# The characters of the store: name, price in coins (character 0 is owned from the start), and the
# look the store shows (the gameplay scene dresses the baby with the same textures by index).
CHARACTERS = [
    ("Lily", 0), ("Max", 300), ("Zoe", 600), ("Sam", 900), ("Ruby", 1500),
]
# The customization catalogue: five items per category, item 1 free (none is worn at first).
CLOTH_PRICES = [0, 50, 100, 150, 200]
HAIR_PRICES = [0, 30, 60, 90, 120]
EYE_PRICES = [0, 20, 40, 60, 80]
# Coins granted once per install when the player first gives consent.
STARTING_COINS = 500
# Link addresses: placeholders under the reserved example domain, never a real store.
PRIVACY_URL = "https://example.org/babyday/privacy"
DEVELOPER_URL = "https://example.org/babyday/developer"
GAME_URL = "https://example.org/babyday/game"
# The rewarded-video path's ping: a reserved documentation address (like the links, nothing real);
# the platforms answer pings themselves, and a port to a real network sets a public resolver's.
PING_ADDRESS = "192.0.2.53"


# ---------------------------------------------------------------- helpers

def rect(a_min, a_max, o_min=(0, 0), o_max=(0, 0)):
    return comp("RectLayout", anchorMin=list(a_min), anchorMax=list(a_max), offsetMin=list(o_min),
                offsetMax=list(o_max))


def label(name, text, a_min=(0, 0), a_max=(1, 1), size=24, color="#3A3A5A", active=True):
    return obj(name, [rect(a_min, a_max), comp("TextLabel", text=text, fontSize=size, color=color)],
               active=active)


def button(name, clicks, text=None, a_min=(0.4, 0.4), a_max=(0.6, 0.5), color="#FFB3C6", children=None,
           active=True, sprite="button"):
    image = comp("Image", sprite=sprite, color=color)
    kids = []
    if text is not None:
        kids.append(label("Label", text, size=22))
    kids += children or []
    return obj(name, [rect(a_min, a_max), image, comp("Button", onClick=clicks)], kids, active=active)


def panel(name, children, a_min=(0, 0), a_max=(1, 1), color="#FFF4E6", active=True, components=None, layer=None,
          opaque=False):
    """A panel, rounded unless it fills the screen; with `layer` a modal one drawn at that sort order
    over the rest of its canvas."""
    extra = [comp("Layer", sortOrder=layer, modal=True, opaque=opaque)] if layer is not None else []
    whole = tuple(a_min) == (0, 0) and tuple(a_max) == (1, 1)
    image = comp("Image", color=color) if whole else comp("Image", color=color, sprite="panel")
    return obj(name, [rect(a_min, a_max), image] + extra + (components or []), children, active=active)


def loading_panel():
    return panel("Loading", [
        label("Text", "0%", (0.4, 0.5), (0.6, 0.6), size=32),
        obj("Track", [rect((0.2, 0.4), (0.8, 0.45)), comp("Image", color="#FFFFFF", sprite="bar")]),
        obj("Bar", [rect((0.2, 0.4), (0.8, 0.45)), comp("Image", color="#7BD389", sprite="bar", fillAmount=0,
                                                         fillMethod="Horizontal")]),
    ], color="#FFE3EC", active=False, layer=50)


def sound_manager():
    return obj("Sound", [comp("SoundManager", mainMenuSound="menuMusic", gamePlaySound="gameplayMusic",
                              buttonClick="click", levelFailed="levelFailed", levelComplete="levelComplete",
                              musicSource="Sound/Music", sfxSource="Sound/Sfx",
                              levelFail_CompleteSource="Sound/Jingle")], [
        obj("Music", [comp("AudioSource", loop=True, volume=0.6, channel="Music")]),
        obj("Sfx", [comp("AudioSource", volume=0.9)]),
        obj("Jingle", [comp("AudioSource", volume=0.9)]),
    ])


def canvas(children, name="Canvas", sort_order=0, components=()):
    """A screen: scaled from the reference size, and kept inside the safe area and clear of a banner."""
    return obj(name, [screen_canvas(sort_order), rect((0, 0), (1, 1)), comp("SafeAera"), *components], children)


def coins_counter(a_min, a_max):
    """The player's coins: a coin icon and the amount, on a light panel."""
    return obj("Coins", [rect(a_min, a_max), comp("Image", sprite="panel", color="#FFFFFFC0")], [
        obj("Icon", [rect((0.04, 0.1), (0.3, 0.9)), comp("Image", sprite="coinIcon", keepAspect=True)]),
        label("Text", "0", (0.3, 0), (1, 1), size=28)])


# The hair style of each character (the gameplay scene's looks table picks the same), as the mesh
# of the whole baby that shows it.
HAIR_MESHES = ["babyWithTuft", "babyWithCurl", "babyWithCap", "babyWithBun", "babyWithTuft"]


def character_look(i):
    """Character i's own materials in the baby's slot order (dress, face, eyes, hair)."""
    return [f"look{i + 1}{part}" for part in ("Dress", "Face", "Eye", "Hair")]


def baby(name, look, position, mesh="babyWithTuft", active=True, rotation=None):
    """The rigged baby model, breathing in its idle cycle; `look` fills its material slots
    (dress, face, eyes, hair)."""
    return obj(name, [comp("Animator", animationSet="Stand_Walk")], [
        obj("Body", None, [
            obj("Mesh", [comp("MeshSlot", mesh=mesh), comp("Renderer", materials=look)]),
        ]),
    ], active=active, pos=position, rot=rotation)


# ---------------------------------------------------------------- start: splash and consent

def start_scene():
    # The run-wide objects live here; each survives the loads that follow. The consent front-end is
    # the privacy-policy panel: its acceptance event, raised on acceptance and again on every later
    # launch, starts the ads and records the splash's own consent flag too. The splash prompt is the
    # front-end on the phone platform that shows no panel.
    return [
        obj("MainCamera", [comp("Camera", clearColor="#FFE3EC")], pos=(0, 1, -5)),
        obj("Wallet", [
            comp("StoreScriptHandler", rewardPerLevels=LEVEL_REWARDS, costOfProduct=[p for _, p in CHARACTERS]),
            comp("AnalyticsInit"),
            comp("AnalyticsGameFunctions"),
        ]),
        obj("Ads", [
            comp("AdsManager_ZL", IsForFamily=True, networkAppID="babyday-local-app",
                 mediationID="babyday-local-key", adsPosition="BOTTOM", bannerType="ADAPTIVE",
                 showBanner="showBanner", wantToSkipFirstAd=False),
            comp("InitializeAdNetwork"),
            comp("AdsInitilizer"),
            comp("CheckInternetConnectivity", timeOut=1.0, address=PING_ADDRESS),
            comp("WatchRewardedVideoAd"),
        ]),
        canvas([
            panel("Panel", [label("Text", "No internet connection", (0, 0.45), (1, 0.55), size=30)],
                  color="#FFFFFFE0", active=False, layer=0),
        ], "NoInternet", 10, [comp("InternetChecker", internetPanel="NoInternet/Panel")]),
        obj("Logs", [comp("DisableLogs", ShowLogs=True)]),
        # The click sound lives here, not on the prompt, which the splash hides in the same frame.
        obj("Splash", [comp("Splash", SplashImage="Canvas/SplashImage", splashSprite="splashArt",
                            BtnClick="Splash/Click",
                            OnConsentFound=[call("Ads", "AdsInitilizer", "CallAdsNow")])], [
            obj("Click", [comp("AudioSource", clip="click")])]),
        # A decline starts no ads; the starting coins come either way.
        obj("Policy", [comp("PolicyManager", PolicyPanel="Canvas/PolicyPanel", url=PRIVACY_URL, OnAcceptPolicy=[
            call("Wallet", "StoreScriptHandler", "firstTimeComing", STARTING_COINS),
            call("Ads", "AdsInitilizer", "CallAdsNow"),
            call("Splash", "Splash", "AcceptPolicy"),
        ], OnDeclinePolicy=[call("Wallet", "StoreScriptHandler", "firstTimeComing", STARTING_COINS)])]),
        obj("Quality", [comp("QualitySettingsAdjuster", thisSceneType="Mainmenu", timerForFPS_Low=4)]),
        canvas([
            obj("Background", [rect((0, 0), (1, 1)), comp("Image", sprite="splashArt")]),
            label("Title", "Baby Day", (0, 0.75), (1, 0.95), size=56, color="#FF8A3D"),
            obj("SplashImage", [rect((0.15, 0.15), (0.85, 0.7)), comp("Image", color="#FFFFFF", sprite="panel"),
                                comp("Layer", sortOrder=10, modal=True)], [
                label("Text", "We use your data to show ads and count level results.", (0.05, 0.55),
                      (0.95, 0.9), size=22),
                button("Accept", [call("Splash", "Splash", "PlayBtnClick"),
                                  call("Wallet", "StoreScriptHandler", "firstTimeComing", STARTING_COINS),
                                  call("Splash", "Splash", "AcceptPolicy"),
                                  call("Ads", "AdsInitilizer", "CallAdsNow")],
                       "Accept", (0.06, 0.1), (0.48, 0.3), color="#7BD389"),
                button("Decline", [call("Splash", "Splash", "PlayBtnClick"),
                                   call("Wallet", "StoreScriptHandler", "firstTimeComing", STARTING_COINS),
                                   call("Splash", "Splash", "DeclinePolicy")],
                       "No, thanks", (0.52, 0.1), (0.94, 0.3), color="#FFB3C6"),
                button("PolicyLink", [call("Splash", "Splash", "PlayBtnClick"),
                                      call("Splash", "Splash", "VisitWebsite", PRIVACY_URL)],
                       "Privacy policy", (0.3, 0.35), (0.7, 0.5), color="#BDE0FE"),
            ], active=False),
            panel("PolicyPanel", [
                label("Text", "Please read and accept our privacy policy.", (0.05, 0.55), (0.95, 0.9), size=22),
                button("Accept", [call("Policy", "PolicyManager", "AcceptOurPrivacyPolicy")],
                       "Accept", (0.06, 0.1), (0.48, 0.3), color="#7BD389"),
                button("Decline", [call("Policy", "PolicyManager", "DeclineOurPrivacyPolicy")],
                       "No, thanks", (0.52, 0.1), (0.94, 0.3), color="#FFB3C6"),
                button("Link", [call("Policy", "PolicyManager", "VisitWebsite")],
                       "Privacy policy", (0.3, 0.35), (0.7, 0.5), color="#BDE0FE"),
            ], (0.15, 0.15), (0.85, 0.7), color="#FFFFFF", active=False, layer=20),
        ]),
    ]


# ---------------------------------------------------------------- menu: main menu, reward box, customization

# Dress-up's camera framings, level with the baby it faces: the whole baby (the chooser and the
# clothes) and its head (hair and eyes), each above the item list on the lower 30 % of the screen.
FRAMING_WHOLE = (0, 0.2, -1.6)
FRAMING_HEAD = (0, 0.5, -1.0)


def menu_scene():
    menu = "Menu"
    A = "AnalyticsGameFunctions"
    click = call(menu, "MainMenu_Manager", "PlayButtonClickSound")
    # A tile per rung (the box fills in its icon and amount), and the check mark over it once paid.
    tiles, checks = [], []
    for i in range(len(REWARD_LADDER)):
        x = 0.06 + i * 0.15  # six tiles of 0.13, centred
        tiles.append(obj(f"Tile{i}", [rect((x, 0.45), (x + 0.13, 0.7)), comp("Image", color="#FFF1C1", sprite="panel")], [
            obj("Bg", [rect((0.04, 0.04), (0.96, 0.96)), comp("Image", color="#FFE08A", sprite="panel")]),
            obj("Icon", [rect((0.2, 0.4), (0.8, 0.9)), comp("Image", keepAspect=True)]),
            label("Amount", "?", (0, 0), (1, 0.35), size=20),
        ]))
        checks.append(obj(f"Check{i}", [rect((x, 0.45), (x + 0.13, 0.7)), comp("Image", sprite="tickIcon",
                                                                                  keepAspect=True)], active=False))

    def items(category, op, prices):
        # Each item shows the texture it applies.
        return [button(f"Item{n}", [click, call("Canvas/PlayerPanel", "PlayerCustomization", op, n)],
                       None, (0.065 + (n - 1) * 0.18, 0.12), (0.215 + (n - 1) * 0.18, 0.88), color="#FFFFFF",
                       children=[obj("Thumb", [rect((0.12, 0.12), (0.88, 0.88)),
                                               comp("Image", sprite=f"{category.lower()}Thumb{n}", keepAspect=True)])])
                for n in range(1, len(prices) + 1)]

    # An item list is drawn over the category chooser it replaces (a layer of its own, not modal:
    # Back and Buy stay usable).
    list_layer = comp("Layer", sortOrder=11)
    customization = comp(
        "PlayerCustomization",
        playerdata={
            "clothPrice": CLOTH_PRICES, "hairPrice": HAIR_PRICES, "eyePrice": EYE_PRICES,
            "playerMaterial": ["Dress", "Hair", "Eye"],
            "clothTextue": [f"cloth_{n}" for n in range(1, len(CLOTH_PRICES) + 1)],
            "hairTextue": [f"hair_{n}" for n in range(1, len(HAIR_PRICES) + 1)],
            "eyeTextue": [f"eyes_{n}" for n in range(1, len(EYE_PRICES) + 1)],
            # Nothing chosen at first: the baby wears its own look, as the store shows it.
            "currentCloth": 0, "currentEye": 0, "currentHair": 0,
        },
        MainCamera="MenuCamera", BGPanelScale=["Framings/Scale0", "Framings/Scale1"],
        BGPanel="Canvas/PlayerPanel/Background", CameraSpeed=0.5,
        DefaultCameraPosition=["Framings/Frame0", "Framings/Frame1"], player="Baby",
        playerSelectionPanel="Canvas/PlayerPanel", customizationPanel="Canvas/PlayerPanel/Chooser",
        clothPanel="Canvas/PlayerPanel/ClothList", hairPanel="Canvas/PlayerPanel/HairList",
        eyePanel="Canvas/PlayerPanel/EyeList", backBtn="Canvas/PlayerPanel/Back", buyBtn="Canvas/PlayerPanel/Buy",
        finishBtn="Canvas/PlayerPanel/Finish",
        # Dress-up dresses the baby chosen in the store, as the store shows it.
        characterLooks=[{"mesh": HAIR_MESHES[i], "materials": character_look(i)} for i in range(len(CHARACTERS))])

    return [
        obj("MenuCamera", [comp("Camera", clearColor="#CDEBFF")], pos=FRAMING_WHOLE),
        obj("Framings", None, [
            obj("Frame0", pos=FRAMING_WHOLE),
            obj("Frame1", pos=FRAMING_HEAD),
            obj("Scale0", scale=(1, 1, 1)),
            obj("Scale1", scale=(1.4, 1.4, 1)),
        ]),
        obj("Light", [comp("Light", intensity=1.0)], rot=(50, -30, 0)),
        sound_manager(),
        obj("Analytics", [comp(A)]),
        obj(menu, [comp("MainMenu_Manager", isLoading=False, LoadingBar="Canvas/Loading/Bar",
                        loading_Text="Canvas/Loading/Text", loadingPanel="Canvas/Loading", loadingDelayTime=0.5,
                        mainMenu="Canvas/MainMenu", settingsDialoug="Canvas/Settings", Shop="Canvas/PlayerPanel",
                        soundButton="Canvas/Settings/SoundButton", soundOn="menuSoundOn", SoundOff="menuSoundOff",
                        UserCoinsText="Canvas/MainMenu/Coins/Text",
                        dressUpCoinsText="Canvas/PlayerPanel/Coins/Text", coinstoadd=0, privacyPolicyUrl=PRIVACY_URL,
                        moreAppsUrl=DEVELOPER_URL, rateUsUrl=GAME_URL)]),
        obj("Quality", [comp("QualitySettingsAdjuster", thisSceneType="Mainmenu", timerForFPS_Low=4, updateRate=4)]),
        obj("RewardBox", [comp("RewardBox", rewardBoxUICanvas="Canvas/RewardBox", mainMenuUIPanel="Canvas/MainMenu",
                               rewardsParent="Canvas/RewardBox/Tiles", rewardsCheckMarksParent="Canvas/RewardBox/Checks",
                               noMoreRewardsPanel="Canvas/RewardBox/NoMore", progressBarFill="Canvas/RewardBox/Progress",
                               remainingAdsBadge="Canvas/MainMenu/RewardButton/Badge",
                               remainingAdsBadgeText="Canvas/MainMenu/RewardButton/Badge/Text",
                               watchAdButton="Canvas/RewardBox/Watch", watchedAdsText="Canvas/RewardBox/Counter",
                               coinsText="Canvas/RewardBox/Coins", gemsText="Canvas/RewardBox/Gems",
                               coinsRewardFx="Canvas/RewardBox/CoinsFx", gemssRewardFx="Canvas/RewardBox/GemsFx",
                               waitTimeToActivateRewards=REWARD_COOLDOWN_MINUTES,
                               userRewards=[{"RewardType": k, "Amount": a, "Icon": REWARD_ICONS[k]}
                                            for k, a in REWARD_LADDER])]),
        baby("Baby", ["Dress", "Face", "Eye", "Hair"], (0, 0, 0), active=False, rotation=(0, 180, 0)),
        canvas([
            panel("MainMenu", [
                label("Title", "Baby Day", (0, 0.75), (1, 0.95), size=56, color="#FF8A3D"),
                coins_counter((0.75, 0.86), (0.98, 0.98)),
                button("Play", [click, call("Analytics", A, "Playbtn_Mainmenu"),
                                call(menu, "MainMenu_Manager", "Play")], "Play", (0.35, 0.4), (0.65, 0.55),
                       color="#7BD389"),
                button("Customize", [click,
                                     call(menu, "MainMenu_Manager", "GotoShop")], "Dress up", (0.35, 0.25), (0.65, 0.37)),
                # Its caption sits right of the gift, clear of it on a narrow screen.
                button("RewardButton", [click,
                                        call("RewardBox", "RewardBox", "OpenUI")], None, (0.05, 0.4), (0.2, 0.55),
                       color="#FFD166", children=[
                           label("Label", "Gifts", (0.35, 0), (1, 1), size=22),
                           obj("Gift", [rect((0.05, 0.3), (0.35, 0.9)), comp("Image", sprite="giftIcon", keepAspect=True)]),
                           obj("Badge", [rect((0.78, 0.7), (1, 1)), comp("Image", color="#E63946", sprite="dot",
                                                                       keepAspect=True)], [
                               label("Text", "!", size=18, color="#FFFFFF")])]),
                button("SettingsButton", [click, call("Canvas/SettingsPanel", "SettingsPanel", "Open")],
                       "Settings", (0.8, 0.4), (0.95, 0.55)),
                button("Rate", [click, call("Analytics", A, "Rateus_Mainmenu"),
                                call(menu, "MainMenu_Manager", "rateUsApp")], "Rate us", (0.05, 0.05), (0.25, 0.15)),
                button("More", [click, call("Analytics", A, "More_Mainmeu"),
                                call(menu, "MainMenu_Manager", "OpenMoreapps")], "More games", (0.3, 0.05), (0.5, 0.15)),
                button("Exit", [click, call("Analytics", A, "Exitbtn_Mainmenu"),
                                call(menu, "MainMenu_Manager", "settingsDialougStatus", True)],
                       "Exit", (0.75, 0.05), (0.95, 0.15), color="#FF8FB1"),
            ], color="#FFF4E6"),
            panel("Settings", [
                label("Title", "Settings", (0, 0.8), (1, 0.95), size=36),
                button("SoundButton", [click,
                                       call(menu, "MainMenu_Manager", "SoundToggle")], None, (0.4, 0.6), (0.6, 0.75),
                       sprite="menuSoundOn", color="#FFFFFF"),
                button("Privacy", [click, call(menu, "MainMenu_Manager", "OpenPrivacyLink")], "Privacy policy",
                       (0.3, 0.42), (0.7, 0.55)),
                label("QuitText", "Leave the game?", (0, 0.28), (1, 0.38), size=24),
                button("Yes", [call("Analytics", A, "Yes_ExitPanel"), call(menu, "MainMenu_Manager", "Exitbtn")],
                       "Yes", (0.2, 0.15), (0.45, 0.27), color="#FF8FB1"),
                button("No", [call("Analytics", A, "No_Exitpanel"),
                              call(menu, "MainMenu_Manager", "settingsDialougStatus", False)],
                       "No", (0.55, 0.15), (0.8, 0.27), color="#7BD389"),
                button("Close", [click, call(menu, "MainMenu_Manager", "settingsDialougStatus", False)], "Close",
                       (0.4, 0.02), (0.6, 0.12)),
            ], (0.2, 0.1), (0.8, 0.9), color="#FFFFFF", active=False, layer=10),
            settings_panel([click], starting_coins=STARTING_COINS,
                           privacy_url=PRIVACY_URL),
            panel("RewardBox", [
                label("Title", "Daily gifts", (0, 0.85), (1, 0.97), size=36),
                obj("Tiles", [rect((0, 0), (1, 1))], tiles),
                obj("Checks", [rect((0, 0), (1, 1))], checks),
                obj("Track", [rect((0.1, 0.35), (0.9, 0.4)), comp("Image", color="#FFFFFF", sprite="bar")]),
                obj("Progress", [rect((0.1, 0.35), (0.9, 0.4)), comp("Image", color="#7BD389", sprite="bar", fillAmount=0,
                                                                     fillMethod="Horizontal")]),
                label("Counter", f"0/{len(REWARD_LADDER)}", (0.4, 0.27), (0.6, 0.34), size=24),
                button("Watch", [call("RewardBox", "RewardBox", "WatchAdButtonClick")], "Open a gift", (0.35, 0.12),
                       (0.65, 0.25), color="#FFD166"),
                label("Coins", "", (0.05, 0.88), (0.2, 0.97), size=18),
                label("Gems", "", (0.8, 0.88), (0.95, 0.97), size=18),
                obj("CoinsFx", [comp("ParticleEffect")]),
                obj("GemsFx", [comp("ParticleEffect")]),
                panel("NoMore", [label("Text", "Come back later for more gifts", size=26)], (0.1, 0.45), (0.9, 0.72),
                      color="#FFF1C1", active=False, layer=11),
                button("Close", [click, call("RewardBox", "RewardBox", "CloseUI")], "Close", (0.4, 0.02), (0.6, 0.1)),
            ], color="#FFF8E1", active=False, layer=10, opaque=True),
            # Opaque: the menu under it is not drawn, so the baby it dresses shows.
            obj("PlayerPanel", [rect((0, 0), (1, 1)), customization, comp("Layer", sortOrder=10, modal=True, opaque=True)], [
                obj("Background", [rect((0, 0), (1, 0.3)), comp("Image", color="#FFE3EC")]),
                obj("Chooser", [rect((0, 0), (1, 0.3))], [
                    button("Cloth", [click,
                                     call("Canvas/PlayerPanel", "PlayerCustomization", "OpenClothPanel")], "Clothes",
                           (0.05, 0.3), (0.3, 0.7)),
                    button("Hair", [click,
                                    call("Canvas/PlayerPanel", "PlayerCustomization", "OpenHairPanel")], "Hair",
                           (0.375, 0.3), (0.625, 0.7)),
                    button("Eye", [click, call("Canvas/PlayerPanel", "PlayerCustomization", "OpenEyePanel")], "Eyes",
                           (0.7, 0.3), (0.95, 0.7)),
                ]),
                obj("ClothList", [rect((0, 0), (1, 0.3)), list_layer], items("Cloth", "ClothChangeTemp", CLOTH_PRICES), active=False),
                obj("HairList", [rect((0, 0), (1, 0.3)), list_layer], items("Hair", "HairChangeTemp", HAIR_PRICES), active=False),
                obj("EyeList", [rect((0, 0), (1, 0.3)), list_layer], items("Eye", "EyeChangeTemp", EYE_PRICES), active=False),
                button("Back", [click,
                                call("Canvas/PlayerPanel", "PlayerCustomization", "OpenCustomizationPanel")], "Back",
                       (0.02, 0.88), (0.17, 0.98), active=False),
                button("Buy", [click,
                               call("Canvas/PlayerPanel", "PlayerCustomization", "Buy")], None, (0.7, 0.36), (0.9, 0.47),
                       color="#FFD166", active=False, children=[
                           # The price must stay the first child; the coin beside it.
                           label("Price", "0", (0.3, 0), (1, 1), size=28),
                           obj("Coin", [rect((0.08, 0.15), (0.32, 0.85)), comp("Image", sprite="coinIcon", keepAspect=True)])]),
                # What the player can afford, beside Done.
                coins_counter((0.58, 0.88), (0.8, 0.98)),
                button("Finish", [click, call("Canvas/PlayerPanel", "PlayerCustomization", "FinishBtn")], "Done",
                       (0.83, 0.88), (0.98, 0.98), color="#7BD389"),
            ], active=False),
            loading_panel(),
        ]),
    ]


# ---------------------------------------------------------------- store: the characters

STORE_CAMERA_TILT = (8, 0, 0)


def store_scene():
    store = "Store"
    click = call(store, "SelectionStoreHandler", "PlayButtonClickSound")
    spacing = 3.0
    characters, poses = [], []
    for i, (name, _) in enumerate(CHARACTERS):
        characters.append(baby(f"C{i}", character_look(i), (i * spacing, 0, 0),
                               HAIR_MESHES[i], rotation=(0, 180, 0)))
        # Each pose frames its baby as the camera's first framing does, looking down a little.
        poses.append(obj(f"P{i}", pos=(i * spacing, 0.8, -2.0), rot=STORE_CAMERA_TILT))
    return [
        obj("StoreCamera", [comp("Camera", fieldOfView=50, clearColor="#E8F7EE")], pos=(0, 0.8, -2.0),
            rot=STORE_CAMERA_TILT),
        obj("Light", [comp("Light", intensity=1.0)], rot=(50, -30, 0)),
        sound_manager(),
        obj("Analytics", [comp("AnalyticsGameFunctions")]),
        obj(store, [comp("SelectionStoreHandler", ENV="Environment",
                         objectSelected=[f"Characters/C{i}" for i in range(len(CHARACTERS))], currentSelected=0,
                         cameraLookingAtPlayer="StoreCamera", leftButton="Canvas/Left", rightButton="Canvas/Right",
                         selectPlayer="Canvas/Select", buyPlayer="Canvas/Buy", costOfPlayer="Canvas/Cost",
                         costOfPlayerText="Canvas/Cost/Text", notEnoughCoins="Canvas/NotEnough",
                         UserCoinsText="Canvas/Coins/Text", LoadingBar="Canvas/Loading/Bar",
                         loading_Text="Canvas/Loading/Text", loadingPanel="Canvas/Loading", isLoading=False,
                         loadingDelayTime=0.5, characterTitle="Canvas/Title",
                         characterNames=[n for n, _ in CHARACTERS])]),
        obj("CameraRig", [comp("SelectionCamera", MainCamera="StoreCamera",
                               Target_Position=[f"Poses/P{i}" for i in range(len(CHARACTERS))])]),
        obj("Poses", None, poses),
        obj("Characters", None, characters),
        obj("Environment", None, [
            obj("Floor", [comp("MeshSlot", mesh="plane"), comp("Renderer", materials=["StoreFloor"])],
                pos=((len(CHARACTERS) - 1) * spacing / 2, 0, 1), scale=(40, 1, 8)),
            obj("Backdrop", [comp("MeshSlot", mesh="quad"), comp("Renderer", materials=["StoreWall"])],
                pos=((len(CHARACTERS) - 1) * spacing / 2, 1.5, 3), scale=(40, 3, 1), rot=(0, 180, 0)),
        ], active=False),
        canvas([
            label("Title", "Choose your baby", (0.2, 0.88), (0.8, 0.98), size=32),
            coins_counter((0.75, 0.78), (0.98, 0.87)),
            button("Left", [click,
                            call(store, "SelectionStoreHandler", "leftRightState", False)], "<", (0.02, 0.45), (0.12, 0.6)),
            button("Right", [click,
                             call(store, "SelectionStoreHandler", "leftRightState", True)], ">", (0.88, 0.45), (0.98, 0.6)),
            button("Select", [click, call("Analytics", "AnalyticsGameFunctions", "PlayerSelectionbtn"),
                              call(store, "SelectionStoreHandler", "selectedPlayer")], "Select", (0.51, 0.05), (0.71, 0.17),
                   color="#7BD389"),
            button("Buy", [click,
                           call(store, "SelectionStoreHandler", "buyProduct")], "Buy", (0.29, 0.05), (0.49, 0.17),
                   color="#FFD166", active=False),
            # The price tag: a coin beside the price, on a light panel (the coin keeps its shape).
            obj("Cost", [rect((0.29, 0.18), (0.49, 0.26)), comp("Image", sprite="panel", color="#FFFFFFC0")], [
                obj("Icon", [rect((0.04, 0.1), (0.3, 0.9)), comp("Image", sprite="coinIcon", keepAspect=True)]),
                label("Text", "0", (0.3, 0), (1, 1), size=24)]),
            panel("NotEnough", [
                label("Text", "Not enough coins", (0, 0.5), (1, 0.9), size=28),
                button("Ok", [click,
                              call("Canvas/NotEnoughCloser", "CutscenePlayer", "play")], "OK", (0.35, 0.1), (0.65, 0.4)),
            ], (0.25, 0.35), (0.75, 0.65), color="#FFFFFF", active=False, layer=20),
            # Closes the message: while it plays, the message lies outside every interval and is hidden.
            obj("NotEnoughCloser", [comp("CutscenePlayer", playOnCreate=False, sequence={
                "duration": 0.05, "activations": [{"target": "Canvas/NotEnough", "intervals": [[-1.0, -1.0]]}]})]),
            button("Back", [click,
                            call(store, "SelectionStoreHandler", "BackBtn")], "Back", (0.02, 0.88), (0.15, 0.98)),
            loading_panel(),
        ]),
    ]


# ---------------------------------------------------------------- levels: level selection

def levels_scene():
    click = call("Levels", "LevelSelection", "PlayButtonClickSound")
    buttons = []
    for i in range(len(LEVEL_REWARDS)):
        col, row = i % 5, i // 5
        x, y = 0.08 + col * 0.17, 0.55 - row * 0.25
        buttons.append(button(f"Level{i}", [click, call("Levels", "LevelSelection", "selectLevel", i)],
                              None, (x, y), (x + 0.15, y + 0.2), color="#BDE0FE", children=[
                                  # The lock cover must be the first child.
                                  obj("Lock", [rect((0, 0), (1, 1)), comp("Image", color="#9AA0A6E0", sprite="button")], [
                                      obj("Icon", [rect((0.66, 0.06), (0.94, 0.42)),
                                                   comp("Image", sprite="lockIcon", keepAspect=True)])]),
                                  label("Number", str(i + 1), size=30),
                              ]))
    return [
        obj("Camera", [comp("Camera", clearColor="#FFF4E6")]),
        sound_manager(),
        obj("Analytics", [comp("AnalyticsGameFunctions")]),
        obj("Levels", [comp("LevelSelection", levelSelection="Canvas", levelsParent="Canvas/LevelButtons",
                            UserCoinsText="Canvas/Coins/Text", LoadingBar="Canvas/Loading/Bar",
                            loading_Text="Canvas/Loading/Text", loadingPanel="Canvas/Loading", isLoading=False,
                            loadingDelayTime=0.5, relaxedBadge="Canvas/RelaxedBadge")]),
        canvas([
            label("Title", "Choose a level", (0, 0.85), (1, 0.97), size=40),
            coins_counter((0.75, 0.78), (0.98, 0.87)),
            obj("LevelButtons", [rect((0, 0), (1, 1))], buttons),
            # Shown while the player's relaxed mode is on.
            obj("RelaxedBadge", [rect((0.02, 0.77), (0.3, 0.86)), comp("Image", sprite="panel", color="#C7F0D2")], [
                label("Text", "Relaxed: no timers", size=22)], active=False),
            button("Back", [click, call("Analytics", "AnalyticsGameFunctions", "lvl_Backbtn"),
                            call("Levels", "LevelSelection", "BackBtn")], "Back", (0.02, 0.88), (0.15, 0.98)),
            loading_panel(),
        ]),
    ]


if __name__ == "__main__":
    scenes = {"start.json": start_scene, "menu.json": menu_scene, "store.json": store_scene, "levels.json": levels_scene}
    sys.exit(write_outputs({os.path.join(ROOT, "scenes", name): scene_text(make()) for name, make in scenes.items()},
                           "make_menus.py"))
