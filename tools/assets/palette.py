"""Colours of the night-sky / neon look, and one palette per level group."""

NIGHT_TOP = "#060418"
NIGHT_MID = "#140a3a"
NIGHT_LOW = "#2a1052"
LASER = "#ff2d55"
LASER_HOT = "#ffd6de"
UI = "#38e8ff"
UI_ACCENT = "#ff4fd8"
# The HUD strip: light enough for black captions, tinted like the interface.
HUD_BAR = "#bdf4ff"

# Levels 1-10, 11-20, 21-30, 31-35. Enough hues for the level with the most pictures (level 9).
GROUP_PALETTES = {
    1: ["#35e7ff", "#4d7dff", "#3dffc4", "#c4f4ff", "#2ba8d8"],
    2: ["#a855ff", "#ff4fe0", "#dcb4ff", "#ff7ac0"],
    3: ["#a6ff3d", "#3dff8a", "#f2ff4d", "#d8ff8a"],
    4: ["#ffb12e", "#ff6a2e", "#ffe45c", "#ffc9a0"],
}


def rgb(colour):
    colour = colour.lstrip("#")
    return tuple(int(colour[i : i + 2], 16) for i in (0, 2, 4))


def mix(a, b, t):
    """Colour a moved towards b by fraction t, as #rrggbb."""
    ca, cb = rgb(a), rgb(b)
    return "#" + "".join(f"{round(x + (y - x) * t):02x}" for x, y in zip(ca, cb))


def group_of(level):
    return 1 + (level - 1) // 10


def group_colour(level):
    """The colour of a level's group, worn by its level button."""
    return GROUP_PALETTES[group_of(level)][0]


def box_colour(level, index):
    """Hue of picture `index` of a level: the pictures of one level never share a hue."""
    palette = GROUP_PALETTES[group_of(level)]
    return palette[(level + index - 2) % len(palette)]
