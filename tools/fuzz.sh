#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address, undefined-behaviour and float-to-int checks)
# and runs each for a bounded time on a copy of its seed corpus in fuzz/corpus.
# Usage: tools/fuzz.sh [seconds per target, default 15] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-15}
shift || true
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(script_line progress particles recording_header options picture_file)

build=build-fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)" --target "${targets[@]/%/_fuzzer}"

export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for target in "${targets[@]}"; do
    # New inputs go to the scratch corpus (first folder); the committed seeds stay as they are.
    scratch="$build/corpus/$target"
    mkdir -p "$scratch" "$build/crashes/$target"
    echo "== fuzzing $target for ${seconds}s =="
    log="$build/$target.log"
    if ! "$build/fuzz/${target}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$build/crashes/$target/" \
        "$scratch" "fuzz/corpus/$target" >"$log" 2>&1; then
        tail -n 60 "$log"
        echo "fuzzing $target failed; the input is in $build/crashes/$target/" >&2
        exit 1
    fi
    grep -E "^stat::(number_of_executed_units|new_units_added)" "$log"
done
