#!/usr/bin/env bash
# Measures the game's window under a virtual X display (Xvfb, software OpenGL only), a few
# seconds per screen, beside the bench's floor in a window (laser-tap-floor show: a bare-SDL
# program of its own with the same libraries drawing the same screen, recorded from the game by
# bench/window/window_frame.cpp, in a window of the same size at the same frame rate, its music
# playing), interleaved in the same run; prints medians of the rounds. Figures: frames per second,
# CPU per frame, share of one core, peak memory, time from the close request to the exit, what the
# hidden window costs, and the time from a tap to its sound at the mixer (bench/probe).
# Usage: tools/window-bench.sh [rounds (default 3)] [seconds per measurement (default 3)]
# LASERTAP_BENCH_GAME=PATH measures another build of the game (an older tree, say) against the
# same floor.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-3}
seconds=${2:-3}
tools/install-deps.sh
build=build-release
cmake --preset release >/dev/null
cmake --build --preset release -j8 --target laser-tap laser-tap-window-frame laser-tap-floor \
    laser-tap-tap-to-sound >/dev/null 2>&1
game=${LASERTAP_BENCH_GAME:-$build/laser-tap}
frame=$build/bench/laser-tap-window-frame
floor=$build/bench/laser-tap-floor
tap_probe=$(realpath "$build/bench/liblaser-tap-tap-to-sound.so")

work=$(mktemp -d)
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 800x1100x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
export DISPLAY=:$(head -1 "$work/display")
export SDL_AUDIODRIVER=dummy
# CPU time in nanoseconds, all the process's threads (the scheduler's own count: clock ticks
# would be 10 ms each, a few per cent of a measurement).
tick=1000000000
cpu_ticks() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'; }
frame_lines() { grep -c '^window: [0-9]* frames' "$1" || true; }
# Frames and seconds of the "window: N frames, U updates in S s" lines after line $2 up to $3.
frames_between() {
    grep '^window: [0-9]* frames' "$1" | awk -v from="$2" -v to="$3" \
        'NR > from && NR <= to { f += $2; u += $4; s += $7 } END { printf "%d %d %.3f\n", f, u, s }'
}

# measure NAME PID TRACE: after the warm-up, fps, CPU ms per frame, % of a core, updates per frame.
measure() {
    local pid=$2 trace=$3
    local l1 c1 l2 c2
    l1=$(frame_lines "$trace"); c1=$(cpu_ticks "$pid")
    sleep "$seconds"
    l2=$(frame_lines "$trace"); c2=$(cpu_ticks "$pid")
    read -r frames updates span < <(frames_between "$trace" "$l1" "$l2")
    awk -v f="$frames" -v u="$updates" -v s="$span" -v c=$((c2 - c1)) -v t="$tick" -v w="$seconds" \
        -v hwm="$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")" -v name="$1" 'BEGIN {
            fps = 0; if (s > 0) fps = f / s
            cpu = c / t; perFrame = 0; if (fps > 0) perFrame = 1000 * cpu / (fps * w)
            upf = 0; if (f > 0) upf = u / f
            printf "%s %.2f %.3f %.1f %.3f %.1f\n", name, fps, perFrame, 100 * cpu / w, upf, hwm / 1024 }'
}

# quit PID: sets `exit_ms`, the milliseconds from the close request (SIGTERM, which SDL turns
# into its quit event, as the window's close button does) to the exit. Runs in this shell, the
# process's parent, so that `wait` sees the exit.
quit() {
    local t0 t1
    t0=$(date +%s%N)
    kill -TERM "$1"
    wait "$1" || true
    t1=$(date +%s%N)
    exit_ms=$(((t1 - t0) / 1000000))
}

window_of() {
    kill -0 $xvfb 2>/dev/null || { echo "the virtual display has gone" >&2; exit 1; }
    for _ in $(seq 100); do
        local id
        id=$(xdotool search --pid "$1" 2>/dev/null | head -1 || true)
        [[ -n "$id" ]] && { echo "$id"; return; }
        sleep 0.1
    done
    echo "no window for process $1" >&2
    exit 1
}

# run_game SCREEN RENDERER: one measurement of the game; appends to results.
run_game() {
    local screen=$1 renderer=$2 trace="$work/trace" args=()
    [[ $screen == level18 ]] && args=(--level 18)
    "$game" --renderer "$renderer" --data-dir "$work/data" --trace "$trace" "${args[@]}" &
    local pid=$! id
    window_of $pid >/dev/null
    sleep 1.5
    # Looked up again: SDL makes the window anew when the GPU renderer needs OpenGL.
    id=$(window_of $pid)
    if [[ $screen == level18 ]]; then
        # Tap to play: the picture sits in the middle of the window; then the boxes stream.
        xdotool mousemove --window "$id" 399 532 click 1
        sleep 1
    fi
    size=$(sed -n 's/^window: \([0-9]*x[0-9]*\), .*/\1/p' "$trace" | head -1)
    local line
    line=$(measure "ours" $pid "$trace")
    local hidden="-"
    if [[ $screen == home ]]; then
        xdotool windowunmap "$id"
        sleep 0.5
        local l1 c1 l2 c2
        l1=$(frame_lines "$trace"); c1=$(cpu_ticks $pid)
        sleep "$seconds"
        l2=$(frame_lines "$trace"); c2=$(cpu_ticks $pid)
        read -r hf _ _ < <(frames_between "$trace" "$l1" "$l2")
        hidden="$hf/$(awk -v c=$((c2 - c1)) -v t="$tick" -v w="$seconds" 'BEGIN { printf "%.1f", 100 * c / t / w }')"
        xdotool windowmap "$id"
        sleep 1
    fi
    quit $pid
    echo "$screen $renderer $line $exit_ms $hidden" >>"$work/results"
}

