#!/usr/bin/env bash
# Fetches the Debian source packages of the libraries the web build compiles with emcc (tinyxml2
# for the particle files' XML, zlib for their compressed images), unpacks them with Debian's
# patches applied and caches them. Prints the cache folder. Usage: tools/web/fetch-sources.sh
# Uses its own apt lists, so the machine's apt configuration needs no deb-src entry.
set -euo pipefail

packages=(tinyxml2 zlib)
cache=${LASERTAP_SOURCE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/laser-tap/debian-sources}
mkdir -p "$cache"

have_all() {
    for package in "${packages[@]}"; do
        [[ -f "$cache/$package.ready" ]] || return 1
    done
}
if have_all; then
    echo "$cache"
    exit 0
fi

apt_dir="$cache/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
cat >"$apt_dir/sources.list" <<LIST
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian $codename main
LIST
apt_options=(
    -o "Dir::Etc::SourceList=$apt_dir/sources.list"
    -o "Dir::Etc::SourceParts=/nonexistent"
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::Cache=$apt_dir/cache"
    -o "APT::Sandbox::User=$(id -un)"
    -o "Debug::NoLocking=1"
)
apt-get "${apt_options[@]}" -qq update >&2

for package in "${packages[@]}"; do
    [[ -f "$cache/$package.ready" ]] && continue
    work=$(mktemp -d "$cache/.$package.XXXXXX")
    (cd "$work" && apt-get "${apt_options[@]}" -qq source --download-only "$package" >&2 &&
        dpkg-source --no-check -x ./*.dsc unpacked >/dev/null)
    rm -rf "${cache:?}/$package"
    mv "$work/unpacked" "$cache/$package"
    rm -rf "$work"
    touch "$cache/$package.ready"
done
echo "$cache"
