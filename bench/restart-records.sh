#!/usr/bin/env bash
# Times how a run records its files for deletion at the next restart under
# Wine: one MoveFileExA per path against one RestartRecords commit, and the
# withdrawal. Needs the MinGW tree (build/mingw, as scripts/test.sh makes it).
# Usage: bench/restart-records.sh [N ...]   (default: 1000 4000)
set -euo pipefail
cd "$(dirname "$0")/.."
mingw=build/mingw
out=build/bench-restart-records
mkdir -p "$out"
[ -f "$mingw/folders/liblauncher_folders.a" ] || ninja -C "$mingw" launcher_folders launcher_core
i686-w64-mingw32-g++ -O2 -static -I. bench/restart_records.cpp \
    "$mingw/folders/liblauncher_folders.a" "$mingw/liblauncher_core.a" -o "$out/restart_records.exe"
export WINEPREFIX=$PWD/$out/wineprefix WINEDEBUG=-all
bash scripts/wine-prefix.sh
# shellcheck disable=SC2086 # the default is two counts
for count in ${*:-1000 4000}; do
    wine "$out/restart_records.exe" 'C:\restart-records-bench' "$count" </dev/null
done
wineserver -k
