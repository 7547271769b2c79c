"""What the shipped game pays, in one table for every generator that writes it.

make_menus.py writes these into the start scene (`rewardPerLevels`) and the main menu's reward box
(`userRewards`, its tiles and counter); make_gameplay.py writes the level scripts that expect them.
`babygame check-content` checks the scenes against the game's own rules.
"""

# Coins paid for completing level i; one entry per level of the gameplay scene.
LEVEL_REWARDS = [100, 120, 140, 160, 180, 200, 220, 240, 260, 300]

# The reward box ladder: six rungs (what each pays, the icon its tile shows), then a cooldown in
# minutes.
REWARD_LADDER = [("Coins", 25), ("Gems", 1), ("Coins", 50), ("Gems", 2), ("Coins", 100), ("Gems", 5)]
REWARD_ICONS = {"Coins": "coinIcon", "Gems": "gemIcon"}
REWARD_COOLDOWN_MINUTES = 240
