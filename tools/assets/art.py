"""The art book (assets/art.txt): how the game draws each picture on a squeezed screen, which
pictures also come at 2 and 3 pixels per design unit, and the colours down the backgrounds' edges.

On a screen narrower than 3:4 the game squeezes x positions and the scaled pictures by its
horizontal scale. "contain" pictures (round buttons, lettering, tiles) are then drawn in their own
shape as large as fits their box, "cover" pictures (skies, crates) in their own shape as small as
covers it (a crate keeps its height, which is its hit window), "stretch" pictures squeeze with it.
"""

import buttons
import render

BOOK = "art.txt"
DENSITIES = (2, 3)
# Soft full-screen pictures stay at 1 pixel per unit: they gain little from more and would
# multiply what a phone downloads first. The particle texture is drawn at most 34 units wide.
ONE_DENSITY = {"main_bg.png", "L1_bg.png", "popup_bg.png", "star_particle.png"}
COVER = {"main_bg.png", "L1_bg.png"}
STRETCH = {"popup_bg.png", "Line.png", "LesserLight.png", "star_particle.png"}
# Backgrounds whose edges the hosts continue into the bands around the game's frame.
BANDED = ("main_bg.png", "L1_bg.png")
BAND_STOPS = 16


def fit(name):
    if name in COVER or (name.startswith("L") and "_Box_" in name):
        return "cover"
    if name in STRETCH:
        return "stretch"
    return "contain"


def densities(name):
    return () if name in ONE_DENSITY else DENSITIES


def dense(size, density):
    return (size[0] * density, size[1] * density)


def looks_only():
    """Pictures the game shows beside the named ones: pressed buttons and the lock badge."""
    names = [buttons.pressed_name(n) for n in buttons.BUTTONS]
    names += [f"Level_{n:02d}_pressed.png" for n in range(1, 36)]
    return names + ["lock.png"]


def edge_colours(path):
    """BAND_STOPS colours down the picture's outermost columns (left and right averaged)."""
    text = render.run(["convert", str(path), "(", "+clone", "-crop", "4x100%+0+0", ")",
                       "(", "-clone", "0", "-gravity", "east", "-crop", "4x100%+0+0", ")",
                       "-delete", "0", "+append", "-resize", f"1x{BAND_STOPS}!", "-depth", "8",
                       "txt:-"])
    colours = []
    for line in text.splitlines()[1:]:
        hex_colour = line.split("#", 1)[1].split()[0][:6]
        colours.append(hex_colour.lower())
    return colours


def book_text(folder, sizes):
    lines = ["# Written by tools/assets/generate.py: how each picture fills a squeezed box, the",
             "# densities of its copies in 2x/ and 3x/, and the backgrounds' edge colours."]
    for name in sorted(sizes):
        lines.append(" ".join(["picture", name, fit(name), *map(str, densities(name))]))
    for name in BANDED:
        lines.append(" ".join(["band", name, *edge_colours(folder / name)]))
    return "\n".join(lines) + "\n"
