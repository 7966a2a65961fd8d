#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that are missing, then the
# browser tests' npm packages (tests/web, from its package-lock.json) when they are missing or stale.
# Usage: tools/install-deps.sh [extra packages...]
set -euo pipefail

packages=(
    g++ cmake make pkg-config clang libclang-rt-14-dev
    libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libx11-dev
    libtinyxml2-dev nlohmann-json3-dev zlib1g-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    openjdk-17-jdk-headless
    libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri
    xvfb xdotool imagemagick time
    emscripten libstb-dev dpkg-dev python3 chromium
    pngquant optipng lame fonttools
    firefox-esr webkit2gtk-driver pulseaudio
    "$@"
)
# Node.js may come from elsewhere than Debian (its npm then comes with it): only the commands count.
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
if [[ ${#missing[@]} -gt 0 ]]; then
    sudo=()
    if [[ $(id -u) -ne 0 ]]; then
        sudo=(sudo)
    fi
    echo "Installing missing packages: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The drivers only (playwright-core, puppeteer-core, selenium-webdriver): none downloads a browser;
# the tests drive Debian's chromium, firefox-esr and WebKitGTK's MiniBrowser.
web_tests="$(dirname "$0")/../tests/web"
stamp="$web_tests/node_modules/.package-lock.json"
if [[ ! -f "$stamp" || "$web_tests/package-lock.json" -nt "$stamp" ]]; then
    echo "Installing the browser tests' npm packages"
    (cd "$web_tests" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi
