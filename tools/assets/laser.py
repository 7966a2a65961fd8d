"""The laser line, the fired beam and the two emitters at its ends."""

import levels
import palette
import render

BEAM_SIZE = (levels.LINE_SIZE[0], 40)
EMITTER_SIZE = (50, 60)


def line_svg():
    w, h = levels.LINE_SIZE
    return render.template("line.svg", w=w, h=h, laser=palette.LASER, hot=palette.LASER_HOT,
                           core_y=h / 2 - 1.5, core_h=3, hot_y=h / 2 - 0.5)


def beam_svg():
    w, h = BEAM_SIZE
    return render.template("beam.svg", w=w, h=h, laser=palette.LASER, hot=palette.LASER_HOT,
                           core_y=h / 2 - 8, core_h=16, white_y=h / 2 - 2, white_h=4)


def emitter_svg(mirrored):
    """The left emitter, nozzle pointing right; mirrored, the right one."""
    mirror = "translate(50 0) scale(-1 1)" if mirrored else "translate(0 0)"
    return render.template("emitter.svg", laser=palette.LASER, hot=palette.LASER_HOT, ui=palette.UI,
                           mirror=mirror)


def jobs():
    yield "Line.png", line_svg(), levels.LINE_SIZE
    yield "LesserLight.png", beam_svg(), BEAM_SIZE
    yield "LineLeft.png", emitter_svg(False), EMITTER_SIZE
    yield "LineRight.png", emitter_svg(True), EMITTER_SIZE
