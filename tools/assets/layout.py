"""Checks that the pictures fit the screens that show them, on 3:4 and on squeezed 9:16 screens.

Positions are design units (768 x 1024, origin bottom left); scale_x is 1 on a 3:4 screen and 0.75
on a 9:16 one, where x positions and most pictures shrink horizontally.
"""

import popup

SCALES_X = (1.0, 0.75)
SCREEN = (768, 1024)
LEVEL_SLOTS = [(175, 755), (384, 755), (590, 755), (175, 555), (384, 555), (590, 555),
               (175, 355), (384, 355), (590, 355), (384, 155)]
# Popups: buttons keep their pixel size, only their positions follow scale_x.
POPUP_BUTTONS = {
    "level complete": [("NextBtn.png", 504, 380), ("restart.png", 264, 380), ("home.png", 384, 520)],
    "game over": [("restart.png", 264, 420), ("home.png", 504, 420)],
}
POPUP_TITLES = {"LevelComplt.png": (384, 725), "GameOver.png": (384, 650)}


def rect(cx, cy, w, h):
    return (cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2)


def overlap(a, b):
    """Rectangles that touch count as overlapping, as in the game's own tests."""
    return a[0] <= b[2] and b[0] <= a[2] and a[1] <= b[3] and b[1] <= a[3]


def inside(inner, outer):
    return (outer[0] <= inner[0] and inner[2] <= outer[2] and outer[1] <= inner[1]
            and inner[3] <= outer[3])


def check(sizes):
    """Broken layout rules, as readable lines; sizes maps file name to (w, h)."""
    problems = []

    def expect(ok, message):
        if not ok:
            problems.append(message)

    for name in ("main_bg.png", "L1_bg.png", "popup_bg.png"):
        expect(sizes[name] == SCREEN, f"{name}: {sizes[name]}, must be {SCREEN}")
    line, beam = sizes["Line.png"], sizes["LesserLight.png"]
    expect(beam[0] == line[0] and beam[1] > line[1],
           f"LesserLight.png {beam} must be as wide as and taller than Line.png {line}")
    expect(line[0] >= 744 - 25, "Line.png must reach from one emitter to the other")

    for scale in SCALES_X:
        def at(name, x, y, scale_w=scale, factor=1.0):
            w, h = sizes[name]
            return rect(x * scale, y, w * scale_w * factor, h * factor)

        # Level select: ten slots, the page arrows and the home button (shown at 0.8).
        buttons = [at(f"Level_{n:02d}.png", x, y) for n, (x, y) in enumerate(LEVEL_SLOTS, 1)]
        others = [("home.png", at("home.png", 70, 880, factor=0.8)),
                  ("next.png", at("next.png", 607, 90)), ("back.png", at("back.png", 160, 90))]
        for i, a in enumerate(buttons):
            for j in range(i + 1, len(buttons)):
                expect(not overlap(a, buttons[j]),
                       f"level slots {i + 1} and {j + 1} overlap at scale_x {scale}")
            for name, b in others:
                expect(not overlap(a, b), f"level slot {i + 1} overlaps {name} at scale_x {scale}")
        expect(not overlap(others[1][1], others[2][1]), "next.png and back.png overlap")

        # Home screen: title, play button and sound switch.
        title = at("Title.png", 384, 618)
        play = at("play.png", 384, 200)
        sound = at("sound_on.png", 70, 70)
        expect(not overlap(title, play), f"Title.png overlaps play.png at scale_x {scale}")
        expect(not overlap(play, sound), f"play.png overlaps the sound switch at scale_x {scale}")
        expect(inside(sound, (0, 0, SCREEN[0] * scale, SCREEN[1])), "sound switch off screen")

        # Popups: unscaled buttons inside the scaled panel, apart from each other and the title.
        px, py, pw, ph = popup.PANEL
        panel = (px * scale, SCREEN[1] - py - ph, (px + pw) * scale, SCREEN[1] - py)
        for kind, entries in POPUP_BUTTONS.items():
            rects = [(name, at(name, x, y, scale_w=1.0)) for name, x, y in entries]
            for i, (name, a) in enumerate(rects):
                expect(inside(a, panel), f"{kind}: {name} leaves the panel at scale_x {scale}")
                for other, b in rects[i + 1:]:
                    expect(not overlap(a, b),
                           f"{kind}: {name} and {other} overlap at scale_x {scale}")
            title_name = "LevelComplt.png" if kind == "level complete" else "GameOver.png"
            title = at(title_name, *POPUP_TITLES[title_name])
            expect(inside(title, panel), f"{title_name} leaves the panel at scale_x {scale}")
            for name, b in rects:
                expect(not overlap(title, b), f"{title_name} overlaps {name} at scale_x {scale}")

    expect(sizes["restart.png"] == sizes["home.png"],
           "restart.png and home.png, side by side on the game-over popup, differ in size")
    for n in range(1, 36):
        w, h = sizes[f"Level_{n:02d}.png"]
        expect(w <= 180 and h <= 180, f"Level_{n:02d}.png larger than 180 x 180")
    return problems
