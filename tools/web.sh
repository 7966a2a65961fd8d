#!/usr/bin/env bash
# Builds the web version of laser-tap into build-web/ and serves it, by default on 127.0.0.1.
# Usage: tools/web.sh [--build-only] [--host ADDRESS] [--port PORT]
#   --build-only   build and stop (the tests use this)
#   --host 0.0.0.0 serve to the local network as well, to open the game on a phone
set -euo pipefail
cd "$(dirname "$0")/.."

host=127.0.0.1
port=8080
serve=1
while [[ $# -gt 0 ]]; do
    case $1 in
        --build-only) serve=0 ;;
        --host) host=${2:?--host needs an address}; shift ;;
        --port) port=${2:?--port needs a number}; shift ;;
        *) echo "tools/web.sh: unknown option '$1' (see the comment at its top)" >&2; exit 2 ;;
    esac
    shift
done

tools/install-deps.sh
# Debian's emscripten finds its JavaScript packages here.
export NODE_PATH=/usr/share/nodejs
# Debian's emscripten ships its system libraries prebuilt in a frozen, read-only cache, so any
# user builds with it as it is.
sources=$(tools/web/fetch-sources.sh)
cmake --preset web -DLASERTAP_WEB_SOURCES="$sources" >/dev/null
cmake --build --preset web -j"$(nproc)"

[[ $serve -eq 1 ]] || exit 0
shown=$host
[[ $host == 0.0.0.0 ]] && shown="<this computer's address>"
echo "laser-tap is served at http://$shown:$port/ (Ctrl+C stops it)"
exec python3 -m http.server "$port" --bind "$host" --directory build-web/site >/dev/null 2>&1
