#!/usr/bin/env bash
# Installs every Debian package the project needs: the native and the
# MinGW-w64 toolchains, zlib and libdeflate for both, xxHash and GoogleTest for
# the tests, clang for the fuzzer, Wine (32-bit) and the fonts it draws Arial
# with, Xvfb and friends for the end-to-end tests, wixl and gcab for real .msi packages and
# their external cabinets,
# libmsi (with GLib, which its pkg-config file names) for the packer's package
# reader, lintian, man and file (for cpack) for the Debian package's checks,
# osslsigncode and openssl for the CI recipe's signing, pigz and Xlib
# (the window watcher) for the benchmarks, and zopfli for artgen's art.
# Idempotent, and silent when everything is already there.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    zlib1g-dev libdeflate-dev libzopfli-dev libxxhash-dev libgtest-dev googletest
    libmsi-dev libglib2.0-dev
    clang libclang-rt-dev
    g++-mingw-w64-i686 libz-mingw-w64-dev
    wine wine32:i386 wine64
    xvfb xauth xdotool imagemagick libx11-dev
    wixl gcab pigz time python3 fonts-liberation
    lintian man-db file osslsigncode openssl
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "setup: need root to install: ${missing[*]}" >&2
    exit 1
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
fi
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
