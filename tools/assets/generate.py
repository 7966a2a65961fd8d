#!/usr/bin/env python3
"""Rebuild every file of assets/ from the sources in this folder, and check them.

    tools/assets/generate.py [--sheet FILE.png]

Stops with a message and leaves assets/ untouched when a tool is missing or a check fails.
Same sources, same tools: same bytes.
"""

import argparse
import concurrent.futures
import hashlib
import pathlib
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source folder free of caches

import art
import boxes
import buttons
import checks
import laser
import layout
import levels
import particles
import popup
import render
import sky
import sounds
import texts

ROOT = pathlib.Path(__file__).resolve().parents[2]
ASSETS = ROOT / "assets"
DOC = ROOT / "docs" / "ASSETS.md"
TABLE_BEGIN, TABLE_END = "<!-- box-table:begin -->", "<!-- box-table:end -->"
FONT = pathlib.Path("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf")
FONT_LICENCES = [pathlib.Path("/usr/share/doc/fonts-liberation2/copyright")]
TOOLS = ["rsvg-convert", "convert", "montage", "sox", "lame"]


def picture_jobs():
    """(file name, svg text, size, opaque) of every picture."""
    for name, svg, size in sky.jobs():
        yield name, svg, size, True
    for source in (popup.jobs(), laser.jobs(), buttons.jobs(), texts.jobs(), boxes.jobs()):
        for name, svg, size in source:
            yield name, svg, size, False
    name, svg, size = particles.texture_job()
    yield name, svg, size, False


def render_pictures(out):
    """Every picture at 1 pixel per design unit in out, and its denser copies in out/2x, out/3x."""
    jobs = list(picture_jobs())
    for density in art.DENSITIES:
        (out / f"{density}x").mkdir()
    with concurrent.futures.ThreadPoolExecutor() as pool:
        futures = []
        for name, svg, size, opaque in jobs:
            futures.append(pool.submit(render.svg_to_png, svg, out / name, size, opaque))
            for density in art.densities(name):
                futures.append(pool.submit(render.svg_to_png, svg, out / f"{density}x" / name,
                                           art.dense(size, density), opaque))
        for future in futures:
            future.result()
    return {name: size for name, _, size, _ in jobs}


def copy_font(out):
    for path in [FONT, *FONT_LICENCES]:
        if not path.exists():
            sys.exit(f"missing {path}: install the Debian package fonts-liberation2")
    shutil.copyfile(FONT, out / "arial.ttf")
    header = (f"arial.ttf is {FONT.name} (Liberation Sans 2, Debian package fonts-liberation2),\n"
              "copied unchanged under the file name the game loads. It is licensed under the\n"
              "SIL Open Font License 1.1; the package's copyright file with the full text follows.\n\n")
    body = "\n\n".join(p.read_text() for p in FONT_LICENCES)
    (out / "arial.ttf.LICENSE").write_text(header + body)


def write_table():
    text = DOC.read_text()
    if TABLE_BEGIN not in text or TABLE_END not in text:
        sys.exit(f"{DOC}: markers {TABLE_BEGIN} / {TABLE_END} not found")
    head, rest = text.split(TABLE_BEGIN, 1)
    _, tail = rest.split(TABLE_END, 1)
    table = "\n".join(levels.fairness_table())
    DOC.write_text(f"{head}{TABLE_BEGIN}\n{table}\n{TABLE_END}{tail}")


def asset_files(folder):
    """Every file below folder, as paths relative to it."""
    return sorted(p.relative_to(folder) for p in folder.rglob("*") if p.is_file())


def replace_assets(staging):
    ASSETS.mkdir(exist_ok=True)
    produced = set(asset_files(staging))
    for old in asset_files(ASSETS):
        if old not in produced:
            (ASSETS / old).unlink()
    for folder in {p.parent for p in produced}:
        (ASSETS / folder).mkdir(parents=True, exist_ok=True)
    for name in sorted(produced):
        shutil.copyfile(staging / name, ASSETS / name)


def contact_sheet(staging, sheet):
    """All pictures on the level background colour, plus the whole set squeezed to 0.75 wide."""
    names = sorted(p.name for p in staging.glob("*.png"))
    with tempfile.TemporaryDirectory() as tmp:
        full, squeezed = pathlib.Path(tmp) / "full.png", pathlib.Path(tmp) / "squeezed.png"
        common = ["-background", "#241a5a", "-fill", "white", "-pointsize", "11",
                  "-geometry", "160x160+6+6>", "-tile", "12x"]
        render.run(["montage", "-label", "%f", *[str(staging / n) for n in names], *common,
                    str(full)])
        render.run(["convert", str(full), "-resize", "75%x100%!", str(squeezed)])
        render.run(["convert", str(full), str(squeezed), "-background", "#241a5a", "-append",
                    str(sheet)])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[1])
    parser.add_argument("--sheet", type=pathlib.Path, help="also write a contact sheet here")
    args = parser.parse_args()

    missing = [tool for tool in TOOLS if not shutil.which(tool)]
    if missing:
        sys.exit(f"missing tools: {', '.join(missing)} (apt: librsvg2-bin imagemagick sox "
                 "libsox-fmt-mp3 lame)")
    problems = levels.check_fairness()
    if problems:
        sys.exit("box sizes break the fairness rules:\n  " + "\n  ".join(problems))

    with tempfile.TemporaryDirectory() as tmp:
        staging, work = pathlib.Path(tmp) / "assets", pathlib.Path(tmp) / "work"
        staging.mkdir()
        work.mkdir()
        sizes = render_pictures(staging)
        music = sounds.make_music(staging / "BGM.mp3", work)
        effect_sources = sounds.make_effects(staging, work)
        copy_font(staging)
        (staging / "star_color_bg.plist").write_bytes(particles.plist_bytes())
        (staging / art.BOOK).write_text(art.book_text(staging, sizes))

        problems = checks.files(staging, sizes) + checks.dense_copies(staging, sizes)
        problems += checks.box_looks() + layout.check(sizes)
        problems += checks.lettering(staging)
        problems += checks.sounds(staging, music, effect_sources)
        if problems:
            sys.exit("generated assets fail their checks:\n  " + "\n  ".join(problems))
        if args.sheet:
            contact_sheet(staging, args.sheet)
        replace_assets(staging)
    write_table()
    files = asset_files(ASSETS)
    total = sum((ASSETS / p).stat().st_size for p in files)
    digest = hashlib.sha256()
    for path in files:
        digest.update(str(path).encode() + b"\0" + (ASSETS / path).read_bytes())
    print(f"assets/: {len(files)} files, {total / 1e6:.2f} MB, "
          f"sha256 {digest.hexdigest()[:16]}")


if __name__ == "__main__":
    main()
