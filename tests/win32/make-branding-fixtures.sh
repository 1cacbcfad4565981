#!/usr/bin/env bash
# Builds the launchers of the branding suite (branding_tests) into OUT_DIR,
# each the launcher part of a setup that setuppack packed and branded:
#   plain.exe    no branding: the launcher as built
#   branded.exe  name, version, company, greeting, icon and title
#   art.exe      a whole art of its own (the default art with a red bar) and
#                a four-part version
#   package.exe  branded from a package alone (wixl; no Manufacturer), with
#                --copyright
#   written.exe  a version as release engineers write it, 4.7.2-rc1
# Usage: make-branding-fixtures.sh SETUPPACK LAUNCHER OUT_DIR
set -euo pipefail
setuppack=$1 launcher=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../scripts/lib.sh"
[ -f "$launcher" ] || { echo "missing $launcher: build the MinGW tree first" >&2; exit 1; }

rm -rf "$out"
mkdir -p "$out"
cd "$out"
printf 'payload\n' >payload.txt
# A red square with a white centre, in two sizes.
convert \( -size 32x32 xc:'#C03020' -fill white -draw 'rectangle 8,8 23,23' \) \
    \( -size 16x16 xc:'#C03020' -fill white -draw 'rectangle 4,4 11,11' \) product.ico
# The committed art with a red bar across the header, as 24-bit colour.
convert "$here/../../res/background.bmp" -fill '#B01010' -draw 'rectangle 100,8 300,14' \
    -type TrueColor BMP3:art.bmp

pack() {
    local name=$1
    shift
    "$setuppack" build -o "$name.setup.exe" --stub "$launcher" --allow-no-msi "$@" payload.txt
    # The launcher part alone: what comes before the archive.
    local offset
    offset=$("$setuppack" list "$name.setup.exe" | sed -n 's/^archive at offset //p')
    head -c "$offset" "$name.setup.exe" >"$name.exe"
}
pack plain --no-brand
pack branded --name 'Quillmark Notes' --version 2.3.1 --company 'Quillmark Ltd' \
    --greeting 'Ready to install Quillmark Notes.' --icon product.ico --title 'Quillmark Notes'
pack art --art art.bmp --version 4.5.6.7
empty_package sheets.msi "Quillmark Sheets" 3.1.4 "" 2>/dev/null
"$setuppack" build -o package.setup.exe --stub "$launcher" --copyright '(c) 2026 Quillmark Ltd' \
    sheets.msi >/dev/null
offset=$("$setuppack" list package.setup.exe | sed -n 's/^archive at offset //p')
head -c "$offset" package.setup.exe >package.exe
pack written --name 'Quillmark Notes' --version 4.7.2-rc1 --company 'Quillmark Ltd'
