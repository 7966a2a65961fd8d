#!/usr/bin/env bash
# Builds and runs every test (installing missing packages first): once in a normal build, then the
# web build in Debian's chromium (once: it needs no second build), then once more with the address
# and undefined-behaviour sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
jobs=$(nproc)

# One build of CMakePresets.json: configure, build, run its tests.
run_suite() {
    local preset=$1
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j"$jobs"
    ctest --preset "$preset" -j"$jobs"
}

echo "== tests =="
run_suite default
echo "== soak: 10,000 scene changes, heap flat after the warm-up =="
build/bench/scene-soak
echo "== kill soak: 1,000 kills of 2-3 games saving on one data directory, no announced unlock lost =="
build/bench/store-kill-soak build/laser-tap 1000
echo "== web build in chromium =="
tools/web.sh --build-only
(cd tests/web && LASERTAP_GAME="$PWD/../../build/laser-tap" node --test)
echo "== tests under address and undefined-behaviour sanitizers =="
run_suite sanitize
echo "== fuzzing the script, progress, particle, recording header and option parsers (clang, sanitizers) =="
tools/fuzz.sh 15
