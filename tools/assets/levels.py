"""Level rows that decide box sizes, the chosen box sizes, and the fairness rules they must meet.

Distances are design units (= pixels of the pictures at full scale), times are seconds.
"""

from dataclasses import dataclass

# Height of "Line.png"; the hit zone is exactly that picture.
LINE_SIZE = (720, 12)
# Width of one side lane step; boxes must fit between neighbouring lanes.
MAX_BOX_WIDTH = 90
# A box must overlap the hit zone at least this long.
MIN_HIT_WINDOW = 0.12
# Clear space required between two boxes following each other on one lane.
MIN_CLEARANCE = 10


@dataclass(frozen=True)
class Level:
    number: int
    start_y: int
    end_y: int
    interval: float
    duration: float
    # Release picture index (1-based, "Lnn_Box_0i.png") of each box, in release order.
    pictures: tuple
    # (start offset, end offset) of each box, added to the centre lane x.
    lanes: tuple

    @property
    def speed(self):
        return abs(self.end_y - self.start_y) / self.duration

    def picture_indices(self):
        """Every picture the level uses: the creation picture (always 01) and the release ones."""
        return sorted({1, *self.pictures})

    def release_distance(self):
        """Fewest release ticks between two boxes that can meet on one lane."""
        n = len(self.lanes)
        if any(a != b for a, b in self.lanes):
            return 1
        nearest = n
        for k, lane in enumerate(self.lanes):
            for d in range(1, n + 1):
                if self.lanes[(k + d) % n] == lane:
                    nearest = min(nearest, d)
                    break
        return nearest

    @property
    def gap(self):
        return self.speed * self.interval * self.release_distance()


def _same(n, picture=1, lane=(0, 0)):
    return tuple([picture] * n), tuple([lane] * n)


def _odd_even(n, odd, even):
    return tuple(odd if k % 2 == 0 else even for k in range(n))


def _level(number, count, start_y, end_y, interval, duration, pictures=None, lanes=None):
    default_pictures, default_lanes = _same(count)
    pictures = pictures or default_pictures
    lanes = lanes or default_lanes
    assert len(pictures) == count and len(lanes) == count, number
    return Level(number, start_y, end_y, interval, duration, tuple(pictures), tuple(lanes))


LEFT, RIGHT = (-50, -50), (50, 50)
FAR_LEFT, FAR_RIGHT = (-100, -100), (100, 100)

LEVELS = [
    _level(1, 5, 1224, -200, 1.1, 5),
    _level(2, 7, 1224, -200, 0.8, 5),
    _level(3, 10, -200, 1224, 0.6, 5),
    _level(4, 6, 1224, -200, 0.8, 4),
    _level(5, 13, -200, 1224, 0.4, 5),
    _level(6, 6, -200, 1224, 0.5, 3, pictures=(1, 1, 2, 3, 3, 3)),
    _level(7, 12, 1224, -200, 0.5, 5, pictures=(1, 2, 3) * 4),
    _level(8, 2, 1224, -200, 1.0, 2),
    _level(9, 8, 1224, -200, 0.4, 2.5, pictures=(1, 2, 3, 4, 5, 4, 3, 2)),
    _level(10, 12, 1224, -200, 0.3, 3, pictures=_odd_even(12, 1, 2)),
    _level(11, 10, 1224, -200, 0.3, 3, pictures=_odd_even(10, 1, 2)),
    _level(12, 6, -200, 1224, 0.35, 2),
    _level(13, 10, -200, 1224, 0.7, 7),
    _level(14, 8, -200, 1224, 0.6, 4.5, pictures=_odd_even(8, 1, 2)),
    _level(15, 8, 1224, -200, 0.3, 2),
    _level(16, 8, -200, 1224, 0.8, 5, pictures=(1, 1, 1, 1, 1, 2, 2, 2)),
    _level(17, 12, 1224, -200, 0.55, 6.5, pictures=(3, 1, 3, 2, 3, 3, 2, 3, 1, 3, 3, 3)),
    _level(18, 20, 1075, -50, 0.4, 7),
    _level(19, 7, -200, 1224, 0.3, 2),
    _level(20, 10, -200, 1224, 0.5, 4, pictures=_odd_even(10, 1, 2)),
    _level(21, 12, 1124, -100, 0.35, 4),
    _level(22, 8, 1224, -200, 0.35, 2),
    _level(23, 6, 0, 1024, 0.6, 3.5),
    _level(24, 5, -100, 1124, 0.65, 3, pictures=(1, 1, 1, 1, 2)),
    _level(25, 4, -20, 1044, 0.65, 2.5),
    _level(26, 8, 1224, -200, 0.4, 2.5, lanes=_odd_even(8, LEFT, RIGHT)),
    _level(27, 10, -200, 1224, 0.3, 2.5, lanes=_odd_even(10, RIGHT, LEFT)),
    _level(28, 13, 1224, -200, 0.3, 3,
           lanes=(RIGHT, RIGHT, LEFT, LEFT, RIGHT, RIGHT, LEFT, LEFT, RIGHT, LEFT, RIGHT, LEFT,
                  LEFT)),
    _level(29, 12, -200, 1224, 0.25, 2.5, pictures=_odd_even(12, 1, 2),
           lanes=_odd_even(12, (50, -50), (-50, 50))),
    _level(30, 10, -100, 1124, 0.25, 2.5, pictures=_odd_even(10, 1, 2),
           lanes=(FAR_LEFT, FAR_RIGHT, FAR_RIGHT, FAR_LEFT, FAR_LEFT, FAR_RIGHT, FAR_RIGHT,
                  FAR_LEFT, FAR_LEFT, FAR_RIGHT)),
    _level(31, 10, 1224, -200, 0.35, 2, lanes=_odd_even(10, RIGHT, LEFT)),
    _level(32, 10, 0, 1024, 0.7, 7, lanes=_odd_even(10, FAR_RIGHT, FAR_LEFT)),
    _level(33, 8, 1224, -200, 0.25, 2, pictures=_odd_even(8, 1, 2),
           lanes=_odd_even(8, RIGHT, LEFT)),
    _level(34, 8, -200, 1224, 0.3, 2, lanes=_odd_even(8, RIGHT, LEFT)),
    _level(35, 12, 1224, -200, 0.25, 2.5, pictures=(3, 1, 3, 2, 3, 3, 2, 3, 1, 3, 3, 3)),
]

