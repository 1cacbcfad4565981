#!/usr/bin/env bash
# What checking the seal costs extraction: the same sealed setup extracted by
# today's setuppack and by the setuppack of the last commit before seals,
# whose reader skips the seal record as any reader that knows no seals does.
# Both are Release builds; runs interleave, one warm-up round, then ROUNDS.
#
#   bench/seal-cost.sh [SETUP.EXE] [ROUNDS]
#
# SETUP.EXE defaults to the 256 MiB setup that bench/run.sh leaves in
# bench/out/256m/setup.exe. Times on a busy machine are noisy: the script also
# counts the instructions of both extractions of the 16 MiB setup that
# bench/run.sh leaves (valgrind's callgrind), which outside load cannot change.
set -euo pipefail
export LC_ALL=C

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SETUP=${1:-$ROOT/bench/out/256m/setup.exe}
SMALL_SETUP=$ROOT/bench/out/rss-16m/setup.exe
ROUNDS=${2:-5}
BEFORE_SEALS=f1aea7b # the last commit whose reader knows no seals
[ -f "$SETUP" ] || { echo "seal-cost.sh: $SETUP missing; run bench/run.sh 256 first" >&2; exit 1; }

BUILD=$ROOT/build/bench
OLD_SRC=$ROOT/build/bench-unsealed-src
OLD_BUILD=$ROOT/build/bench-unsealed
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSETUP_TESTS=OFF >/dev/null
ninja -C "$BUILD" setuppack >/dev/null
if [ ! -d "$OLD_SRC" ]; then
    git -C "$ROOT" worktree add --detach "$OLD_SRC" "$BEFORE_SEALS" >/dev/null 2>&1
fi
cmake -S "$OLD_SRC" -B "$OLD_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSETUP_TESTS=OFF >/dev/null
ninja -C "$OLD_BUILD" setuppack >/dev/null

OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT

# extract SETUPPACK -> "WALL CPU" seconds of one extraction into a fresh
# folder; CPU is user + system, which outside load disturbs far less.
extract() {
    rm -rf "$OUT/x"
    mkdir "$OUT/x"
    sync
    /usr/bin/time -f '%e %U %S' -o "$OUT/time" "$1" extract "$SETUP" -C "$OUT/x" >/dev/null
    awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' "$OUT/time"
}

min() { awk -v a="$1" -v b="${2:-1e9}" 'BEGIN { print (a < b) ? a : b }'; }

wall_new= wall_old= cpu_new= cpu_old= runs_new= runs_old=
for round in warmup $(seq "$ROUNDS"); do
    read -r w_new c_new < <(extract "$BUILD/tools/setuppack/setuppack")
    read -r w_old c_old < <(extract "$OLD_BUILD/tools/setuppack/setuppack")
    [ "$round" = warmup ] && continue
    runs_new+=" $w_new/$c_new" runs_old+=" $w_old/$c_old"
    wall_new=$(min "$w_new" "$wall_new") wall_old=$(min "$w_old" "$wall_old")
    cpu_new=$(min "$c_new" "$cpu_new") cpu_old=$(min "$c_old" "$cpu_old")
done

cost() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%+.1f%%", (a / b - 1) * 100 }'; }
echo "seal cost, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, $(stat -c %s "$SETUP") bytes"
echo "  runs, wall/CPU s, with the seal check: $runs_new"
echo "  runs, wall/CPU s, reader before seals: $runs_old"
echo "  best wall: $wall_new vs $wall_old s, $(cost "$wall_new" "$wall_old")"
echo "  best CPU:  $cpu_new vs $cpu_old s, $(cost "$cpu_new" "$cpu_old") (target <= +5%)"

instructions() { # SETUPPACK -> instructions of one extraction of the 16 MiB setup
    rm -rf "$OUT/x"
    mkdir "$OUT/x"
    valgrind --tool=callgrind --callgrind-out-file="$OUT/callgrind.out" \
        "$1" extract "$SMALL_SETUP" -C "$OUT/x" 2>&1 >/dev/null |
        sed -n 's/.*Collected : *\([0-9]*\).*/\1/p'
}
if command -v valgrind >/dev/null && [ -f "$SMALL_SETUP" ]; then
    i_new=$(instructions "$BUILD/tools/setuppack/setuppack")
    i_old=$(instructions "$OLD_BUILD/tools/setuppack/setuppack")
    echo "  instructions, 16 MiB setup: $i_new vs $i_old, $(cost "$i_new" "$i_old")"
fi
