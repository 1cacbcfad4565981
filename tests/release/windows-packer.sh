#!/usr/bin/env bash
# Packing on a Windows host: the MinGW tree installed as a Windows user gets it
# (`cmake --install`: bin/setuppack.exe with launcher.exe and the notices
# beside it), then, under Wine, setuppack.exe packs without --stub, verifies,
# and extracts what it packed, branding the setup from a real package read
# through msi.dll; the native packer reads the same setup. The
# same packer build writes the same bytes twice; the Linux packer (libdeflate)
# writes other compressed bytes for the same files, which both read alike.
# Usage: windows-packer.sh MINGW_BUILD_DIR NATIVE_SETUPPACK
# WINEPREFIX names the prefix (made when missing).
set -euo pipefail
mingw=$(realpath "$1") native=$2
here=$(cd "$(dirname "$0")" && pwd)
: "${WINEPREFIX:?WINEPREFIX must name the Wine prefix}"
export WINEDEBUG=-all
bash "$(dirname "$0")/../../scripts/wine-prefix.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/windows-packer.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "windows-packer: $*" >&2; exit 1; }
winpath() { printf 'Z:%s' "${1//\//\\}"; }
# Runs setuppack.exe under Wine; its output goes to a file, never to a pipe
# that Wine's helper processes could hold open.
packer() { # OUTPUT_FILE ARGS...
    local out=$1 status=0
    shift
    wine "$work/win/bin/setuppack.exe" "$@" >"$out" 2>&1 || status=$?
    tr -d '\r' <"$out" >"$out.txt"
    return "$status"
}

# The install a Windows user copies: the packer, its launcher and the notices.
cmake --install "$mingw" --prefix "$work/win" >/dev/null
(cd "$work/win" && find . -type f | sort) >"$work/installed"
printf '%s\n' ./bin/launcher.exe ./bin/setuppack-notices.txt ./bin/setuppack.exe |
    diff - "$work/installed" || fail "the install holds other files"
cmp "$work/win/bin/launcher.exe" "$mingw/app/launcher.exe" || fail "another launcher installed"

mkdir "$work/in"
# A real package: the packer brands the setup with its name, version and
# company, read through the system's msi.dll (Wine's here).
printf 'Installed by the Windows packer test.\r\n' >"$work/in/installed.txt"
(cd "$work/in" && wixl -o product.msi "$here/../e2e/e2e-product.wxs")
rm "$work/in/installed.txt"
head -c 150000 /dev/urandom >"$work/in/data.cab"
printf 'Read me.\r\n' >"$work/in/readme.txt"
files=(product.msi data.cab readme.txt)

packer "$work/version" --version || fail "--version failed: $(cat "$work/version.txt")"
grep -qixF "launcher: $(winpath "$work/win/bin/launcher.exe")" "$work/version.txt" ||
    fail "--version does not name the launcher beside it: $(cat "$work/version.txt")"

pack() { # SETUP [OPTION...]: packs the files onto the launcher beside setuppack.exe
    local setup=$1 args=()
    shift
    args+=("$@")
    for f in "${files[@]}"; do args+=("$(winpath "$work/in/$f")"); done
    packer "$work/build" build -o "$(winpath "$setup")" "${args[@]}" ||
        fail "build failed: $(cat "$work/build.txt")"
    grep -qE ': [0-9]+ bytes, 3 files$' "$work/build.txt" || fail "build said: $(cat "$work/build.txt")"
}
# Unbranded, the setup starts with the launcher beside setuppack.exe as it is.
pack "$work/plain.exe" --no-brand
cmp -n "$(stat -c %s "$work/win/bin/launcher.exe")" "$work/win/bin/launcher.exe" "$work/plain.exe" ||
    fail "the setup does not start with the launcher"
pack "$work/setup.exe"
grep -q '^branded "Launcher E2E Product" version 1.0.0, company "Setup Launcher Tests"' \
    "$work/build.txt" || fail "build did not brand from the package: $(cat "$work/build.txt")"

packer "$work/verify" verify "$(winpath "$work/setup.exe")" ||
    fail "verify failed: $(cat "$work/verify.txt")"
grep -q '^ok: 3 files, .*, sealed$' "$work/verify.txt" || fail "verify said: $(cat "$work/verify.txt")"

mkdir "$work/out"
packer "$work/extract" extract "$(winpath "$work/setup.exe")" -C "$(winpath "$work/out")" ||
    fail "extract failed: $(cat "$work/extract.txt")"
for f in "${files[@]}"; do
    cmp "$work/in/$f" "$work/out/$f" || fail "$f extracted differs"
done

# The native packer reads the Windows packer's setup as its own.
"$native" verify "$work/setup.exe" | grep -q '^ok: 3 files, .*, sealed$' ||
    fail "the native packer does not verify the Windows packer's setup"

# Same packer build, same inputs: the same bytes.
pack "$work/again.exe"
cmp "$work/setup.exe" "$work/again.exe" || fail "two runs of setuppack.exe differ"

# The Linux packer compresses with its own engine: the archives may differ
# byte for byte, the launcher in front and the extracted files may not.
"$native" build -o "$work/linux.exe" --stub "$work/win/bin/launcher.exe" \
    "${files[@]/#/$work/in/}" >/dev/null
mkdir "$work/linux-out"
packer "$work/extract-linux" extract "$(winpath "$work/linux.exe")" -C "$(winpath "$work/linux-out")" ||
    fail "setuppack.exe cannot extract the Linux packer's setup: $(cat "$work/extract-linux.txt")"
for f in "${files[@]}"; do
    cmp "$work/in/$f" "$work/linux-out/$f" || fail "$f of the Linux packer's setup differs"
done
engine=$("$native" --version | sed -n '1s/.*(\([^,]*\),.*/\1/p')
if cmp -s "$work/setup.exe" "$work/linux.exe"; then
    echo "windows-packer: the Linux packer ($engine) wrote the same bytes"
else
    echo "windows-packer: the Linux packer ($engine) wrote other bytes, as expected of another compressor"
fi
echo "windows-packer: ok"
