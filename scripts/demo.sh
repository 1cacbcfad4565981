#!/usr/bin/env bash
# The main job on a fresh machine: builds setuppack and the Windows programs,
# builds the sample .msi with wixl, packs it into build/demo/setup.exe and
# shows what is inside; then runs the packed setup.exe under Wine, where the
# launcher's extraction code unpacks the payload, and checks what it wrote.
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
quiet ninja -C build/mingw
setuppack=$root/build/release/tools/setuppack/setuppack
# Until the launcher itself is built, the stub is the extraction probe: a small
# Win32 program that runs the launcher's extraction code on its own file.
stub=$root/build/mingw/tests/win32/extract_probe.exe

demo=$root/build/demo
rm -rf "$demo"
mkdir -p "$demo/payload"
echo "== sample package (wixl)"
(cd samples && wixl -o "$demo/payload/HalcyraSample.msi" product.wxs)
cp samples/readme.txt "$demo/payload/readme.txt"
ls -l "$demo/payload"

echo "== packing"
"$setuppack" build -o "$demo/setup.exe" --stub "$stub" "$demo/payload/HalcyraSample.msi" \
    "$demo/payload/readme.txt"
"$setuppack" list "$demo/setup.exe"
"$setuppack" verify "$demo/setup.exe"

echo "== running setup.exe under Wine"
export WINEPREFIX=$root/build/wineprefix WINEDEBUG=-all
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "(first start of a new Wine prefix: about 20 seconds)"
    wineboot -i >/dev/null 2>&1
fi
mkdir "$demo/extracted"
wine "$demo/setup.exe" "Z:${demo//\//\\}\\extracted" | tr -d '\r'
for f in HalcyraSample.msi readme.txt; do
    cmp "$demo/payload/$f" "$demo/extracted/$f"
done
echo "setup.exe unpacked its payload under Wine, byte for byte: $demo/extracted"
ls -l "$demo/setup.exe"
