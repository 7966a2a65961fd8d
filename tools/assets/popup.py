"""The end-of-level popup backdrop: a dim over the whole level and a neon panel in the middle."""

import random

import palette
import render
import sky

# Panel in image pixels: design y 286..834, enclosing the popup titles (centred at 725 or 650)
# and the buttons (380..520); 580 wide so it still frames them at 0.75 horizontal squeeze.
PANEL = (94, 190, 580, 548)


def popup_svg():
    x, y, w, h = PANEL
    rng = random.Random(20240603)
    stars = "".join(
        f'<circle cx="{rng.uniform(x + 24, x + w - 24):.1f}" '
        f'cy="{rng.uniform(y + 24, y + h - 24):.1f}" r="{rng.uniform(0.6, 1.6):.2f}" '
        f'fill="#ffffff" fill-opacity="{rng.uniform(0.2, 0.6):.2f}"/>' for _ in range(40))
    return render.template("popup_bg.svg", x=x, y=y, w=w, h=h, inner_x=x + 10, inner_y=y + 10,
                           inner_w=w - 20, inner_h=h - 20, ui=palette.UI,
                           accent=palette.UI_ACCENT, stars=stars)


def jobs():
    yield "popup_bg.png", popup_svg(), sky.SIZE
