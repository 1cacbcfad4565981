#!/usr/bin/env bash
# Measures the launcher executable in one run: its size against the size
# targets, how fast Wine shows its dialog, and how long it takes from a click
# on Continue until Windows Installer opens a package packed with 64 MiB of
# data; each time next to the same measure for a minimal Win32 program, the
# floor. Prints one table. See bench/README.md.
#
#   bench/launcher.sh
#
# Exits 0 whether targets are met or not; non-zero only when a step fails
# (a build, the dialog never shown, the data extracted wrong, the package
# never opened or installed).
set -euo pipefail
export LC_ALL=C # a '.' decimal point in $EPOCHREALTIME and awk

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"
BUILD_MINGW=$ROOT/build/lbench-mingw
BUILD_NATIVE=$ROOT/build/lbench-native
WORK=$BUILD_NATIVE/launcher-bench # generated payload, packed setup, floor programs
export WINEPREFIX=$ROOT/build/lbench-prefix WINEDEBUG=-all

# Start times on a small machine scatter by tens of milliseconds from run to
# run: enough runs for a median as well as a best (with 15, the median's
# ratio moved by 0.1 between runs of this script).
WINDOW_RUNS=25
OPEN_RUNS=3
PAYLOAD_MIB=64
LAUNCHER_PAUSE=1 # seconds the launcher waits by design before opening the package
PRODUCT_CODE='{5B0E4C8A-2D7F-4E61-9A3B-C4D5E6F70819}' # bench/launcher_product.wxs
LAUNCHER_TITLE='Setup Launcher'
FLOOR_TITLE='Minimal Bench Window' # bench/minimal_window.c
CONTINUE_X=290                     # the middle of Continue, in client coordinates
CONTINUE_Y=190
SIZE_TARGET_CODE=73728   # launcher.exe without its resource section
SIZE_TARGET_WHOLE=106496 # the whole launcher.exe
START_TARGET_RATIO=1.25  # start to dialog shown, median, against the minimal window
EXTRACT_ROOT=$WINEPREFIX/drive_c/users/root/Temp
INSTALLED="$WINEPREFIX/drive_c/Program Files (x86)/Launcher Bench Product/note.txt"
PENDING_KEY='HKLM\System\CurrentControlSet\Control\Session Manager'

bash scripts/setup.sh
. scripts/lib.sh

log() { printf '== %s\n' "$*" >&2; }
fail() {
    printf 'launcher.sh: %s\n' "$*" >&2
    exit 1
}
calc() { awk "BEGIN { printf \"%.${2:-3}f\", $1 }"; }
less() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }
# keep_min VAR VALUE: VAR becomes VALUE when unset or larger.
keep_min() {
    if [[ -z ${!1:-} ]] || less "$2" "${!1}"; then
        printf -v "$1" '%s' "$2"
    fi
}
since() { calc "$EPOCHREALTIME - $1" 4; } # seconds since an $EPOCHREALTIME
median_of() { # the middle of the times given (the lower middle of an even count)
    printf '%s\n' "$@" | sort -g | sed -n "$((($# + 1) / 2))p"
}

best_of() { # the least of the times given
    local best='' t
    for t in "$@"; do keep_min best "$t"; done
    echo "$best"
}

# measure_interleaved RUNS LAUNCHER_STEP FLOOR_STEP LAUNCHER_TIMES FLOOR_TIMES:
# a warm-up of each step, then RUNS turns of both, so that outside load hits
# both alike; each step's times ($ELAPSED) go to the array named for it.
measure_interleaved() {
    local runs=$1 launcher_step=$2 floor_step=$3 i
    local -n launcher_times=$4 floor_times=$5
    "$launcher_step"
    "$floor_step"
    launcher_times=() floor_times=()
    for ((i = 0; i < runs; ++i)); do
        "$launcher_step"
        launcher_times+=("$ELAPSED")
        "$floor_step"
        floor_times+=("$ELAPSED")
    done
}

# ---------------------------------------------------------------- build
log "building the launcher in $BUILD_MINGW and setuppack in $BUILD_NATIVE"
quiet cmake -S "$ROOT" -B "$BUILD_MINGW" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=MinSizeRel
quiet ninja -C "$BUILD_MINGW" launcher
quiet cmake -S "$ROOT" -B "$BUILD_NATIVE" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSETUP_TESTS=OFF
quiet ninja -C "$BUILD_NATIVE" setuppack
LAUNCHER=$BUILD_MINGW/app/launcher.exe
SETUPPACK=$BUILD_NATIVE/tools/setuppack/setuppack

