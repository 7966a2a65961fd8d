"""Round neon buttons with one icon each: menus, sound switch, page arrows, popup buttons."""

import palette
import render

# file: (icon, side in pixels, ring colour). The popup buttons keep their pixel size on a squeezed
# screen, where restart and next-level are only 180 px apart with home 140 units above them; home
# also serves the level select screen at 0.8 scale. Restart is as large as home, its neighbour on
# the game-over popup.
BUTTONS = {
    "play.png": ("play", 200, palette.UI),
    "sound_on.png": ("sound_on", 100, palette.UI),
    "sound_off.png": ("sound_off", 100, "#8a8fb8"),
    "home.png": ("home", 110, palette.UI),
    "next.png": ("next", 120, palette.UI),
    "back.png": ("back", 120, palette.UI),
    "restart.png": ("restart", 110, "#ffb12e"),
    "NextBtn.png": ("next_level", 84, "#7dff3d"),
}


def button_svg(icon, size, colour, pressed=False):
    """The button; pressed, it sinks a little and its face lights up in its ring colour under a
    dark icon, so a finger on it shows at once."""
    ink = palette.mix(colour, "#0a0620", 0.8) if pressed else palette.mix(colour, "#ffffff", 0.7)
    return render.template(
        "button.svg", size=size, colour=colour,
        face_light=palette.mix(colour, "#ffffff", 0.35) if pressed else palette.mix(colour, "#0a0620", 0.55),
        face_dark=colour if pressed else palette.mix(colour, "#0a0620", 0.85),
        ring=4 if size >= 100 else 5, icon_scale=0.56, press=0.93 if pressed else 1,
        glow_width=9 if pressed else 5,
        icon=render.template(f"icons/{icon}.svg", ink=ink, alert="#ff3b5c"))


def pressed_name(name):
    """The file of a button's pressed (selected) picture."""
    return name.replace(".png", "_pressed.png")


def jobs():
    for name, (icon, size, colour) in BUTTONS.items():
        yield name, button_svg(icon, size, colour), (size, size)
        yield pressed_name(name), button_svg(icon, size, colour, pressed=True), (size, size)
