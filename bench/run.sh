#!/usr/bin/env bash
# Packs and extracts a generated payload with setuppack and with pigz on this
# machine, in one run, and prints how they compare. See bench/README.md.
#
#   bench/run.sh [SIZE_MIB]      (default 256)
#
# Exits 0 whether targets are met or not; non-zero only when a command fails
# or the extracted files differ from the originals.
set -euo pipefail
export LC_ALL=C # a '.' decimal point in $EPOCHREALTIME, `times` and awk

SIZE_MIB=${1:-256}
SMALL_MIB=16 # the payload whose peak memory the big one's must match
JOBS=2
if ! [[ $SIZE_MIB =~ ^[0-9]+$ ]] || ((SIZE_MIB < 2)); then
    echo "usage: bench/run.sh [SIZE_MIB]   (a whole number, at least 2)" >&2
    exit 2
fi

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=$ROOT/build/bench
BUILD_ZLIB=$ROOT/build/bench-zlib
OUT=$ROOT/bench/out

for tool in pigz cmake ninja /usr/bin/time cmp; do
    command -v "$tool" >/dev/null || { echo "run.sh: $tool is missing" >&2; exit 1; }
done

log() { printf '== %s\n' "$*" >&2; }

# ---------------------------------------------------------------- build
log "building in $BUILD and $BUILD_ZLIB"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSETUP_TESTS=OFF >/dev/null
ninja -C "$BUILD" setuppack bench_payload inflate_floor pack_unchecked >/dev/null
# The same packer with zlib's compress2 instead of libdeflate.
cmake -S "$ROOT" -B "$BUILD_ZLIB" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSETUP_TESTS=OFF \
    -DSETUPPACK_WITHOUT_LIBDEFLATE=ON >/dev/null
ninja -C "$BUILD_ZLIB" setuppack >/dev/null

SETUPPACK=$BUILD/tools/setuppack/setuppack
SETUPPACK_ZLIB=$BUILD_ZLIB/tools/setuppack/setuppack
PAYLOAD=$BUILD/bench/bench_payload
UNCHECKED=$BUILD/bench/pack_unchecked
FLOOR=$BUILD/bench/inflate_floor

# ---------------------------------------------------------------- helpers
calc() { awk "BEGIN { printf \"%.${2:-2}f\", $1 }"; }
# meets A OP B -> PASS or MISS
meets() { awk -v a="$1" -v b="$3" "BEGIN { print (a $2 b) ? \"PASS\" : \"MISS\" }"; }
less() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }
size_of() { stat -c %s "$1"; }
mib() { calc "$1 / 1048576" 1; }

# keep_min VAR VALUE: VAR becomes VALUE when unset or larger.
keep_min() {
    if [[ -z ${!1:-} ]] || less "$2" "${!1}"; then
        printf -v "$1" '%s' "$2"
    fi
}

# The CPU seconds (user + system) the shell's finished children have used.
# `times` is a builtin: reading it starts no child of its own.
children_cpu() { # FILE: the saved output of `times`
    awk 'NR == 2 {
        total = 0
        for (i = 1; i <= 2; ++i) { split($i, p, "m"); total += p[1] * 60 + p[2] }
        printf "%.3f", total
    }' "$1"
}

# Busy, total and stolen CPU time of the whole machine so far, in clock ticks.
machine_ticks() {
    awk '/^cpu / { busy = $2 + $3 + $4 + $7 + $8; print busy, busy + $5 + $6 + $9, $9 }' /proc/stat
}

peak_rss_kib() { # CMD... -> its maximum resident set size in KiB
    /usr/bin/time -v -o "$OUT/time.txt" "$@" >/dev/null
    awk -F': *' '/Maximum resident set size/ { print $2 }' "$OUT/time.txt"
}

