#!/usr/bin/env bash
# Builds the packed setups of the setup run suite (runsetup_tests) into
# OUT_DIR: a real Windows Installer package made with wixl, and setups made
# with setuppack around the extraction probe as a stand-in launcher (the suite
# reads the archive, not the launcher in front of it).
#   setup-with-package.exe     splashscreen.exe and the package
#   setup-without-package.exe  splashscreen.exe and two plain files, no package;
#                              the files themselves stay in without-package/
#   setup-damaged.exe          setup-with-package.exe cut in the middle of the
#                              package's data
# Usage: make-runsetup-fixtures.sh SETUPPACK MINGW_BUILD_DIR OUT_DIR
set -euo pipefail
setuppack=$1 mingw=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
stub=$mingw/tests/win32/extract_probe.exe
splash=$mingw/tests/win32/runsetup-fixtures/splashscreen.exe
for program in "$stub" "$splash"; do
    [ -f "$program" ] || { echo "missing $program: build the MinGW tree first" >&2; exit 1; }
done

rm -rf "$out"
mkdir -p "$out/package" "$out/without-package"
printf 'Installed by the setup run tests.\n' >"$out/package/installed.txt"
(cd "$out/package" && wixl -o runsetup-product.msi "$here/fixtures/runsetup-product.wxs")
msi=$out/package/runsetup-product.msi

printf 'Read me first.\r\n' >"$out/without-package/readme.txt"
seq 1 30000 >"$out/without-package/data.bin"
cp "$splash" "$out/without-package/splashscreen.exe"

# The stand-in launcher has no resources to brand.
pack() { "$setuppack" build --no-brand -o "$@"; }
pack "$out/setup-with-package.exe" --stub "$stub" "$splash" "$msi"
pack "$out/setup-without-package.exe" --stub "$stub" --allow-no-msi \
    "$out/without-package/splashscreen.exe" "$out/without-package/readme.txt" \
    "$out/without-package/data.bin"

# The package is the last entry: cut the setup halfway through its data.
pack "$out/splash-only.exe" --stub "$stub" --allow-no-msi "$splash"
whole=$(stat -c %s "$out/setup-with-package.exe")
before=$(stat -c %s "$out/splash-only.exe")
rm "$out/splash-only.exe"
head -c $((whole - (whole - before) / 2)) "$out/setup-with-package.exe" >"$out/setup-damaged.exe"

"$setuppack" verify "$out/setup-with-package.exe" >/dev/null
"$setuppack" verify "$out/setup-without-package.exe" >/dev/null 2>&1
if "$setuppack" verify "$out/setup-damaged.exe" >/dev/null 2>&1; then
    echo "setup-damaged.exe still verifies" >&2
    exit 1
fi
echo "runsetup fixtures: ok"
