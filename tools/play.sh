#!/usr/bin/env bash
# Builds laser-tap (installing missing packages first) and starts the game in a window.
# Arguments go to the game, e.g. tools/play.sh --window 576x1024 --level 3
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target laser-tap
exec build/laser-tap "$@"