run_floor() {
    local screen=$1 renderer=$2 list="$work/$1.list"
    # The floor's frames, recorded once from the game at the window's size: what it draws while
    # it is measured.
    [[ -s $list ]] || "$frame" "$size" "$screen" "$list" "$seconds" >/dev/null 2>&1
    "$floor" show "$list" "$renderer" >"$work/floor" &
    local pid=$!
    window_of $pid >/dev/null
    sleep 1.5
    local line
    line=$(measure "floor" $pid "$work/floor")
    quit $pid
    echo "$screen $renderer $line $exit_ms -" >>"$work/results"
}

: >"$work/results"
for round in $(seq "$rounds"); do
    for screen in home level18; do
        for renderer in software gpu; do
            echo "round $round: $screen, $renderer renderer" >&2
            run_game $screen $renderer
            run_floor $screen $renderer
        done
    done
done

# tap_to_sound: 20 taps on the level select's page buttons (each press sounds a click), the game
# with the probe preloaded; one line per tap in $work/taps.
tap_to_sound() {
    local width=${size%x*} height=${size#*x}
    # Window pixels of a design point (768 x 1024, y up; the frame's height fits the window).
    at() { awk -v w="$width" -v h="$height" -v x="$1" -v y="$2" \
        'BEGIN { s = h / 1024; printf "%d %d", (w - 768 * s) / 2 + x * s, h - y * s }'; }
    : >"$work/taps"
    LD_PRELOAD=$tap_probe LASERTAP_TAP_SOUND_FILE="$work/taps" \
        "$game" --renderer software --data-dir "$work/data" &
    local pid=$! id
    id=$(window_of $pid)
    sleep 1.5
    # shellcheck disable=SC2046
    xdotool mousemove --window "$id" $(at 384 200) click 1
    sleep 1.5
    for _ in $(seq 10); do
        # shellcheck disable=SC2046
        xdotool mousemove --window "$id" $(at 607 90) click 1
        sleep 0.7
        # shellcheck disable=SC2046
        xdotool mousemove --window "$id" $(at 160 90) click 1
        sleep 0.7
    done
    quit $pid
}
echo "tap to sound: 20 taps" >&2
tap_to_sound

echo "window ${size} on an 800x1100 virtual display; medians of $rounds rounds of ${seconds} s"
echo "renderer gpu = SDL's OpenGL renderer with vsync asked for (here OpenGL is llvmpipe, which"
echo "does not wait for a display); software = SDL's software renderer, no vsync"
echo
awk '
function median(list,   n, i, j, t, a) {
    n = split(list, a, " ")
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
}
{
    key = $1 " " $2 " " $3
    if (!(key in seen)) { seen[key] = 1; order[++count] = key }
    fps[key] = fps[key] " " $4; ms[key] = ms[key] " " $5; core[key] = core[key] " " $6
    upf[key] = upf[key] " " $7; mb[key] = mb[key] " " $8; quit[key] = quit[key] " " $9
    if ($10 != "-") { split($10, h, "/"); hf[key] = hf[key] " " h[1]; hc[key] = hc[key] " " h[2] }
}
END {
    printf "%-8s %-8s %-6s %7s %9s %9s %7s %8s %8s %11s %10s %7s\n", "screen", "renderer", "who", "fps", "upd/frame", "cpu ms/fr", "core %", "ratio", "peak MB", "(lo-hi)", "peak ratio", "exit ms"
    for (i = 1; i <= count; i++) {
        split(order[i], k, " ")
        floorKey = k[1] " " k[2] " floor"
        ratio = "-"; peakRatio = "-"
        if (k[3] == "ours" && median(ms[floorKey]) > 0) ratio = sprintf("%.2fx", median(ms[order[i]]) / median(ms[floorKey]))
        if (k[3] == "ours" && median(mb[floorKey]) > 0) peakRatio = sprintf("%.2fx", median(mb[order[i]]) / median(mb[floorKey]))
        n = split(mb[order[i]], m, " "); lo = m[1]; hi = m[1]
        for (j = 2; j <= n; j++) { if (m[j] < lo) lo = m[j]; if (m[j] > hi) hi = m[j] }
        printf "%-8s %-8s %-6s %7.2f %9.3f %9.3f %7.1f %8s %8.1f %11s %10s %7d\n", k[1], k[2], k[3], median(fps[order[i]]), median(upf[order[i]]), median(ms[order[i]]), median(core[order[i]]), ratio, median(mb[order[i]]), sprintf("%.1f-%.1f", lo, hi), peakRatio, median(quit[order[i]])
    }
    print ""
    for (i = 1; i <= count; i++) if (order[i] in hf) {
        split(order[i], k, " ")
        printf "hidden window, %s renderer: %d frames drawn in %s s, %.1f %% of a core\n", k[2], median(hf[order[i]]), "'"$seconds"'", median(hc[order[i]])
    }
}' "$work/results"
echo
# Tap to sound: from the touch reaching the game to the mixed buffer holding the effect's first
# samples, plus that buffer's length (it plays after it is mixed).
awk '{ print ($2 - $1) / 1e6 + 1000 * $3 / $4, ($2 - $1) / 1e6, 1000 * $3 / $4 }' "$work/taps" | sort -n |
    awk '{ t[NR] = $1; m[NR] = $2; b = $3 } END {
        if (NR == 0) { print "tap to sound: no effect was mixed"; exit }
        printf "tap to sound at the mixer: median %.1f ms of %d taps (%.1f-%.1f ms), buffer %.1f ms; target <= 25 ms: %s\n",
            t[int((NR + 1) / 2)], NR, t[1], t[NR], b, t[int((NR + 1) / 2)] <= 25 ? "pass" : "fail" }'
