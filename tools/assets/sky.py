"""The two full-screen backgrounds: the menu sky with a neon floor, and the calmer level sky."""

import random

import palette
import render

SIZE = (768, 1024)
# Menu: horizon 244 design units above the bottom edge (image y grows downwards).
HORIZON_Y = 780
# Level: light strip under the HUD labels (black text centred 45 units above the bottom edge).
HUD_BAR_HEIGHT = 92


def stars(rng, count, top, bottom, brightest):
    """Seeded star field between image rows top and bottom; the largest stars get a soft glow."""
    parts = []
    for _ in range(count):
        x, y = rng.uniform(0, SIZE[0]), rng.uniform(top, bottom)
        size = rng.random() ** 3
        r = 0.6 + 1.8 * size
        alpha = min(1.0, 0.25 + 0.75 * rng.random() * brightest)
        tint = rng.choice(["#ffffff", "#ffffff", "#cfe0ff", "#ffe6f4", "#d8fff9"])
        if size > 0.55:
            parts.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r * 2.6:.2f}" fill="{tint}" '
                         f'fill-opacity="{alpha * 0.6:.2f}" filter="url(#twinkle)"/>')
            parts.append(f'<path d="M {x - r * 3:.1f} {y:.1f} L {x + r * 3:.1f} {y:.1f} '
                         f'M {x:.1f} {y - r * 3:.1f} L {x:.1f} {y + r * 3:.1f}" stroke="{tint}" '
                         f'stroke-opacity="{alpha * 0.7:.2f}" stroke-width="0.8"/>')
        parts.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r:.2f}" fill="{tint}" '
                     f'fill-opacity="{alpha:.2f}"/>')
    return "\n  ".join(parts)


def nebulae(rng, colours, count, top, bottom):
    """Soft coloured clouds: ellipses whose radial gradient fades out to their rim."""
    parts = []
    for k in range(count):
        colour = colours[k % len(colours)]
        alpha = rng.uniform(0.22, 0.38)
        parts.append(f'<radialGradient id="neb{k}"><stop offset="0" stop-color="{colour}" '
                     f'stop-opacity="{alpha:.2f}"/><stop offset="1" stop-color="{colour}" '
                     f'stop-opacity="0"/></radialGradient>')
        parts.append(f'<ellipse cx="{rng.uniform(60, 708):.0f}" cy="{rng.uniform(top, bottom):.0f}" '
                     f'rx="{rng.uniform(180, 320):.0f}" ry="{rng.uniform(90, 180):.0f}" '
                     f'fill="url(#neb{k})"/>')
    return "".join(parts)


def mountains(rng):
    """Two ridges of distant hills standing on the horizon."""
    ridges = []
    for base, height, colour, rim in ((HORIZON_Y, 70, "#1d0a3c", palette.UI_ACCENT),
                                      (HORIZON_Y, 38, "#12062a", palette.UI)):
        points = [(0, base)]
        x = 0.0
        while x < SIZE[0]:
            points.append((x, base - rng.uniform(0.25, 1.0) * height))
            x += rng.uniform(40, 90)
        points += [(SIZE[0], base - rng.uniform(0.2, 0.8) * height), (SIZE[0], base)]
        d = "M " + " L ".join(f"{px:.1f} {py:.1f}" for px, py in points) + " Z"
        ridges.append(f'<path d="{d}" fill="{colour}" stroke="{rim}" stroke-opacity="0.55" '
                      f'stroke-width="1.5"/>')
    return "\n  ".join(ridges)


def grid_lines():
    floor_h = SIZE[1] - HORIZON_Y
    lines = []
    for k in range(-10, 11):
        lines.append(f'<path d="M {384 + k * 14} {HORIZON_Y} L {384 + k * 150} {SIZE[1]}"/>')
    for i in range(1, 10):
        y = HORIZON_Y + floor_h * (i / 9) ** 2
        lines.append(f'<path d="M 0 {y:.1f} L {SIZE[0]} {y:.1f}"/>')
    return "".join(lines)


def main_bg_svg():
    rng = random.Random(20240601)
    return render.template(
        "main_bg.svg", top=palette.NIGHT_TOP, mid=palette.NIGHT_MID, low=palette.NIGHT_LOW,
        accent=palette.UI_ACCENT, grid=palette.UI, horizon_y=HORIZON_Y,
        floor_h=SIZE[1] - HORIZON_Y, horizon_line=HORIZON_Y - 1,
        nebulae=nebulae(rng, ["#5a1fa8", "#1f4fb8", "#a81f8a"], 5, 80, 700),
        stars=stars(rng, 220, 0, HORIZON_Y - 20, 1.0),
        mountains=mountains(rng), grid_lines=grid_lines())


def level_bg_svg():
    rng = random.Random(20240602)
    bar_y = SIZE[1] - HUD_BAR_HEIGHT
    return render.template(
        "level_bg.svg", top=palette.NIGHT_TOP, mid="#0f0a30", laser=palette.LASER,
        bar=palette.HUD_BAR, bar_top=palette.mix(palette.HUD_BAR, "#ffffff", 0.6),
        bar_low=palette.mix(palette.HUD_BAR, palette.UI, 0.45), ui=palette.UI,
        accent=palette.UI_ACCENT, bar_y=bar_y, bar_h=HUD_BAR_HEIGHT, glow_y=bar_y - 16,
        accent_y=bar_y + 5,
        nebulae=nebulae(rng, ["#2a1470", "#0f2f70"], 4, 100, 850),
        stars=stars(rng, 160, 0, bar_y - 6, 0.6))


def jobs():
    yield "main_bg.png", main_bg_svg(), SIZE
    yield "L1_bg.png", level_bg_svg(), SIZE
