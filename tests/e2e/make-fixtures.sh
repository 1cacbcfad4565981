#!/usr/bin/env bash
# Builds what the end-to-end tests of the packed launcher use, into OUT_DIR:
#   setup.exe               the launcher with a real package (wixl) and a text file
#   setup-no-package.exe    the launcher with the text file only
#   setup-damaged.exe       setup.exe cut short inside the package's data
#   old-msiexec.exe         a program whose product version is 1.10.1028
#   window-text.exe         reads a control's text from a window on the screen
#   pending-operations.exe  reads, saves and restores the restart operations
#   short-path.exe          prints the short (8.3) form of a path
# Usage: make-fixtures.sh SETUPPACK MINGW_BUILD_DIR OUT_DIR
set -euo pipefail
setuppack=$1 mingw=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
stub=$mingw/app/launcher.exe
[ -f "$stub" ] || { echo "missing $stub: build the MinGW tree first" >&2; exit 1; }
cc=i686-w64-mingw32-gcc

rm -rf "$out"
mkdir -p "$out/payload"
"$cc" -Os -s -Wall -Wextra -Werror -o "$out/window-text.exe" "$here/WindowText.c"
"$cc" -Os -s -Wall -Wextra -Werror -o "$out/pending-operations.exe" "$here/PendingOperations.c" \
    -ladvapi32
"$cc" -Os -s -Wall -Wextra -Werror -o "$out/short-path.exe" "$here/ShortPath.c"
# One version below the oldest Windows Installer the launcher accepts.
i686-w64-mingw32-windres -DFIXTURE_VERSION=1,10,1028,0 "$here/OldVersion.rc" "$out/old-version.o"
"$cc" -Os -s -mwindows -o "$out/old-msiexec.exe" "$here/OldMsiexec.c" "$out/old-version.o"

printf 'Installed by the end-to-end tests.\n' >"$out/payload/installed.txt"
(cd "$out/payload" && wixl -o e2e-product.msi "$here/e2e-product.wxs")
printf 'Read me first.\r\n' >"$out/payload/readme.txt"

"$setuppack" build -o "$out/setup.exe" --stub "$stub" \
    "$out/payload/e2e-product.msi" "$out/payload/readme.txt"
"$setuppack" build -o "$out/setup-no-package.exe" --stub "$stub" --allow-no-msi \
    "$out/payload/readme.txt"
"$setuppack" verify "$out/setup.exe" >/dev/null

# The package is the first entry and nearly all of the archive: halfway
# through the archive lies inside its data.
start=$("$setuppack" list "$out/setup.exe" | sed -n 's/^archive at offset //p')
size=$(stat -c %s "$out/setup.exe")
head -c $((start + (size - start) / 2)) "$out/setup.exe" >"$out/setup-damaged.exe"
status=0
"$setuppack" verify "$out/setup-damaged.exe" >/dev/null 2>"$out/damaged.verify" || status=$?
if [ "$status" -ne 1 ] || ! grep -q "entry 1 at offset $start: data cut off" "$out/damaged.verify"; then
    echo "setup-damaged.exe is not cut inside the package's data (verify: $status)" >&2
    cat "$out/damaged.verify" >&2
    exit 1
fi
echo "e2e fixtures: ok"