# measure NAME PREP CMD [NAME PREP CMD ...]: one warm-up round, then three
# measured rounds; every round runs each CMD once, in turn, so that a burst of
# outside load hits all of them alike. PREP runs before its CMD, untimed: it
# drops the previous output and syncs, so one run's write-back does not land in
# the next one's time. Sets T_NAME to the shortest wall time and CPU_NAME to
# the least CPU time (user + system) of the measured runs.
measure() {
    local -a names=() preps=() commands=()
    while (($#)); do
        names+=("$1") preps+=("$2") commands+=("$3")
        unset "T_$1" "CPU_$1"
        shift 3
    done
    local round i start stop
    for round in warmup 1 2 3; do
        MEASURE_ROUND=$round
        for i in "${!names[@]}"; do
            "${preps[i]}"
            times >"$OUT/times.before"
            start=$EPOCHREALTIME
            "${commands[i]}"
            stop=$EPOCHREALTIME
            times >"$OUT/times.after"
            [[ $round == warmup ]] && continue
            keep_min "T_${names[i]}" "$(calc "$stop - $start" 4)"
            keep_min "CPU_${names[i]}" \
                "$(calc "$(children_cpu "$OUT/times.after") - $(children_cpu "$OUT/times.before")" 3)"
        done
    done
}

# ---------------------------------------------------------------- commands
drop_setup() { rm -f "$SETUP"; sync; }
drop_setup_zlib() { rm -f "$SETUP_ZLIB"; sync; }
drop_setup_unchecked() { rm -f "$SETUP_UNCHECKED"; sync; }
drop_gz() { rm -f "$GZ"; sync; }
fresh_extract_dir() { rm -rf "$XDIR"; mkdir "$XDIR"; sync; }
fresh_pigz_dir() { rm -rf "$PDIR"; mkdir "$PDIR"; sync; }
no_prep() { :; }

pack_setuppack() { "$SETUPPACK" build -o "$SETUP" --stub "$STUB" --allow-no-msi -j "$JOBS" "${FILES[@]}" >/dev/null; }
# The same build without the read-back that checks the setup before it is put
# in place: the difference is what the read-back costs.
pack_unchecked() { "$UNCHECKED" "$SETUP_UNCHECKED" "$STUB" "$JOBS" "${FILES[@]}"; }
pack_setuppack_zlib() { "$SETUPPACK_ZLIB" build -o "$SETUP_ZLIB" --stub "$STUB" --allow-no-msi -j "$JOBS" "${FILES[@]}" >/dev/null; }
pack_pigz() { pigz -6 -p "$JOBS" -k -c "$CONCAT" >"$GZ"; }
extract_setuppack() { "$SETUPPACK" extract "$SETUP" -C "$XDIR" >/dev/null; }
extract_pigz() { pigz -d -k -c "$GZ" >"$PDIR/payload.bin"; }
# The floor times itself, since only its in-memory walk counts; its wall time
# here is thrown away and FLOOR_SECONDS kept instead.
inflate_floor() {
    local line
    line=$("$FLOOR" "$SETUP")
    FLOOR_SECONDS=$(sed -n 's/.*seconds=\([0-9.]*\).*/\1/p' <<<"$line")
    FLOOR_BYTES=$(sed -n 's/.*bytes=\([0-9]*\).*/\1/p' <<<"$line")
    FLOOR_ENTRIES=$(sed -n 's/.*entries=\([0-9]*\).*/\1/p' <<<"$line")
    FLOOR_COMPRESSED=$(sed -n 's/.*compressed=\([0-9]*\).*/\1/p' <<<"$line")
    [[ $MEASURE_ROUND == warmup ]] || keep_min FLOOR_BEST "$FLOOR_SECONDS"
}

# ---------------------------------------------------------------- data
# Each payload lives in a folder of OUT: the files, the same bytes as one file
# for pigz, the setups, and the outputs. The stub stands in for the launcher
# in 4 KiB: MZ and PE headers and the masked entry signature setuppack knows
# the launcher by. The generated product.msi is no real package, hence
# --allow-no-msi.
STUB=$OUT/stub.exe
mkdir -p "$OUT"
python3 - "$STUB" <<'EOF'
import struct, sys
image = bytearray(4096)
image[0:2] = b"MZ"
struct.pack_into("<I", image, 0x3C, 0x40)
image[0x40:0x44] = b"PE\0\0"
struct.pack_into("<HH", image, 0x40 + 24, 0x10B, 0)
struct.pack_into("<I", image, 0x40 + 24 + 92, 16)
plain = bytes.fromhex("8953455455504C41554E43480D0A1A0A")
image[0x200:0x210] = bytes(b ^ 0xCE for b in plain)
open(sys.argv[1], "wb").write(image)
EOF
STUB_BYTES=$(size_of "$STUB")

make_payload() { # SIZE_MIB NAME -> sets DIR and FILES
    DIR=$OUT/$2
    rm -rf "$DIR"
    mkdir -p "$DIR/payload"
    mapfile -t FILES < <("$PAYLOAD" "$DIR/payload" "$1")
    ((${#FILES[@]} > 0)) || { echo "run.sh: bench_payload wrote nothing" >&2; exit 1; }
}

log "generating the ${SMALL_MIB} MiB payload"
make_payload "$SMALL_MIB" "rss-${SMALL_MIB}m"
SMALL_SETUP=$DIR/setup.exe
SMALL_XDIR=$DIR/x-setuppack
"$SETUPPACK" build -o "$SMALL_SETUP" --stub "$STUB" --allow-no-msi -j "$JOBS" "${FILES[@]}" >/dev/null

log "generating the ${SIZE_MIB} MiB payload"
make_payload "$SIZE_MIB" "${SIZE_MIB}m"
SETUP=$DIR/setup.exe
SETUP_ZLIB=$DIR/setup-zlib.exe
SETUP_UNCHECKED=$DIR/setup-unchecked.exe
CONCAT=$DIR/payload.bin
GZ=$DIR/payload.bin.gz
XDIR=$DIR/x-setuppack
PDIR=$DIR/x-pigz
cat "${FILES[@]}" >"$CONCAT"
PAYLOAD_BYTES=$(size_of "$CONCAT")

# ---------------------------------------------------------------- measure
read -r BUSY0 TOTAL0 STEAL0 < <(machine_ticks)
times >"$OUT/times.start"
START=$EPOCHREALTIME

log "packing: setuppack (libdeflate), without its read-back, setuppack (zlib), pigz"
measure PACK drop_setup pack_setuppack \
    PACK_UNCHECKED drop_setup_unchecked pack_unchecked \
    PACK_ZLIB drop_setup_zlib pack_setuppack_zlib \
    PIGZ_PACK drop_gz pack_pigz
cmp -s "$SETUP" "$SETUP_UNCHECKED" ||
    { echo "run.sh: the build without the read-back wrote other bytes" >&2; exit 1; }
rm -f "$SETUP_UNCHECKED"
ARCHIVE_BYTES=$(($(size_of "$SETUP") - STUB_BYTES))
ARCHIVE_ZLIB_BYTES=$(($(size_of "$SETUP_ZLIB") - STUB_BYTES))
GZ_BYTES=$(size_of "$GZ")

log "checking that extraction gives back every file"
fresh_extract_dir
extract_setuppack
for file in "${FILES[@]}"; do
    if ! cmp -s "$file" "$XDIR/$(basename "$file")"; then
        echo "run.sh: extracted $(basename "$file") differs from the original" >&2
        exit 1
    fi
done
fresh_pigz_dir
extract_pigz
cmp -s "$CONCAT" "$PDIR/payload.bin" || { echo "run.sh: pigz -d gave other bytes" >&2; exit 1; }

log "extracting: setuppack, pigz -d, in-memory inflate floor"
unset FLOOR_BEST
measure EXTRACT fresh_extract_dir extract_setuppack \
    PIGZ_EXTRACT fresh_pigz_dir extract_pigz \
    FLOOR no_prep inflate_floor
FLOOR_BEST=$(calc "$FLOOR_BEST" 4)
if [[ $FLOOR_BYTES != "$PAYLOAD_BYTES" ]]; then
    echo "run.sh: the floor inflated $FLOOR_BYTES bytes, the payload has $PAYLOAD_BYTES" >&2
    exit 1
fi

log "peak memory of setuppack extract"
rm -rf "$SMALL_XDIR" && mkdir "$SMALL_XDIR"
RSS_SMALL=$(peak_rss_kib "$SETUPPACK" extract "$SMALL_SETUP" -C "$SMALL_XDIR")
fresh_extract_dir
RSS_BIG=$(peak_rss_kib "$SETUPPACK" extract "$SETUP" -C "$XDIR")
RSS_DIFF=$((RSS_BIG > RSS_SMALL ? RSS_BIG - RSS_SMALL : RSS_SMALL - RSS_BIG))

# How much of the machine other processes took while this ran: the machine's
# busy time less this script's children's (the kernel's own background work,
# write-back among it, counts as others'). Wall times mean little when high.
ELAPSED=$(calc "$EPOCHREALTIME - $START" 1)
times >"$OUT/times.end"
read -r BUSY1 TOTAL1 STEAL1 < <(machine_ticks)
TICK=$(getconf CLK_TCK)
OURS=$(calc "$(children_cpu "$OUT/times.end") - $(children_cpu "$OUT/times.start")" 1)
# The two clocks count a little differently: a quiet machine can come out
# slightly below zero.
OTHERS=$(calc "(($BUSY1 - $BUSY0) / $TICK - $OURS) / (($TOTAL1 - $TOTAL0) / $TICK) * 100" 0)
((OTHERS >= 0)) || OTHERS=0
STEAL=$(calc "($STEAL1 - $STEAL0) / ($TOTAL1 - $TOTAL0) * 100" 0)

# Leave the payloads and setups for a second look, not the extracted copies.
rm -rf "$XDIR" "$PDIR" "$SMALL_XDIR" "$OUT"/time.txt "$OUT"/times.*

# ---------------------------------------------------------------- report
R_PACK=$(calc "$T_PIGZ_PACK / $T_PACK")
R_SIZE=$(calc "$ARCHIVE_BYTES / $GZ_BYTES" 4)
R_EXTRACT=$(calc "$T_PIGZ_EXTRACT / $T_EXTRACT")
R_FLOOR=$(calc "$T_EXTRACT / $FLOOR_BEST")
rate() { calc "$PAYLOAD_BYTES / 1048576 / $1" 0; }
row() { printf '%-36s %12s %12s %9s %9s  %s\n' "$@"; }
rule() { row "------------------------------------" "------------" "------------" "---------" "---------" "------"; }
row4() { printf '%-36s %12s %12s %9s\n' "$@"; }
rule4() { row4 "------------------------------------" "------------" "------------" "---------"; }

echo
echo "setuppack benchmark, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, $(uname -m)"
echo "payload: ${SIZE_MIB} MiB in ${#FILES[@]} files (1/2 text, 1/3 random, 1/6 zeros)," \
    "$FLOOR_ENTRIES chunks, $FLOOR_COMPRESSED of them compressed"
echo "$("$SETUPPACK" --version | head -n 1); $(pigz --version 2>&1)"
echo "times: best of 3 interleaved runs after a warm-up, page cache warm, -j$JOBS / -p$JOBS"
echo "measured for ${ELAPSED} s; other processes took ${OTHERS}% of the machine" \
    "meanwhile, steal ${STEAL}%"
echo
row "measure" "setuppack" "reference" "ratio" "target" "result"
rule
row "pack wall s, vs pigz -6" "$T_PACK" "$T_PIGZ_PACK" "$R_PACK" ">= 1.5" \
    "$(meets "$R_PACK" '>=' 1.5)"
row "archive MiB, vs pigz .gz" "$(mib "$ARCHIVE_BYTES")" "$(mib "$GZ_BYTES")" "$R_SIZE" \
    "<= 1.01" "$(meets "$R_SIZE" '<=' 1.01)"
row "extract wall s, vs pigz -d" "$T_EXTRACT" "$T_PIGZ_EXTRACT" "$R_EXTRACT" ">= 1.2" \
    "$(meets "$R_EXTRACT" '>=' 1.2)"
row "extract wall s, vs inflate floor" "$T_EXTRACT" "$FLOOR_BEST" "$R_FLOOR" "<= 1.5" \
    "$(meets "$R_FLOOR" '<=' 1.5)"
row "extract peak RSS KiB, ${SIZE_MIB} vs ${SMALL_MIB} MiB" "$RSS_BIG" "$RSS_SMALL" \
    "$RSS_DIFF" "<= 1024" "$(meets "$RSS_DIFF" '<=' 1024)"
echo "ratio: time = reference / setuppack, except floor = setuppack / floor;"
echo "       size = setuppack / pigz; RSS = difference in KiB"
echo
echo "CPU seconds (user + system), least of the same runs; less sensitive to outside load:"
row4 "measure" "setuppack" "reference" "ratio"
rule4
row4 "pack CPU s, vs pigz -6" "$CPU_PACK" "$CPU_PIGZ_PACK" \
    "$(calc "$CPU_PIGZ_PACK / $CPU_PACK")"
row4 "extract CPU s, vs pigz -d" "$CPU_EXTRACT" "$CPU_PIGZ_EXTRACT" \
    "$(calc "$CPU_PIGZ_EXTRACT / $CPU_EXTRACT")"
echo
echo "setuppack with libdeflate against setuppack with zlib's compress2 (level 6, -j$JOBS):"
row4 "measure" "libdeflate" "zlib" "zlib/ldf"
rule4
row4 "pack wall s" "$T_PACK" "$T_PACK_ZLIB" "$(calc "$T_PACK_ZLIB / $T_PACK")"
row4 "pack CPU s" "$CPU_PACK" "$CPU_PACK_ZLIB" "$(calc "$CPU_PACK_ZLIB / $CPU_PACK")"
row4 "archive bytes" "$ARCHIVE_BYTES" "$ARCHIVE_ZLIB_BYTES" \
    "$(calc "$ARCHIVE_ZLIB_BYTES / $ARCHIVE_BYTES" 4)"
echo
echo "setuppack build against the same build without its read-back (the written setup read"
echo "with the launcher's reader before it is put in place):"
row4 "measure" "build" "unchecked" "cost"
rule4
row4 "pack wall s" "$T_PACK" "$T_PACK_UNCHECKED" \
    "$(calc "($T_PACK / $T_PACK_UNCHECKED - 1) * 100" 0)%"
row4 "pack CPU s" "$CPU_PACK" "$CPU_PACK_UNCHECKED" \
    "$(calc "($CPU_PACK / $CPU_PACK_UNCHECKED - 1) * 100" 0)%"
echo "the read-back: $(calc "$T_PACK - $T_PACK_UNCHECKED" 3) s wall," \
    "$(calc "$CPU_PACK - $CPU_PACK_UNCHECKED" 3) s CPU for $(mib "$PAYLOAD_BYTES") MiB of payload"
echo
echo "MiB/s of payload, wall: pack $(rate "$T_PACK"), pack (zlib) $(rate "$T_PACK_ZLIB")," \
    "pigz $(rate "$T_PIGZ_PACK"); extract $(rate "$T_EXTRACT"), pigz -d $(rate "$T_PIGZ_EXTRACT")," \
    "floor $(rate "$FLOOR_BEST")"
