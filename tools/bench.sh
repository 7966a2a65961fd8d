#!/usr/bin/env bash
# Builds Release and prints the benchmark table: every figure of ours beside the bare-SDL floor
# (bench/floor), measured in this run, interleaved, medians of several rounds. Writes the table,
# the machine and the date into docs/performance.md (its "Drawing, start-up and memory" section).
# Usage: tools/bench.sh
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
build=build-release
cmake --preset release >/dev/null
cmake --build --preset release -j8 --target laser-tap-bench-table >/dev/null

# The window start-up figure needs an X display: a virtual one of our own.
display=99
while [[ -e /tmp/.X11-unix/X$display || -e /tmp/.X$display-lock ]]; do
    display=$((display + 1))
done
Xvfb ":$display" -screen 0 1280x1100x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
    [[ -e /tmp/.X11-unix/X$display ]] && break
    sleep 0.1
done

table=$(DISPLAY=":$display" SDL_AUDIODRIVER=dummy "$build/bench/laser-tap-bench-table" 2>/dev/null)
echo "$table"

machine="$(lscpu | sed -n 's/^Model name: *//p' | head -1), $(nproc) logical CPUs, \
$(free -g | awk '/^Mem:/ {print $2}') GB RAM, load average $(cut -d' ' -f1-3 /proc/loadavg) \
at the start; SDL $(pkg-config --modversion sdl2), $(uname -sr)"
section=$(cat <<SECTION
## Drawing, start-up and memory (tools/bench.sh)

Measured $(date -u '+%Y-%m-%d %H:%M UTC') on: $machine.

$table

How to read it:

- **floor**: a small program of ours (bench/floor) that draws the same content with bare SDL calls
  and no engine: the sprites and fills the game drew in that frame, recorded once, each picture
  prepared at the size it is drawn (upright ones copied 1:1, opaque ones without blending, turned
  ones with SDL_RenderCopyEx). For start-up and memory it is a process of its own with the same
  libraries: it opens the window (SDL's software renderer, SDL_HINT_FRAMEBUFFER_ACCELERATION off),
  starts the music and draws the home screen's first frame; or decodes each screen's pictures of a
  play-through and drops the previous screen's once the next is in.
- **frames**: one update (by 0 s, so the moment stands still; every action and timer still runs)
  and a software-rendered draw of the whole frame into an offscreen surface, against the floor's
  draw of the same frame; medians of 11 interleaved rounds of about 0.15 s each.
- **allocations**: every malloc, calloc, realloc to a new block and aligned allocation of the
  process (the game's, the C++ library's, SDL's) over 600 frames of real 1/60 s updates, once the
  screen has come in; a level in play counts its box releases.
- **start-up**: from spawning the process to the return of its first SDL_RenderPresent (a
  preloaded probe, bench/probe, stamps the time and ends the process), under Xvfb, beside the
  floor opening the same window with the same libraries and presenting it cleared; and to its
  second present, the home screen's first frame (the window shows cleared first), beside the
  floor that loads the home screen's pictures and music and draws that frame; medians of 11
  interleaved runs, the spread their lowest and highest.
- **play-through**: the wall time of \`laser-tap --headless --autoplay\` (all 35 levels, a fresh
  data directory each run) beside the same run of \`laser-tap-size-only\` (bench/stub: the
  headless runner with its picture decoder stubbed out, every picture its header's size and no
  pixels); medians of 7 interleaved runs. Most of either is the progress file's durable writes.
- **memory**: peak resident set (GNU time) of \`laser-tap --headless --autoplay\` (all 35 levels)
  and of the floor's play-through; medians of 5 interleaved runs.
- **level scene**: building level 18's scene (pictures already decoded), and the longest frame
  from the tap on level 1's button on the level select (shown for half a second of real time
  first, as a player sees it; down and up in the same frame, the worst case) to the end of the
  fade.
- **engine update**: \`Director::update\` alone, 600 calls of 1/60 s, medians of 11 rounds. On the
  home screen it is almost all the title's 70 particles; they have no radial or tangential pull,
  so their step skips the distance to their origin (about half the update's cost before).
- The targets are ratios to the floor, or absolute where there is no floor. A figure that misses
  its target says fail.
SECTION
)

doc=docs/performance.md
[[ -f "$doc" ]] || printf '# Performance\n' >"$doc"
# Replace our section (up to the next "## " heading), or add it at the end.
new=$(mktemp)
printf '%s\n' "$section" >"$new"
awk -v heading="## Drawing, start-up and memory" -v file="$new" '
    function ours() { while ((getline line < file) > 0) print line; done = 1 }
    index($0, heading) == 1 { skipping = 1; ours(); next }
    skipping && /^## / { skipping = 0; print "" }
    !skipping { print }
    END { if (!done) { print ""; ours() } }
' "$doc" >"$doc.new"
mv "$doc.new" "$doc"
rm -f "$new"
echo "written to $doc"
