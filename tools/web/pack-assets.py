#!/usr/bin/env python3
"""Packs the game's assets for the page: each file compressed on its own with Debian's tools
(pictures palette-quantised by pngquant and recompressed by optipng, sounds re-encoded by lame,
the font cut to the characters the game draws by pyftsubset), then listed in fetch order with the
bytes each takes on the wire, the density of a picture's copy (its folder "2x/", "3x/") and its
size in pixels, from which the game lays it out before it has come.

Usage: tools/web/pack-assets.py ASSETS_DIR SITE_DIR INDEX_JSON
Writes SITE_DIR/assets/* and INDEX_JSON. A file whose source did not change since the last run is
not compressed again (SITE_DIR/assets keeps the results beside a note of their sources)."""

import concurrent.futures
import hashlib
import json
import os
import shutil
import struct
import subprocess
import sys

# What the home screen draws and plays, fetched before the game starts, and the font and the
# short effects, which are small and would otherwise come late to the first level or tap.
FIRST = ['art.txt', 'main_bg.png', 'Title.png', 'play.png', 'sound_on.png', 'sound_off.png',
         'star_color_bg.plist', 'star_particle.png', 'arial.ttf', 'Click.mp3', 'Tap_Sound.mp3',
         'Wrong_tap.wav']
# Fetched next, in this order: the level select screen, what every level draws, the music. The
# rest follows by name; whatever the game asks for before it has come is fetched at once.
NEXT_PREFIXES = ['Level_', 'next.png', 'back.png', 'home.png', 'Line', 'LesserLight.png',
                 'tap_to_play.png', 'L1_', 'popup_bg.png', 'GameOver.png', 'LevelComplt.png',
                 'NextBtn.png', 'restart.png', 'BGM.mp3']
# The characters the game's labels can hold: printable ASCII.
FONT_CHARACTERS = 'U+0020-007E'
# lame's average bit rate for the music; the effects keep their quality.
MUSIC_KBPS = 80


def run(*command):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def png_size(path):
    with open(path, 'rb') as file:
        head = file.read(24)
    if head[:8] != b'\x89PNG\r\n\x1a\n' or head[12:16] != b'IHDR':
        sys.exit(f'pack-assets: {path} is not a PNG file')
    return struct.unpack('>II', head[16:24])


def compress(source, target):
    """Writes the served form of `source` to `target`."""
    name = os.path.basename(source)
    temporary = target + '.part'
    if name.endswith('.png'):
        # pngquant declines when it cannot keep the quality: then the original, recompressed.
        quantised = subprocess.run(['pngquant', '--quality=80-95', '--speed', '3', '--strip',
                                    '--force', '--output', temporary, source],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if quantised.returncode != 0:
            shutil.copyfile(source, temporary)
        run('optipng', '-quiet', '-o2', '-strip', 'all', temporary)
    elif name == 'BGM.mp3':
        run('lame', '--quiet', '--mp3input', '--abr', str(MUSIC_KBPS), source, temporary)
    elif name.endswith('.wav'):
        # Decoded by the browser from its bytes, whatever its name says.
        run('lame', '--quiet', '-V', '4', source, temporary)
    elif name.endswith('.ttf'):
        run('pyftsubset', source, f'--unicodes={FONT_CHARACTERS}', '--no-hinting',
            f'--output-file={temporary}')
    else:
        shutil.copyfile(source, temporary)
    # Never larger than the original.
    if os.path.getsize(temporary) >= os.path.getsize(source):
        shutil.copyfile(source, temporary)
    os.replace(temporary, target)


def digest(path):
    with open(path, 'rb') as file:
        return hashlib.sha256(file.read()).hexdigest()


def density_of(name):
    """The density of a copy by its folder ("2x/NAME"), and the picture's own name."""
    folder, _, base = name.partition('/')
    if base and folder.endswith('x') and folder[:-1].isdigit():
        return int(folder[:-1]), base
    return 1, name


def fetch_rank(name):
    density, base = density_of(name)
    if base in FIRST:
        return (0, FIRST.index(base), density)
    for rank, prefix in enumerate(NEXT_PREFIXES):
        if base.startswith(prefix):
            return (1, rank, base, density)
    return (2, 0, base, density)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    assets, site, index_path = sys.argv[1:]
    out = os.path.join(site, 'assets')
    os.makedirs(out, exist_ok=True)
    notes_path = os.path.join(out, '.sources.json')
    try:
        with open(notes_path) as file:
            notes = json.load(file)
    except (OSError, ValueError):
        notes = {}

    names = sorted(os.path.relpath(os.path.join(folder, n), assets)
                   for folder, _, files in os.walk(assets) for n in files
                   if not n.endswith('.LICENSE'))
    missing = [n for n in FIRST if n not in names]
    if missing:
        sys.exit(f'pack-assets: the home screen\'s files {missing} are not in {assets}')

    def pack(name):
        source = os.path.join(assets, name)
        target = os.path.join(out, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        stamp = digest(source)
        if notes.get(name) != stamp or not os.path.exists(target):
            compress(source, target)
        return name, stamp

    with concurrent.futures.ThreadPoolExecutor(max_workers=min(8, os.cpu_count() or 1)) as pool:
        notes = dict(pool.map(pack, names))
    with open(notes_path, 'w') as file:
        json.dump(notes, file, indent=1, sort_keys=True)
    # The font's licence travels with it.
    for name in os.listdir(assets):
        if name.endswith('.LICENSE'):
            shutil.copyfile(os.path.join(assets, name), os.path.join(out, name))

    files = []
    for name in sorted(names, key=fetch_rank):
        served = os.path.join(out, name)
        density, base = density_of(name)
        entry = {'name': name, 'base': base, 'density': density, 'v': digest(served)[:12],
                 'bytes': os.path.getsize(served), 'sourceBytes': os.path.getsize(
                     os.path.join(assets, name)), 'first': base in FIRST}
        if name.endswith('.png'):
            entry['width'], entry['height'] = png_size(served)
        files.append(entry)
    with open(index_path + '.part', 'w') as file:
        json.dump(files, file, indent=1)
    os.replace(index_path + '.part', index_path)


if __name__ == '__main__':
    main()
