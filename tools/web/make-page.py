#!/usr/bin/env python3
"""Makes the served page around the linked program: gzip copies of laser-tap.js and .wasm (the
page inflates them itself, so any plain file server will do), the icons drawn at each size, and
index.html with its scripts (history.js, web_audio.js, page_input.js, loader.js, and the game's
side as text, game_side.js, which the loader starts in a worker or on the page) and the table of every file the loader fetches
(address, bytes on the wire, picture sizes) written into it, so the first byte of the program is
asked for at once.

Usage: tools/web/make-page.py PAGE_DIR SITE_DIR ASSET_INDEX_JSON"""

import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys

# Sizes the icon is drawn at: the tab (16, 32), the phone's home screen (180, 192), the install
# and splash screens (512).
ICON_SIZES = [16, 32, 180, 192, 512]
INLINED = ['history.js', 'web_audio.js', 'page_input.js', 'loader.js']
# Inlined as text, by the id of its script element.
INLINED_TEXT = {'game_side.js': 'game-side'}


def version(path):
    with open(path, 'rb') as file:
        return hashlib.sha256(file.read()).hexdigest()[:12]


def gzip_copy(path):
    with open(path, 'rb') as source:
        data = source.read()
    with open(path + '.gz.part', 'wb') as target:
        # mtime 0: the same program gives the same bytes, so the kept copy stays valid.
        target.write(gzip.compress(data, compresslevel=9, mtime=0))
    os.replace(path + '.gz.part', path + '.gz')


def draw_icon(size, target):
    """A cyan box on the pink laser line over the night sky of the home screen, drawn anew at
    each size so that the 16 px one keeps whole pixels."""
    def at(value):
        return round(value * size / 512, 2)
    line_y, line_left, line_right, cap = at(318), at(40), at(472), at(26)
    subprocess.run([
        'convert', '-size', f'{size}x{size}', 'gradient:#1e1047-#070614',
        '(', '-size', f'{size}x{size}', 'xc:none', '-fill', 'white',
        '-draw', f'roundrectangle 0,0 {size - 1},{size - 1} {at(96)},{at(96)}', ')',
        '-compose', 'dstin', '-composite',
        '(', '-size', f'{size}x{size}', 'xc:none', '-stroke', '#ff3d8b',
        '-strokewidth', str(at(60)), '-draw', f'line {line_left},{line_y} {line_right},{line_y}',
        '-blur', f'0x{at(18)}', ')', '-compose', 'over', '-composite',
        '-stroke', '#ff5ca8', '-strokewidth', str(at(22)),
        '-draw', f'line {line_left},{line_y} {line_right},{line_y}',
        '-stroke', 'none', '-fill', '#ffd6ea',
        '-draw', f'rectangle {line_left},{line_y - cap / 2} {line_left + cap},{line_y + cap / 2}',
        '-draw', f'rectangle {line_right - cap},{line_y - cap / 2} {line_right},{line_y + cap / 2}',
        '-fill', 'none', '-stroke', '#27e8ff', '-strokewidth', str(at(30)),
        '-draw', f'rectangle {at(176)},{at(150)} {at(336)},{at(310)}',
        '-strip', target], check=True)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    page, site, asset_index = sys.argv[1:]
    for name in os.listdir(page):
        if name != 'index.html' and name not in INLINED and name not in INLINED_TEXT:
            shutil.copyfile(os.path.join(page, name), os.path.join(site, name))
    for size in ICON_SIZES:
        draw_icon(size, os.path.join(site, f'icon-{size}.png'))

    program = {}
    for name in ('laser-tap.js', 'laser-tap.wasm'):
        path = os.path.join(site, name)
        gzip_copy(path)
        tag = version(path)
        program[name.split('.')[-1]] = {
            'url': f'{name}?v={tag}', 'gzUrl': f'{name}.gz?v={tag}',
            'bytes': os.path.getsize(path), 'gzBytes': os.path.getsize(path + '.gz')}
    with open(asset_index) as file:
        entries = json.load(file)
    # What the loader reads of each file, as short rows (see loader.js); the home screen's first.
    rows = [[e['name'], e['v'][:8], e['bytes']] + ([e['width'], e['height']] if 'width' in e else [])
            for e in entries]
    first = sum(1 for e in entries if e['first'])
    if any(not e['first'] for e in entries[:first]):
        sys.exit('make-page: the asset index does not list the home screen\'s files first')
    table = json.dumps({'program': program, 'first': first, 'assets': rows}, separators=(',', ':'))

    with open(os.path.join(page, 'index.html')) as file:
        html = file.read()
    for index, name in enumerate(INLINED):
        tag = f'<script src="{name}"></script>'
        if tag not in html:
            sys.exit(f'make-page: {page}/index.html has no {tag}')
        with open(os.path.join(page, name)) as file:
            script = file.read()
        table_script = f'<script>var laserTapFiles = {table};</script>\n' if index == 0 else ''
        html = html.replace(tag, f'{table_script}<script>\n{script}</script>')
    for name, element in INLINED_TEXT.items():
        tag = f'<script id="{element}" type="text/plain" src="{name}"></script>'
        if tag not in html:
            sys.exit(f'make-page: {page}/index.html has no {tag}')
        with open(os.path.join(page, name)) as file:
            script = file.read()
        if '</script' in script:
            sys.exit(f'make-page: {name} cannot be inlined: it holds "</script"')
        html = html.replace(tag, f'<script id="{element}" type="text/plain">\n{script}</script>')
    with open(os.path.join(site, 'index.html.part'), 'w') as file:
        file.write(html)
    os.replace(os.path.join(site, 'index.html.part'), os.path.join(site, 'index.html'))


if __name__ == '__main__':
    main()