rm -rf "$WORK"
mkdir -p "$WORK"
log "building the minimal Win32 programs and the window watcher in $WORK"
for name in minimal_window minimal_open_package; do
    i686-w64-mingw32-gcc -Os -s -static -mwindows -Wall -Wextra -o "$WORK/$name.exe" \
        "bench/$name.c" -lshell32
done
WINDOW_SHOWN=$WORK/window_shown
gcc -O2 -Wall -Wextra -o "$WINDOW_SHOWN" bench/window_shown.c -lX11

# ---------------------------------------------------------------- sizes
# The file's size less the raw size of its .rsrc section, from the PE section table.
size_without_resources() {
    python3 - "$1" <<'EOF'
import struct, sys
data = open(sys.argv[1], "rb").read()
pe = struct.unpack_from("<I", data, 0x3C)[0]
if data[pe:pe + 4] != b"PE\0\0":
    sys.exit("not a PE file: " + sys.argv[1])
sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
table = pe + 24 + optional_size
rsrc = 0
for i in range(sections):
    name, raw_size = struct.unpack_from("<8s8xI", data, table + 40 * i)
    if name.rstrip(b"\0") == b".rsrc":
        rsrc += raw_size
print(len(data) - rsrc)
EOF
}
whole_size=$(stat -c %s "$LAUNCHER")
code_size=$(size_without_resources "$LAUNCHER")
floor_size=$(stat -c %s "$WORK/minimal_window.exe")
floor_code_size=$(size_without_resources "$WORK/minimal_window.exe")

# ---------------------------------------------------------------- payload
log "making the package and the ${PAYLOAD_MIB} MiB payload"
echo "Installed by the launcher benchmark." >"$WORK/note.txt"
(cd "$WORK" && wixl -o product.msi "$ROOT/bench/launcher_product.wxs")
# One file of mixed content, fixed seed: 1 MiB pieces, alternately random
# bytes and log-like text lines, so that extraction inflates real data.
python3 - "$WORK/data.cab" "$PAYLOAD_MIB" <<'EOF'
import random, sys
rng = random.Random(5027)
words = ("setup launcher extract chunk archive installer package folder restart "
         "window dialog button region bitmap registry version check temp path").split()
piece = 1 << 20
with open(sys.argv[1], "wb") as out:
    for n in range(int(sys.argv[2])):
        if n % 2 == 0:
            out.write(rng.randbytes(piece))
            continue
        text, size = [], 0
        while size < piece:
            line = "%08d %s: %s\n" % (rng.randrange(10**8), rng.choice(words),
                                      " ".join(rng.choice(words) for _ in range(rng.randrange(3, 12))))
            text.append(line)
            size += len(line)
        out.write("".join(text).encode()[:piece])
EOF
"$SETUPPACK" build -o "$WORK/setup.exe" --stub "$LAUNCHER" --no-brand "$WORK/product.msi" "$WORK/data.cab" >/dev/null
setup_size=$(stat -c %s "$WORK/setup.exe")

# ---------------------------------------------------------------- Wine session
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wineserver -k 2>/dev/null || true
    [ -z "${XVFB_PID:-}" ] || kill "$XVFB_PID" 2>/dev/null || true
}
trap cleanup EXIT

log "starting a virtual display and a Wine session in $WINEPREFIX"
unset DISPLAY # a display of our own, whatever the caller has
start_virtual_display
[ -f "$WINEPREFIX/system.reg" ] || log "first start of a new Wine prefix: about 20 seconds"
bash scripts/wine-prefix.sh
# One session for every measurement: a new one would begin with Wine's
# simulated restart (wineboot), and its cost would land in the first run.
wineserver -p
wine msiexec /x "$PRODUCT_CODE" /qn >/dev/null 2>&1 || true
rm -rf "$EXTRACT_ROOT"/VlnSetupLauncherTemporaryPath*

# Windows Installer running for our package (a finished msiexec lingers as a
# zombie with no arguments, which this does not match).
package_opened() { pgrep -f -i 'msiexec\.exe /i .*product\.msi' >/dev/null; }

# wait_gone PID SECONDS: waits for a process to end, kills it when it does not.
wait_gone() {
    local pid=$1 deadline
    deadline=$(calc "$EPOCHREALTIME + $2" 3)
    while kill -0 "$pid" 2>/dev/null; do
        less "$EPOCHREALTIME" "$deadline" || { kill "$pid" 2>/dev/null || true; return 1; }
        sleep 0.05
    done
    wait "$pid" 2>/dev/null || true
}

# start_program EXE ARGS...: starts it under Wine; sets STARTED (the pid) and
# T_START (just before the start).
start_program() {
    T_START=$EPOCHREALTIME
    wine "$@" >/dev/null 2>&1 &
    STARTED=$!
    pids+=("$STARTED")
}

