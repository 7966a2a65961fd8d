"""The falling box pictures: a neon crate per picture, hue and emblem varying within a level."""

import levels
import palette
import render

# A lightning bolt, not a cross: a box marked with an X would read as "do not hit".
EMBLEMS = ["bolt", "diamond", "ring", "bars", "star"]


def emblem(level, index):
    return EMBLEMS[(level + index - 2) % len(EMBLEMS)]


def box_svg(level, index, size):
    w, h = size
    colour = palette.box_colour(level, index)
    glyph = palette.mix(colour, "#ffffff", 0.55)
    body_w, body_h = w - 7, h - 7
    radius = min(w, h) * 0.16
    # The emblem is drawn on a 100-unit square and fitted into the inner frame.
    side = min(w, h) - 26
    scale = side / 100
    return render.template(
        "box.svg", w=w, h=h, colour=colour, glyph=glyph,
        light=palette.mix(colour, "#0a0620", 0.35),
        mid=palette.mix(colour, "#0a0620", 0.62),
        dark=palette.mix(colour, "#0a0620", 0.78),
        halo_w=w - 3, halo_h=h - 3, halo_r=radius + 1.5,
        body_w=body_w, body_h=body_h, body_r=radius,
        inner_w=w - 17, inner_h=h - 17, inner_r=max(radius - 4, 1.0),
        emblem_x=(w - side) / 2, emblem_y=(h - side) / 2, emblem_s=scale,
        emblem_stroke=3.6 / scale,
        emblem=render.template(f"emblems/{emblem(level, index)}.svg", glyph=glyph),
        gloss_x=min(w * 0.45, w - 10), gloss_y=min(h * 0.4, h - 10))


def jobs():
    """(file name, svg text, size) of every box picture."""
    for level in levels.LEVELS:
        for index, size in levels.box_sizes(level).items():
            yield levels.box_name(level.number, index), box_svg(level.number, index, size), size
