#!/usr/bin/env bash
# The main job on a fresh machine: builds the launcher and setuppack, builds
# the sample .msi with wixl and the sample splash screen, packs them into
# build/demo/setup.exe, starts it under Wine on a virtual display, presses
# Continue as a user would, and reports what happened: the product installed
# by Windows Installer, the deletions recorded for the next restart, the
# launcher ended. Leaves build/demo/setup.exe and build/demo/setup-dialog.png.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/setup.sh
. scripts/lib.sh

echo "== building"
quiet cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DSETUP_TESTS=OFF
quiet ninja -C build/release setuppack
quiet cmake -S . -B build/mingw -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
    -DCMAKE_BUILD_TYPE=MinSizeRel
quiet ninja -C build/mingw launcher sample_splashscreen
setuppack=$root/build/release/tools/setuppack/setuppack

demo=$root/build/demo
rm -rf "$demo"
mkdir -p "$demo/payload"
(cd samples && wixl -o "$demo/payload/HalcyraSample.msi" product.wxs)
cp build/mingw/samples/splashscreen.exe "$demo/payload/"

echo "== packing"
# The launcher's own texts (--no-brand), as the dialog's picture in the
# README shows them; without it the setup would carry the sample's name.
"$setuppack" build -o "$demo/setup.exe" --stub build/mingw/app/launcher.exe --no-brand \
    "$demo/payload/splashscreen.exe" "$demo/payload/HalcyraSample.msi"
"$setuppack" list "$demo/setup.exe"

echo "== running setup.exe under Wine"
export WINEPREFIX=$root/build/wineprefix WINEDEBUG=-all
[ -f "$WINEPREFIX/system.reg" ] || echo "(first start of a new Wine prefix: about 20 seconds)"
bash scripts/wine-prefix.sh
installed="$WINEPREFIX/drive_c/Program Files (x86)/Halcyra Sample/readme.txt"
# A clean start: no earlier install of the sample, no session running.
wine msiexec /x "$(winepath -w "$demo/payload/HalcyraSample.msi")" /qn >/dev/null 2>&1 || true
wineserver -k 2>/dev/null || true

cleanup() {
    wineserver -k 2>/dev/null || true
    [ -z "${XVFB_PID:-}" ] || kill "$XVFB_PID" 2>/dev/null || true
}
trap cleanup EXIT
start_virtual_display

# The session stays up until the end: a new one would start with Wine's
# simulated restart, which carries out the recorded deletions.
wineserver -p
wine "$demo/setup.exe" &
launcher=$!
window=$(timeout 30 xdotool search --sync --name '^Setup Launcher$' | head -n 1)
sleep 1
window_screenshot "$window" "$demo/setup-dialog.png"
echo "dialog shown; screenshot: build/demo/setup-dialog.png"

xdotool mousemove --window "$window" 290 190 click 1
echo "pressed Continue"
if ! timeout 60 tail --pid="$launcher" -f /dev/null; then
    echo "the launcher did not end" >&2
    exit 1
fi
echo "the launcher ended"

for _ in $(seq 60); do [ -f "$installed" ] && break; sleep 1; done
if [ ! -f "$installed" ]; then
    echo "Windows Installer did not install the sample product" >&2
    exit 1
fi
echo "installed by Windows Installer: ${installed#"$WINEPREFIX"/}"
# The launcher waited for the installer, then removed its folder at once and
# took back the deletions it had recorded for the next restart; a folder
# still in use (the splash screen may still show) stays whole with them.
folder='C:\users\'"$(id -un)"'\Temp\VlnSetupLauncherTemporaryPath'
records=$(wine reg query 'HKLM\System\CurrentControlSet\Control\Session Manager' \
    /v PendingFileRenameOperations 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_MULTI_SZ *//p' |
    sed 's/\\0/\n/g' | grep -F VlnSetupLauncherTemporaryPath || true)
if [ ! -e "$(winepath -u "$folder")" ] && [ -z "$records" ]; then
    echo "the extraction folder is gone, and so are its records for the next restart"
elif [ -e "$(winepath -u "$folder")" ] && [ -n "$records" ]; then
    echo "the extraction folder is still in use; recorded for deletion at the next restart:"
    sed 's/^/    /' <<<"$records"
else
    echo "the extraction folder and its restart records disagree: folder $folder," \
        "records: ${records:-none}" >&2
    exit 1
fi
echo "done: $demo/setup.exe ($(stat -c %s "$demo/setup.exe") bytes)"
