#!/usr/bin/env bash
# Builds what the end-to-end tests of the packed launcher use, into OUT_DIR:
#   setup.exe               the launcher with a real package (wixl) and a text file
#   setup-no-package.exe    the launcher with the text file only
#   setup-branded.exe       setup.exe branded as "Quillmark Notes" 2.3.1
#   setup-from-package.exe  setup.exe branded from its package alone (no option)
#   setup-cabinet.exe       a package whose file lies in a cabinet beside it
#   setup-cyrillic.exe, setup-chinese.exe, setup-hebrew.exe  the text file
#                           alone, the product named in that script
#   setup-question-marks.exe  the same, named as the Cyrillic name shows on an
#                           ANSI window ("??????? ????????")
#   setup-classic.exe       setup.exe on the launcher whose art is ordinary bitmaps
#   setup-damaged.exe       setup.exe cut short inside the package's data
#   setup-flipped-signature.exe  the package and 150 KB of random bytes (a file
#                           of three stored chunks), one byte of a
#                           continuation entry's signature damaged
#   setup-flipped-stored.exe     the same, one bit flipped in a stored chunk
#   setup-cut-at-border.exe the same, cut exactly where its seal begins
#   old-msiexec.exe         a program whose product version is 1.10.1028
#   recording-msiexec.exe   a stand-in msiexec (version 4.5.6001.22308) that
#                           writes the command line it received to a file
#   hidden-station.exe      runs a program on a window station nobody sees
#   window-text.exe         reads a control's text from a window on the screen
#   pending-operations.exe  reads, saves and restores the restart operations
#   short-path.exe          prints the short (8.3) form of a path
#   exit-code.exe           runs a command line and prints its full exit code
#   responsiveness-probe.exe  asks a window for answers during a long extraction
#   setup-long.exe          the package and 256 MiB of data that takes seconds to extract
#   setup-prerequisites.exe setup.exe's package after two prerequisites: a
#                           program (Prerequisite.c) and a package (wixl)
# Usage: make-fixtures.sh SETUPPACK MINGW_BUILD_DIR OUT_DIR
set -euo pipefail
setuppack=$1 mingw=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
stub=$mingw/app/launcher.exe
[ -f "$stub" ] || { echo "missing $stub: build the MinGW tree first" >&2; exit 1; }
cc=i686-w64-mingw32-gcc

rm -rf "$out"
mkdir -p "$out/payload"
"$cc" -Os -s -Wall -Wextra -Werror -municode -o "$out/window-text.exe" "$here/WindowText.c"
"$cc" -Os -s -Wall -Wextra -Werror -o "$out/pending-operations.exe" "$here/PendingOperations.c" \
    -ladvapi32
"$cc" -Os -s -Wall -Wextra -Werror -o "$out/short-path.exe" "$here/ShortPath.c"
"$cc" -Os -s -Wall -Wextra -Werror -o "$out/exit-code.exe" "$here/ExitCode.c"
"$cc" -Os -s -Wall -Wextra -Werror -o "$out/responsiveness-probe.exe" "$here/ResponsivenessProbe.c"
"$cc" -Os -s -Wall -Wextra -Werror -o "$out/hidden-station.exe" "$here/HiddenStation.c"
# One version below the oldest Windows Installer the launcher accepts.
i686-w64-mingw32-windres -DFIXTURE_VERSION=1,10,1028,0 "$here/InstallerVersion.rc" \
    "$out/old-version.o"
"$cc" -Os -s -mwindows -o "$out/old-msiexec.exe" "$here/OldMsiexec.c" "$out/old-version.o"
# The version of Wine's own msiexec.exe.
i686-w64-mingw32-windres -DFIXTURE_VERSION=4,5,6001,22308 "$here/InstallerVersion.rc" \
    "$out/recording-version.o"
"$cc" -Os -s -Wall -Wextra -Werror -mwindows -o "$out/recording-msiexec.exe" \
    "$here/RecordingMsiexec.c" "$out/recording-version.o"

printf 'Installed by the end-to-end tests.\n' >"$out/payload/installed.txt"
(cd "$out/payload" && wixl -o e2e-product.msi "$here/e2e-product.wxs")
# wixl writes the package only: the cabinet, named by the Media table and
# holding the file under its File key, is made beside it.
mkdir -p "$out/cabinet"
cp "$out/payload/installed.txt" "$out/cabinet/installed.txt"
cp "$out/payload/installed.txt" "$out/cabinet/CabinetFile"
(cd "$out/cabinet" && wixl -o e2e-cabinet-product.msi "$here/e2e-cabinet-product.wxs" &&
    gcab -c external.cab CabinetFile)
printf 'Read me first.\r\n' >"$out/payload/readme.txt"
mkdir -p "$out/prerequisites"
"$cc" -Os -s -Wall -Wextra -Werror -o "$out/prerequisites/prerequisite.exe" "$here/Prerequisite.c" \
    -ladvapi32
(cd "$out/prerequisites" && wixl -o e2e-prerequisite.msi "$here/e2e-prerequisite.wxs")

