#!/usr/bin/env bash
# Builds and runs every test (installing missing packages first): once in a normal build, then the
# web build in Debian's chromium (once: it needs no second build), then once more with the address
# and undefined-behaviour sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
jobs=$(nproc)

run_suite() {
    local dir=$1
    shift
    cmake -S . -B "$dir" "$@" >/dev/null
    cmake --build "$dir" -j"$jobs"
    (cd "$dir" && ctest --output-on-failure -j"$jobs" --timeout 300)
}

echo "== tests =="
run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== soak: 10,000 scene changes, heap flat after the warm-up =="
build/bench/scene-soak
echo "== web build in chromium =="
tools/web.sh --build-only
(cd tests/web && LASERTAP_GAME="$PWD/../../build/laser-tap" node --test)
echo "== tests under address and undefined-behaviour sanitizers =="
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    run_suite build-sanitize -DCMAKE_BUILD_TYPE=Debug -DLASERTAP_SANITIZE=ON -DLASERTAP_BENCH=OFF
echo "== fuzzing the script, progress, particle, recording header and option parsers (clang, sanitizers) =="
tools/fuzz.sh 15
