"""Checks on the generated files: the names the game loads, picture sizes, the particle file, and
what the game's decoder makes of the sounds."""

import math
import plistlib

import art
import boxes
import decode
import levels
import palette
import particles
import render

FIXED_NAMES = """BGM.mp3 Click.mp3 Tap_Sound.mp3 Wrong_tap.wav arial.ttf star_color_bg.plist GameOver.png
LevelComplt.png L1_bg.png main_bg.png popup_bg.png Title.png tap_to_play.png play.png sound_on.png
sound_off.png home.png next.png back.png restart.png NextBtn.png Line.png LineLeft.png LineRight.png
LesserLight.png""".split()
EXTRA_NAMES = {"arial.ttf.LICENSE", particles.TEXTURE, art.BOOK}
PLIST_KEYS = """maxParticles angle angleVariance duration blendFuncSource blendFuncDestination
startColorRed startColorGreen startColorBlue startColorAlpha startColorVarianceRed
startColorVarianceGreen startColorVarianceBlue startColorVarianceAlpha finishColorRed
finishColorGreen finishColorBlue finishColorAlpha finishColorVarianceRed finishColorVarianceGreen
finishColorVarianceBlue finishColorVarianceAlpha startParticleSize startParticleSizeVariance
finishParticleSize finishParticleSizeVariance sourcePositionx sourcePositiony
sourcePositionVariancex sourcePositionVariancey emitterType gravityx gravityy speed speedVariance
radialAcceleration radialAccelVariance tangentialAcceleration tangentialAccelVariance maxRadius
maxRadiusVariance minRadius minRadiusVariance rotatePerSecond rotatePerSecondVariance
particleLifespan particleLifespanVariance rotationStart rotationStartVariance rotationEnd
rotationEndVariance textureFileName""".split()

RATE = 44100
MAX_START_FRAMES = RATE // 100  # effects sound within 10 ms
MAX_PEAK_DB = -1.0
MUSIC_SECONDS = (20, 60)


def required_names():
    names = list(FIXED_NAMES)
    names += [f"Level_{n:02d}.png" for n in range(1, 36)]
    for level in levels.LEVELS:
        names += [levels.box_name(level.number, i) for i in level.picture_indices()]
    return names


def files(folder, sizes):
    problems = []
    present = {p.name for p in folder.iterdir() if p.is_file()}
    wanted = set(required_names())
    if len(wanted) != 116:
        problems.append(f"{len(wanted)} asset names expected by the level data, not 116")
    wanted |= set(art.looks_only())
    problems += [f"missing {name}" for name in sorted(wanted - present)]
    problems += [f"unexpected {name}" for name in sorted(present - wanted - EXTRA_NAMES)]
    for name, size in sizes.items():
        actual = render.png_size(folder / name)
        if actual != tuple(size):
            problems.append(f"{name}: rendered {actual}, meant {size}")
    plist = plistlib.loads((folder / "star_color_bg.plist").read_bytes())
    problems += [f"star_color_bg.plist: no {key}" for key in PLIST_KEYS if key not in plist]
    if plist.get("textureFileName") not in present:
        problems.append("star_color_bg.plist: its texture is not shipped")
    return problems


def dense_copies(folder, sizes):
    """Every denser copy exists at exactly its density times the picture's size, and nothing else
    lies in the density folders."""
    problems = []
    for density in art.DENSITIES:
        sub = folder / f"{density}x"
        wanted = {name for name in sizes if density in art.densities(name)}
        present = {p.name for p in sub.iterdir()}
        problems += [f"{density}x: missing {name}" for name in sorted(wanted - present)]
        problems += [f"{density}x: unexpected {name}" for name in sorted(present - wanted)]
        for name in sorted(wanted & present):
            if render.png_size(sub / name) != art.dense(sizes[name], density):
                problems.append(f"{density}x/{name}: rendered {render.png_size(sub / name)}, "
                                f"meant {art.dense(sizes[name], density)}")
    return problems


# Lettering pictures whose glow must stay inside with a margin, centred left to right.
LETTERING = ("GameOver.png", "LevelComplt.png")
LETTERING_MARGIN = 6
LETTERING_OFF_CENTRE = 3