# wait_for SECONDS MESSAGE COMMAND...: runs COMMAND every 10 ms until it
# succeeds; fails with MESSAGE when SECONDS have passed first.
wait_for() {
    local deadline message=$2
    deadline=$(calc "$EPOCHREALTIME + $1" 3)
    shift 2
    until "$@"; do
        less "$EPOCHREALTIME" "$deadline" || fail "$message"
        sleep 0.01
    done
}

package_closed() {
    ! package_opened
}

# start_shown TITLE EXE ARGS...: starts the program as start_program does and
# sets ELAPSED, the seconds from T_START until its top-level window of that
# exact title is mapped. bench/window_shown.c listens for the map before the
# start, so the time is exact and nothing polls while the program starts.
start_shown() {
    local title=$1 out=$WORK/shown.txt watcher
    shift
    "$WINDOW_SHOWN" "$title" 30 >"$out" &
    watcher=$!
    until [ -s "$out" ]; do
        kill -0 "$watcher" 2>/dev/null || fail "the window watcher could not start"
        sleep 0.01
    done
    start_program "$@"
    wait "$watcher" || fail "no window '$title' within 30 s"
    ELAPSED=$(calc "$(sed -n 2p "$out") - $T_START" 4)
}

# opened_after T0: sets ELAPSED, the seconds from T0 until Windows Installer
# runs for the package.
opened_after() {
    wait_for 60 "the package was not opened within 60 s" package_opened
    ELAPSED=$(since "$1")
}

# After one opening of the package: lets Windows Installer finish, checks that
# the product was installed, removes it and the extraction folder.
settle_package() {
    wait_for 60 "Windows Installer did not finish within 60 s" package_closed
    [ -f "$INSTALLED" ] || fail "Windows Installer did not install the product"
    wine msiexec /x "$PRODUCT_CODE" /qn >/dev/null 2>&1 || fail "could not remove the product"
    [ ! -e "$INSTALLED" ] || fail "the product is still installed after its removal"
    rm -rf "$EXTRACT_ROOT"/VlnSetupLauncherTemporaryPath*
}

# ------------------------------------------------ start to dialog shown
# Each measuring function below sets ELAPSED and fails the script on error;
# none runs in a subshell, so that a failure stops the script.
# A program is left to finish its start (painting, activation) before it is
# killed, and Wine to clear it away before the next start, so that no run
# shares the two cores with the tail of the one before.
SETTLE=0.3
launcher_shown() {
    start_shown "$LAUNCHER_TITLE" "$WORK/setup.exe"
    sleep "$SETTLE"
    kill "$STARTED"
    wait_gone "$STARTED" 10 || fail "the launcher did not end when killed"
    sleep "$SETTLE"
}
floor_shown() {
    start_shown "$FLOOR_TITLE" "$WORK/minimal_window.exe"
    sleep "$SETTLE"
    kill "$STARTED"
    wait_gone "$STARTED" 10 || fail "the minimal window did not end when killed"
    sleep "$SETTLE"
}

log "start to dialog shown: a warm-up, then best of $WINDOW_RUNS, interleaved"
measure_interleaved "$WINDOW_RUNS" launcher_shown floor_shown shown_runs_launcher shown_runs_floor
shown_launcher=$(best_of "${shown_runs_launcher[@]}")
shown_floor=$(best_of "${shown_runs_floor[@]}")
shown_launcher_median=$(median_of "${shown_runs_launcher[@]}")
shown_floor_median=$(median_of "${shown_runs_floor[@]}")

# ------------------------------------------ Continue to package opened
# What the launcher extracts is checked once, outside the timed runs.
extracted=$WORK/extracted
rm -rf "$extracted"
wine "$WORK/setup.exe" /extract "$(winepath -w "$extracted")" ||
    fail "the launcher could not extract its payload"
cmp -s "$WORK/data.cab" "$extracted/data.cab" ||
    fail "the launcher's extracted data.cab differs from the original"
rm -rf "$extracted"

launcher_opens() {
    start_shown "$LAUNCHER_TITLE" "$WORK/setup.exe"
    local launcher=$STARTED window t0
    window=$(xdotool search --onlyvisible --name "^$LAUNCHER_TITLE\$" | head -n 1)
    sleep 0.5 # let the dialog finish painting and take input
    t0=$EPOCHREALTIME
    xdotool mousemove --window "$window" "$CONTINUE_X" "$CONTINUE_Y" click 1
    opened_after "$t0"
    # The launcher waits for the installer, then deletes what it extracted.
    wait_for 60 "Windows Installer did not finish within 60 s" package_closed
    wait_gone "$launcher" 30 || fail "the launcher did not end after the installer"
    [ ! -e "$EXTRACT_ROOT/VlnSetupLauncherTemporaryPath" ] ||
        fail "the launcher left its extraction folder"
    settle_package
}
floor_opens() {
    start_program "$WORK/minimal_open_package.exe" "$(winepath -w "$WORK/product.msi")"
    opened_after "$T_START"
    wait_gone "$STARTED" 30 || fail "the minimal opener did not end"
    settle_package
}