# The launcher as built (--no-brand): the scenarios read its own texts.
"$setuppack" build -o "$out/setup.exe" --stub "$stub" --no-brand \
    "$out/payload/e2e-product.msi" "$out/payload/readme.txt"
"$setuppack" build -o "$out/setup-cabinet.exe" --stub "$stub" --no-brand \
    "$out/cabinet/e2e-cabinet-product.msi" "$out/cabinet/external.cab" >/dev/null
"$setuppack" build -o "$out/setup-no-package.exe" --stub "$stub" --allow-no-msi --no-brand \
    "$out/payload/readme.txt"
"$setuppack" verify "$out/setup.exe" >/dev/null
# The program records its runs and arguments: the dialog run's make it wait
# long enough for the dialog to be read.
"$setuppack" build -o "$out/setup-prerequisites.exe" --stub "$stub" --no-brand \
    "$out/payload/e2e-product.msi" \
    --prereq "$out/prerequisites/prerequisite.exe" --prereq-name "E2E run-time" \
    --prereq-detect 'reg://HKLM\Software\LauncherE2EPrerequisites\runtime' \
    --prereq-args "runtime 0 3000 dialog" --prereq-quiet-args "runtime 0 0 quiet" \
    --prereq "$out/prerequisites/e2e-prerequisite.msi" --prereq-name "E2E package" \
    --prereq-detect 'reg://HKLM/Software\LauncherE2EPrerequisitePackage\Installed' >/dev/null
"$setuppack" verify "$out/setup-prerequisites.exe" >/dev/null
# The same setup on the launcher whose art is also held as ordinary bitmaps.
"$setuppack" build -o "$out/setup-classic.exe" --stub "$mingw/app/launcher-classic-art.exe" \
    --no-brand "$out/payload/e2e-product.msi" "$out/payload/readme.txt" >/dev/null
"$setuppack" build -o "$out/setup-branded.exe" --name "Quillmark Notes" --version 2.3.1 \
    --company "Quillmark Ltd." --title "Quillmark Notes 2.3" --stub "$stub" \
    "$out/payload/e2e-product.msi" "$out/payload/readme.txt" >/dev/null
"$setuppack" build -o "$out/setup-from-package.exe" --stub "$stub" \
    "$out/payload/e2e-product.msi" >"$out/from-package.out"
grep -q '^branded "Launcher E2E Product" version 1.0.0, company "Setup Launcher Tests" (name, version and company from e2e-product.msi)' \
    "$out/from-package.out" || { echo "setup-from-package.exe: build said:" >&2; cat "$out/from-package.out" >&2; exit 1; }

# Product names in other scripts, the packer's warning for Windows 95/98/Me
# kept beside each setup; and the question marks an ANSI window would show.
for named in "cyrillic:Заметки Квилмарк" "chinese:笔记" "hebrew:הערות" \
    "question-marks:??????? ????????"; do
    "$setuppack" build -o "$out/setup-${named%%:*}.exe" --name "${named#*:}" --stub "$stub" \
        --allow-no-msi "$out/payload/readme.txt" >/dev/null 2>"$out/setup-${named%%:*}.warnings"
done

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
# Damage as downloads bring it, at places that no check but the seal sees.
head -c 150000 /dev/urandom >"$out/payload/data.bin"
"$setuppack" build -o "$out/setup-big.exe" --stub "$stub" --no-brand \
    "$out/payload/e2e-product.msi" "$out/payload/data.bin"
python3 - "$out/setup-big.exe" "$start" "$out" <<'PY'
import struct, sys
setup, start, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
data = open(setup, "rb").read()
entries, at = [], start
while at + 26 <= len(data):
    length, flags, data_length, index = struct.unpack_from("<HHIH", data, at + 16)
    entries.append((at, length, flags, data_length, index))
    at += length + data_length
continuation = next(e for e in entries if e[4] > 0)
stored = next(e for e in entries if e[3] > 0 and not e[2] & 1)
seal = entries[-1]
def write(name, content):
    open(f"{out}/{name}", "wb").write(content)
def flip(offset, mask):
    damaged = bytearray(data)
    damaged[offset] ^= mask
    return bytes(damaged)
write("setup-flipped-signature.exe", flip(continuation[0] + 5, 0xFF))
write("setup-flipped-stored.exe", flip(stored[0] + stored[1] + stored[3] // 2, 0x10))
write("setup-cut-at-border.exe", data[:seal[0]])
PY
# A payload that takes seconds to extract: 300 MB of random bytes in base64,
# which deflate packs to about three quarters. Only the setup is kept.
head -c 225000000 /dev/urandom | base64 -w 76 >"$out/payload/long.txt"
"$setuppack" build -o "$out/setup-long.exe" --stub "$stub" --no-brand -l 1 \
    "$out/payload/e2e-product.msi" "$out/payload/long.txt" >/dev/null
rm "$out/payload/long.txt"

for damaged in flipped-signature flipped-stored cut-at-border; do
    if "$setuppack" verify "$out/setup-$damaged.exe" >/dev/null 2>&1; then
        echo "setup-$damaged.exe passes verify" >&2
        exit 1
    fi
done
echo "e2e fixtures: ok"