def lettering(folder):
    """What the lettering pictures draw (alpha above 2 %) keeps a margin and sits centred."""
    problems = []
    for name in LETTERING:
        left, top, w, h = render.ink_box(folder / name)
        width, height = render.png_size(folder / name)
        right, bottom = width - left - w, height - top - h
        if min(left, right, top, bottom) < LETTERING_MARGIN:
            problems.append(f"{name}: drawn {w}x{h} at +{left}+{top}, closer than "
                            f"{LETTERING_MARGIN} px to an edge")
        if abs(left - right) > LETTERING_OFF_CENTRE:
            problems.append(f"{name}: {left} px free on the left, {right} on the right")
    return problems


def box_looks():
    """Pictures of one level must differ in hue and in emblem."""
    problems = []
    for level in levels.LEVELS:
        indices = level.picture_indices()
        hues = {palette.box_colour(level.number, i) for i in indices}
        emblems = {boxes.emblem(level.number, i) for i in indices}
        if len(hues) < len(indices) or len(emblems) < len(indices):
            problems.append(f"level {level.number}: box pictures share a hue or an emblem")
    return problems


def _steps_p999(samples):
    steps = sorted(abs(samples[i + 1] - samples[i]) for i in range(len(samples) - 1))
    return steps[int(len(steps) * 0.999)]


def _loop_problems(name, audio):
    """The jump from the last frame back to the first must be no larger than ordinary steps."""
    problems = []
    for c in range(audio.channels):
        data = audio.channel(c)
        jump, usual = abs(data[0] - data[-1]), _steps_p999(data)
        if jump > usual:
            problems.append(f"{name}: loop jump {jump} on channel {c} (usual steps up to {usual})")
    return problems


def _relative_error(decoded, source):
    err = sum((a - b) ** 2 for a, b in zip(decoded.samples, source.samples))
    ref = sum(b * b for b in source.samples) or 1
    return math.sqrt(err / ref)


def _common(name, audio, problems):
    if audio.rate != RATE:
        problems.append(f"{name}: {audio.rate} Hz, not {RATE}")
    if audio.peak_dbfs() >= MAX_PEAK_DB:
        problems.append(f"{name}: peak {audio.peak_dbfs():.2f} dBFS, must stay below {MAX_PEAK_DB}")


def sounds(folder, music_source, effect_sources):
    """music_source: the PCM that BGM.mp3 encodes; effect_sources: the same for each MP3 effect."""
    problems = []
    bgm, source = decode.read_mp3(folder / "BGM.mp3"), decode.read_wav(music_source)
    _common("BGM.mp3", bgm, problems)
    seconds = bgm.frames / RATE
    if not MUSIC_SECONDS[0] <= seconds <= MUSIC_SECONDS[1]:
        problems.append(f"BGM.mp3: {seconds:.1f} s long")
    # Encoder delay and padding must be gone: same length, same timing as the loop it encodes.
    if bgm.frames != source.frames or bgm.channels != source.channels:
        problems.append(f"BGM.mp3 decodes to {bgm.frames} frames, the loop has {source.frames}")
    elif _relative_error(bgm, source) > 0.25:
        problems.append("BGM.mp3 is shifted against its loop (leading padding not stripped?)")
    problems += _loop_problems("BGM.mp3 source", source) + _loop_problems("BGM.mp3", bgm)

    effects = {name: (decode.read_mp3(folder / name), decode.read_wav(src))
               for name, src in effect_sources.items()}
    effects["Wrong_tap.wav"] = (decode.read_wav(folder / "Wrong_tap.wav"), None)
    limits = {"Click.mp3": 0.15, "Tap_Sound.mp3": 0.3, "Wrong_tap.wav": 0.5}
    for name, (audio, src) in effects.items():
        _common(name, audio, problems)
        start = audio.first_audible()
        if start is None or start > MAX_START_FRAMES:
            problems.append(f"{name}: first sound at frame {start}, later than 10 ms")
        if audio.frames / RATE >= limits[name]:
            problems.append(f"{name}: {audio.frames / RATE:.3f} s, must be under {limits[name]} s")
        if src is not None and audio.frames != src.frames:
            problems.append(f"{name}: decodes to {audio.frames} frames, its source has {src.frames}")
    return problems