log "Continue to package opened: a warm-up, then best of $OPEN_RUNS, interleaved"
measure_interleaved "$OPEN_RUNS" launcher_opens floor_opens open_runs_launcher open_runs_floor
open_launcher=$(best_of "${open_runs_launcher[@]}")
open_floor=$(best_of "${open_runs_floor[@]}")

# The deletions the runs recorded name folders already gone; leave the
# prefix's next session nothing to do.
wine reg delete "$PENDING_KEY" /v PendingFileRenameOperations /f >/dev/null 2>&1 || true
wineserver -k
wineserver -w

# ---------------------------------------------------------------- report
verdict() { if (($1 <= $2)); then echo PASS; else echo MISS; fi; }
open_work=$(calc "$open_launcher - $LAUNCHER_PAUSE" 4)

echo "launcher size and speed, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, $(uname -m)"
echo "$(wine --version), $(i686-w64-mingw32-gcc --version | head -n 1)"
echo "setup.exe: launcher + product.msi ($(stat -c %s "$WORK/product.msi") bytes) + data.cab (${PAYLOAD_MIB} MiB, half random, half text) = $setup_size bytes"
echo "times: wall seconds, one warm Wine session, a warm-up run each, then best of the runs, launcher and floor interleaved"
echo
printf '%-40s %12s %12s %9s %9s  %s\n' measure launcher reference ratio target result
printf '%-40s %12s %12s %9s %9s  %s\n' ---------------------------------------- ------------ ------------ --------- --------- ------
printf '%-40s %12d %12s %9s %9s  %s\n' "size bytes, whole" "$whole_size" "$floor_size" \
    "$(calc "$whole_size / $floor_size" 1)" "<= $SIZE_TARGET_WHOLE" "$(verdict "$whole_size" "$SIZE_TARGET_WHOLE")"
printf '%-40s %12d %12s %9s %9s  %s\n' "size bytes, without .rsrc" "$code_size" "$floor_code_size" \
    "$(calc "$code_size / $floor_code_size" 1)" "<= $SIZE_TARGET_CODE" "$(verdict "$code_size" "$SIZE_TARGET_CODE")"
printf '%-40s %12s %12s %9s\n' "start to dialog shown s, best of $WINDOW_RUNS" "$shown_launcher" "$shown_floor" \
    "$(calc "$shown_launcher / $shown_floor" 2)"
start_ratio=$(calc "$shown_launcher_median / $shown_floor_median" 2)
start_verdict=$(awk -v r="$start_ratio" -v t="$START_TARGET_RATIO" 'BEGIN { print (r <= t) ? "PASS" : "MISS" }')
printf '%-40s %12s %12s %9s %9s  %s\n' "start to dialog shown s, median of $WINDOW_RUNS" \
    "$shown_launcher_median" "$shown_floor_median" "$start_ratio" "<= $START_TARGET_RATIO" "$start_verdict"
printf '%-40s %12s %12s %9s\n' "Continue to package opened s, best of $OPEN_RUNS" "$open_launcher" "$open_floor" \
    "$(calc "$open_launcher / $open_floor" 2)"
printf '%-40s %12s %12s %9s\n' "  the same less the launcher's 1 s pause" "$open_work" "$open_floor" \
    "$(calc "$open_work / $open_floor" 2)"
echo "reference: sizes of minimal_window.exe (gcc -Os -s -static -mwindows: a window and a message loop);"
echo "           dialog: minimal_window.exe shown; package: minimal_open_package.exe, ShellExecuteExA of the .msi at start"
echo "ratio: launcher / reference; the start's target is on the median, which scatters less than the best"
echo
echo "every run, seconds:"
echo "  dialog shown, launcher:   ${shown_runs_launcher[*]}"
echo "  dialog shown, floor:      ${shown_runs_floor[*]}"
echo "  package opened, launcher: ${open_runs_launcher[*]}"
echo "  package opened, floor:    ${open_runs_floor[*]}"
echo "extraction and the rest, best run less pause and floor: $(calc "$open_work - $open_floor" 3) s for ${PAYLOAD_MIB} MiB"