# Box picture sizes (w, h) per level, one entry per picture index. Fast levels get taller boxes so
# the hit window stays fair; dense streams (levels 5, 17, 18, 21, 30) get shorter ones so that
# boxes following each other on a lane never touch.
BOX_SIZES = {
    1: [(80, 80)],
    2: [(76, 76)],
    3: [(72, 72)],
    4: [(72, 72)],
    5: [(64, 64)],
    6: [(68, 68), (84, 84), (60, 60)],
    7: [(64, 64), (72, 72), (80, 80)],
    8: [(88, 104)],
    9: [(58, 64), (66, 72), (74, 80), (82, 88), (90, 96)],
    10: [(72, 72), (60, 88)],
    11: [(72, 72), (86, 60)],
    12: [(80, 100)],
    13: [(72, 72)],
    14: [(72, 72), (60, 96)],
    15: [(80, 100)],
    16: [(72, 72), (88, 88)],
    17: [(64, 64), (80, 80), (72, 72)],
    # Level 18's boxes are as tall as its 64-unit gap allows, so that two boxes in a row can both
    # touch the line for a moment (a shot then takes the lower-numbered one).
    18: [(50, 54)],
    19: [(80, 100)],
    20: [(72, 72), (84, 84)],
    21: [(64, 64)],
    22: [(80, 100)],
    23: [(72, 72)],
    24: [(72, 72), (88, 88)],
    25: [(76, 76)],
    26: [(76, 84)],
    27: [(76, 84)],
    28: [(72, 76)],
    29: [(72, 76), (64, 84)],
    30: [(72, 72), (64, 84)],
    31: [(80, 100)],
    32: [(72, 72)],
    33: [(80, 100), (72, 110)],
    34: [(80, 100)],
    35: [(72, 76), (88, 88), (64, 72)],
}


def box_name(level, index):
    return f"L{level}_Box_{index:02d}.png"


def box_sizes(level):
    """{picture index: (w, h)} of one level."""
    sizes = BOX_SIZES[level.number]
    return {i: sizes[i - 1] for i in level.picture_indices()}


def hit_window(level, height):
    return (height + LINE_SIZE[1]) / level.speed


def check_fairness():
    """Every broken rule, as readable lines; empty when all levels are fair."""
    problems = []
    for level in LEVELS:
        if len(BOX_SIZES[level.number]) != len(level.picture_indices()):
            problems.append(f"level {level.number}: {len(level.picture_indices())} pictures used, "
                            f"{len(BOX_SIZES[level.number])} sizes given")
            continue
        for index, (w, h) in box_sizes(level).items():
            name = box_name(level.number, index)
            if w > MAX_BOX_WIDTH:
                problems.append(f"{name}: width {w} > {MAX_BOX_WIDTH} (side lanes are 100 apart)")
            window = hit_window(level, h)
            if window < MIN_HIT_WINDOW:
                problems.append(f"{name}: hit window {window * 1000:.0f} ms < "
                                f"{MIN_HIT_WINDOW * 1000:.0f} ms at speed {level.speed:.1f}")
            if h >= level.gap - MIN_CLEARANCE:
                problems.append(f"{name}: height {h} leaves less than {MIN_CLEARANCE} to the next "
                                f"box on its lane (gap {level.gap:.1f})")
    return problems


def fairness_table():
    """The per-level table of docs/ASSETS.md, as markdown lines."""
    lines = [
        "| level | speed (units/s) | same-lane gap (units) | box pictures (w x h) | hit window (ms) |",
        "|---|---|---|---|---|",
    ]
    for level in LEVELS:
        sizes = box_sizes(level)
        pictures = ", ".join(f"{i:02d}: {w}x{h}" for i, (w, h) in sizes.items())
        windows = ", ".join(f"{hit_window(level, h) * 1000:.0f}" for _, h in sizes.values())
        lines.append(f"| {level.number} | {level.speed:.1f} | {level.gap:.1f} | {pictures} | "
                     f"{windows} |")
    return lines
