#!/usr/bin/env bash
# Builds what the end-to-end tests of the packed launcher use, into OUT_DIR:
#   setup.exe               the launcher with a real package (wixl) and a text file
#   setup-no-package.exe    the launcher with the text file only
#   old-msiexec.exe         a program whose product version is 1.10.1028
#   window-text.exe         reads a control's text from a window on the screen
#   pending-operations.exe  reads, saves and restores the restart operations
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
echo "e2e fixtures: ok"
