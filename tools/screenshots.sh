#!/usr/bin/env bash
# Takes the README's screenshots with the headless runner: every screen at 576x1024 (9:16) and
# 768x1024 (3:4), written to docs/screenshots/. Usage: tools/screenshots.sh [path/to/laser-tap]
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/laser-tap}
out=docs/screenshots
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

for width in 576 768; do
    # Window pixels of a design point: x scales by width / 768; y is flipped (origin top-left).
    px() { echo $(( $1 * width / 768 )) $(( 1024 - $2 )); }
    # Each run starts from no progress: a level won in one run would open the next in the others.
    run() {
        "$game" --headless --window "${width}x1024" --data-dir "$(mktemp -d -p "$data")" \
            --script - "$@" >/dev/null
    }

    run <<SCRIPT
wait 1.2
screenshot $out/home-$width.png
tap $(px 384 200)
wait 0.6
screenshot $out/level-select-1-$width.png
tap $(px 607 90)
wait 0.6
screenshot $out/level-select-2-$width.png
tap $(px 607 90)
wait 0.6
screenshot $out/level-select-3-$width.png
tap $(px 607 90)
wait 0.6
screenshot $out/level-select-4-$width.png
SCRIPT

    # Level 3: box 1 reaches the line 3.1 s after the start tap, with the next boxes rising below.
    run --level 3 <<SCRIPT
wait 0.6
tap $(px 384 512)
frames 185
down $(px 384 300)
screenshot $out/level-firing-$width.png
SCRIPT

    # Level 8: two boxes; box 1 crosses the line 2 s after the start tap, box 2 one second later.
    run --level 8 <<SCRIPT
wait 0.6
tap $(px 384 512)
frames 119
tap $(px 384 300)
frames 59
tap $(px 384 300)
wait 0.7
screenshot $out/level-complete-$width.png
SCRIPT

    # Level 1: a shot before any box reaches the line.
    run --level 1 <<SCRIPT
wait 0.6
tap $(px 384 512)
wait 1.2
tap $(px 384 300)
wait 0.7
screenshot $out/game-over-$width.png
SCRIPT
done
echo "screenshots written to $out/"
