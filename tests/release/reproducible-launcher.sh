#!/usr/bin/env bash
# The launcher build is reproducible: its image holds no date (the PE file
# header, the resource and version dates are 0), and the same sources built
# in a fresh tree at another path give the same bytes as MINGW_BUILD_DIR's.
# Usage: reproducible-launcher.sh SOURCE_DIR MINGW_BUILD_DIR WORK_DIR
set -euo pipefail
source=$1 mingw=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
launcher=$mingw/app/launcher.exe
[ -f "$launcher" ] || { echo "missing $launcher: build the MinGW tree first" >&2; exit 1; }

dates=$(python3 "$here/pe-dates.py" "$launcher")
echo "$dates" | grep -q '^file header ' || { echo "no dates read" >&2; exit 1; }
if echo "$dates" | grep -v ' 0$'; then
    echo "the launcher holds the dates above" >&2
    exit 1
fi

build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$mingw/CMakeCache.txt")
rm -rf "$work"
cmake -S "$source" -B "$work" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$source/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE="$build_type" -DSETUP_TESTS=OFF >/dev/null
ninja -C "$work" launcher >/dev/null
if ! cmp "$launcher" "$work/app/launcher.exe"; then
    echo "a second build of the same sources differs (rebuild $mingw if its sources changed)" >&2
    exit 1
fi
rm -rf "$work"
echo "reproducible launcher: ok ($(stat -c %s "$launcher") bytes)"
