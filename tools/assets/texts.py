"""Pictures that carry words or numbers: the title, the banners of the popups, the level buttons.

The game draws these pictures in their own shape on every screen (see art.txt: "contain"), so
the lettering is drawn as the font draws it.
"""

import html

import palette
import render

STRETCH = 1.0
LEVEL_BUTTON_SIZE = 150
LEVEL_COUNT = 35


def title_svg():
    return render.template("title.svg", pale="#d9fbff", cool=palette.UI, hot=palette.UI_ACCENT,
                           laser=palette.LASER, stretch=STRETCH)


def stretched(x):
    """The transform that draws lettering STRETCH times wider about x."""
    return f"translate({x} 0) scale({STRETCH} 1) translate({-x} 0)"


def centred_x(text, x, size, spacing=0):
    """Where to anchor a stretched, centred line so that its ink is centred on x. The SVG renderer
    centres text on its unstretched width, so stretched lettering drifts right by 5 % of it, and
    the letter spacing after the last letter counts towards the width; both are measured here."""
    canvas = (int(x * 2), int(size * 2))
    probe = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{canvas[0]}" height="{canvas[1]}">'
             f'<text x="{x}" y="{size * 1.4}" font-family="Liberation Sans" font-weight="bold" '
             f'text-anchor="middle" font-size="{size}" letter-spacing="{spacing}" '
             f'transform="{stretched(x)}" fill="#ffffff">{html.escape(text)}</text></svg>')
    left, _, width, _ = render.ink_box_of_svg(probe, canvas)
    return x - (left + width / 2 - x)


def neon_line(text, x, y, size, spacing, colour, fill="#ffffff", glow=6):
    """One line of neon lettering, centred on x: a blurred coloured stroke under a white, outlined
    fill."""
    anchor = round(centred_x(text, x, size, spacing), 2)
    scale = stretched(anchor)
    x = anchor
    text = html.escape(text)
    common = f'x="{x}" y="{y}" font-size="{size}" letter-spacing="{spacing}" transform="{scale}"'
    return (f'<text {common} fill="none" stroke="{colour}" stroke-width="{glow}" '
            f'filter="url(#glow)">{text}</text>\n    '
            f'<text {common} fill="{fill}" stroke="{colour}" stroke-width="2.5">{text}</text>')


def banner_svg(size, lines, panel="", extra="", blur=5, panel_alpha=0.0):
    w, h = size
    return render.template("banner.svg", w=w, h=h, blur=blur, panel_alpha=panel_alpha,
                           panel=panel, texts="\n    ".join(lines), extra=extra)


def tap_to_play_svg():
    # The laser line crosses the middle of this picture (image rows 49-61), so the words sit above
    # it and a small tap ripple below it.
    panel = ('<rect x="22" y="3" width="376" height="44" rx="22" fill="url(#panel)" '
             f'stroke="{palette.UI}" stroke-width="2.5"/>')
    ripple = (f'<g fill="none" stroke="{palette.UI}" stroke-linecap="round">'
              '<circle cx="210" cy="87" r="5" fill="#ffffff" stroke="none"/>'
              '<path d="M 196 80 A 16 16 0 0 0 196 94 M 224 80 A 16 16 0 0 1 224 94" '
              'stroke-width="3"/>'
              '<path d="M 186 75 A 26 26 0 0 0 186 99 M 234 75 A 26 26 0 0 1 234 99" '
              'stroke-width="2.5" stroke-opacity="0.6"/></g>')
    return banner_svg((420, 110), [neon_line("TAP TO PLAY", 210, 38, 34, 3, palette.UI, glow=5)],
                      panel=panel, extra=ripple, blur=3, panel_alpha=0.85)


def level_complete_svg():
    green = "#7dff3d"
    return banner_svg((540, 150), [
        neon_line("LEVEL", 270, 60, 52, 10, green, fill="#f2ffe6", glow=8),
        neon_line("COMPLETE", 270, 128, 60, 4, green, fill="#f2ffe6", glow=8),
    ])


def game_over_svg():
    # Small enough that the glow of the outer letters stays inside the picture.
    red = "#ff3b5c"
    spacing = 3
    return banner_svg((520, 130), [neon_line("GAME OVER", 260, 86, 58, spacing, red,
                                             fill="#fff0f3", glow=8)])


def level_button_svg(level, pressed=False):
    """A lit tile; pressed, it sinks a little and its face darkens under a white number."""
    colour = palette.group_colour(level)
    digits = str(level)
    number_size = 76 if len(digits) == 1 else 68
    return render.template(
        "level_button.svg", size=LEVEL_BUTTON_SIZE, colour=colour, number=digits,
        face_light=palette.mix(colour, "#0a0620", 0.35) if pressed else palette.mix(colour, "#ffffff", 0.45),
        face_dark=palette.mix(colour, "#0a0620", 0.7) if pressed else palette.mix(colour, "#0a0620", 0.15),
        ink="#ffffff" if pressed else palette.mix(colour, "#0a0620", 0.88),
        number_size=number_size, number_x=round(centred_x(digits, 75, number_size), 2),
        number_y=98, stretch=STRETCH, press=0.93 if pressed else 1)


# The padlock badge a locked level's tile wears in its lower right corner.
LOCK_SIZE = 56


def lock_svg():
    return render.template("lock.svg", size=LOCK_SIZE, ring=palette.UI)


def jobs():
    yield "Title.png", title_svg(), (620, 240)
    yield "tap_to_play.png", tap_to_play_svg(), (420, 110)
    yield "LevelComplt.png", level_complete_svg(), (540, 150)
    yield "GameOver.png", game_over_svg(), (520, 130)
    for level in range(1, LEVEL_COUNT + 1):
        yield f"Level_{level:02d}.png", level_button_svg(level), (LEVEL_BUTTON_SIZE,) * 2
        yield (f"Level_{level:02d}_pressed.png", level_button_svg(level, pressed=True),
               (LEVEL_BUTTON_SIZE,) * 2)
    yield "lock.png", lock_svg(), (LOCK_SIZE, LOCK_SIZE)
