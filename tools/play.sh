#!/usr/bin/env bash
# Builds laser-tap (installing missing packages first) and starts the game in a window.
# Arguments go to the game, e.g. tools/play.sh --window 576x1024 --level 3
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)" --target laser-tap
exec build/laser-tap "$@"
