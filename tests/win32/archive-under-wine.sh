#!/usr/bin/env bash
# The archive code on Win32, under Wine: a payload packed natively is
# extracted by the cross-built extraction probe (the launcher's own reader),
# and listed, verified and extracted by the cross-built setuppack.exe.
# Usage: archive-under-wine.sh SETUPPACK MINGW_BUILD_DIR WORK_DIR
set -euo pipefail
setuppack=$1 mingw=$2 work=$3

export WINEPREFIX=${WINEPREFIX:-$work/wineprefix} WINEDEBUG=-all
bash "$(dirname "$0")/../../scripts/wine-prefix.sh"

dir=$(mktemp -d "$work/archive-under-wine.XXXXXX")
trap 'rm -rf "$dir"' EXIT
head -c 200000 /dev/urandom >"$dir/data.cab"
# Opens as a Windows Installer package does (a compound document).
{ printf '\320\317\021\340\241\261\032\341'; seq 1 40000; } >"$dir/product.msi"
printf 'x' >"$dir/one byte.txt"

"$setuppack" build -o "$dir/setup.exe" --stub "$mingw/tests/win32/extract_probe.exe" --no-brand \
    "$dir/product.msi" "$dir/data.cab" "$dir/one byte.txt"
winpath() { printf 'Z:%s' "${1//\//\\}"; }

check_same() { # folder
    for f in product.msi data.cab "one byte.txt"; do
        cmp "$dir/$f" "$1/$f"
    done
}

mkdir "$dir/out"
wine "$dir/setup.exe" "$(winpath "$dir/out")" | tr -d '\r' | grep -qx 'Extract: 0'
check_same "$dir/out"

# A destination that does not exist: -2, and nothing written anywhere.
out=$(wine "$dir/setup.exe" "$(winpath "$dir/absent")" | tr -d '\r' || true)
[ "$out" = "Extract: -2" ] || { echo "expected -2, got: $out"; exit 1; }

packer="$mingw/tools/setuppack/setuppack.exe"
wine "$packer" verify "$(winpath "$dir/setup.exe")" | tr -d '\r' | grep -q '^ok: 3 files'
mkdir "$dir/out2"
wine "$packer" extract "$(winpath "$dir/setup.exe")" -C "$(winpath "$dir/out2")" >/dev/null
check_same "$dir/out2"
echo "archive under Wine: ok"
