#!/usr/bin/env bash
# Builds and runs every test (installing missing packages first): once in a normal build, then the
# web build in Debian's chromium, firefox-esr and WebKitGTK (once: it needs no second build), then
# once more with the address and undefined-behaviour sanitizers.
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
echo "== the phone library alone, as a phone tool chain builds it: no SDL in its link line =="
cmake --preset phone-library >/dev/null
cmake --build --preset phone-library -j"$jobs"
# Whole outputs read into variables: under pipefail, `grep -q` closing a pipe early would fail it.
needed=$(readelf -d build-phone/liblasertap.so)
exported=$(nm -D --defined-only build-phone/liblasertap.so)
if grep -qi sdl build-phone/CMakeFiles/lasertap.dir/link.txt || grep -qi sdl <<<"$needed"; then
    echo "tools/test.sh: the phone library links SDL" >&2
    exit 1
fi
if ! grep -q ' JNI_OnLoad$' <<<"$exported"; then
    echo "tools/test.sh: the phone library exports no JNI_OnLoad" >&2
    exit 1
fi
echo "== web build in chromium, gecko (firefox-esr) and webkit (WebKitGTK) =="
tools/web.sh --build-only
(cd tests/web && LASERTAP_GAME="$PWD/../../build/laser-tap" node --test)
echo "== tests under address and undefined-behaviour sanitizers =="
run_suite sanitize
echo "== fuzzing the script, progress, particle, recording header, option and picture file parsers (clang, sanitizers) =="
tools/fuzz.sh 15
