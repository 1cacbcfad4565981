#!/usr/bin/env bash
# Packs and extracts a generated payload with setuppack and with pigz on this
# machine, in one run, and prints how they compare. See bench/README.md.
#
#   bench/run.sh [SIZE_MIB]      (default 256)
#
# Exits 0 whether targets are met or not; non-zero only when a command fails
# or the extracted files differ from the originals.
set -euo pipefail
export LC_ALL=C # a '.' decimal point in $EPOCHREALTIME and awk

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
ninja -C "$BUILD" setuppack bench_payload inflate_floor >/dev/null
# The same packer with zlib's compress2 instead of libdeflate.
cmake -S "$ROOT" -B "$BUILD_ZLIB" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSETUP_TESTS=OFF \
    -DSETUPPACK_WITHOUT_LIBDEFLATE=ON >/dev/null
ninja -C "$BUILD_ZLIB" setuppack >/dev/null

SETUPPACK=$BUILD/tools/setuppack/setuppack
SETUPPACK_ZLIB=$BUILD_ZLIB/tools/setuppack/setuppack
PAYLOAD=$BUILD/bench/bench_payload
FLOOR=$BUILD/bench/inflate_floor

# ---------------------------------------------------------------- data
# Each payload lives in a folder of OUT: the files, the same bytes as one file for
# pigz, a fake launcher stub, and the outputs.
STUB=$OUT/stub.exe
mkdir -p "$OUT"
{ printf 'MZ'; head -c 4094 /dev/zero; } >"$STUB"
STUB_BYTES=$(stat -c %s "$STUB")

make_payload() { # SIZE_MIB NAME -> sets DIR and FILES
    DIR=$OUT/$2
    rm -rf "$DIR"
    mkdir -p "$DIR/payload"
    mapfile -t FILES < <("$PAYLOAD" "$DIR/payload" "$1")
    ((${#FILES[@]} > 0)) || { echo "run.sh: bench_payload wrote nothing" >&2; exit 1; }
}

# ---------------------------------------------------------------- timing
# best_of VAR PREP CMD...: runs PREP then CMD once to warm up and three times
# measured, and stores the shortest wall time in seconds in VAR. PREP runs
# outside the measured time (it drops the previous output and syncs, so one
# run's write-back does not land in the next one's time).
best_of() {
    local var=$1 prep=$2
    shift 2
    local best="" run start stop took
    for run in warmup 1 2 3; do
        "$prep"
        start=$EPOCHREALTIME
        "$@"
        stop=$EPOCHREALTIME
        took=$(awk -v a="$start" -v b="$stop" 'BEGIN { printf "%.4f", b - a }')
        if [[ $run != warmup ]]; then
            if [[ -z $best ]] || awk -v t="$took" -v b="$best" 'BEGIN { exit !(t < b) }'; then
                best=$took
            fi
        fi
    done
    printf -v "$var" '%s' "$best"
}

calc() { awk "BEGIN { printf \"%.${2:-2}f\", $1 }"; }
# meets A OP B -> PASS or MISS
meets() { awk -v a="$1" -v b="$3" "BEGIN { print (a $2 b) ? \"PASS\" : \"MISS\" }"; }
size_of() { stat -c %s "$1"; }
mib() { calc "$1 / 1048576" 1; }
peak_rss_kib() { # CMD... -> max RSS in KiB
    local report=$OUT/time.txt
    /usr/bin/time -v -o "$report" "$@" >/dev/null
    awk -F': *' '/Maximum resident set size/ { print $2 }' "$report"
}

# ---------------------------------------------------------------- commands
# Output folders are dropped and made anew before every run.
drop_setup() { rm -f "$SETUP"; sync; }
drop_setup_zlib() { rm -f "$SETUP_ZLIB"; sync; }
drop_gz() { rm -f "$GZ"; sync; }
fresh_extract_dir() { rm -rf "$XDIR"; mkdir "$XDIR"; sync; }
fresh_pigz_dir() { rm -rf "$PDIR"; mkdir "$PDIR"; sync; }

pack_setuppack() { "$SETUPPACK" build -o "$SETUP" --stub "$STUB" -j "$JOBS" "${FILES[@]}"; }
pack_setuppack_zlib() { "$SETUPPACK_ZLIB" build -o "$SETUP_ZLIB" --stub "$STUB" -j "$JOBS" "${FILES[@]}"; }
pack_pigz() { pigz -6 -p "$JOBS" -k -c "$CONCAT" >"$GZ"; }
extract_setuppack() { "$SETUPPACK" extract "$SETUP" -C "$XDIR" >/dev/null; }
extract_pigz() { pigz -d -k -c "$GZ" >"$PDIR/payload.bin"; }

FLOOR_BEST=""
floor_best() { # the floor times itself: only its in-memory walk counts
    local run line seconds
    for run in warmup 1 2 3; do
        line=$("$FLOOR" "$SETUP")
        seconds=$(sed -n 's/.*seconds=\([0-9.]*\).*/\1/p' <<<"$line")
        FLOOR_BYTES=$(sed -n 's/.*bytes=\([0-9]*\).*/\1/p' <<<"$line")
        FLOOR_ENTRIES=$(sed -n 's/.*entries=\([0-9]*\).*/\1/p' <<<"$line")
        FLOOR_COMPRESSED=$(sed -n 's/.*compressed=\([0-9]*\).*/\1/p' <<<"$line")
        if [[ $run != warmup ]]; then
            if [[ -z $FLOOR_BEST ]] || awk -v t="$seconds" -v b="$FLOOR_BEST" 'BEGIN { exit !(t < b) }'; then
                FLOOR_BEST=$seconds
            fi
        fi
    done
}

# ---------------------------------------------------------------- small payload
log "generating the ${SMALL_MIB} MiB payload"
make_payload "$SMALL_MIB" "rss-${SMALL_MIB}m"
SMALL_SETUP=$DIR/setup.exe
SMALL_XDIR=$DIR/x-setuppack
"$SETUPPACK" build -o "$SMALL_SETUP" --stub "$STUB" -j "$JOBS" "${FILES[@]}"

# ---------------------------------------------------------------- main payload
log "generating the ${SIZE_MIB} MiB payload"
make_payload "$SIZE_MIB" "${SIZE_MIB}m"
SETUP=$DIR/setup.exe
SETUP_ZLIB=$DIR/setup-zlib.exe
CONCAT=$DIR/payload.bin
GZ=$DIR/payload.bin.gz
XDIR=$DIR/x-setuppack
PDIR=$DIR/x-pigz
cat "${FILES[@]}" >"$CONCAT"
PAYLOAD_BYTES=$(size_of "$CONCAT")

log "packing: setuppack (libdeflate), setuppack (zlib), pigz"
best_of T_PACK drop_setup pack_setuppack
best_of T_PACK_ZLIB drop_setup_zlib pack_setuppack_zlib
best_of T_PIGZ_PACK drop_gz pack_pigz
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
best_of T_EXTRACT fresh_extract_dir extract_setuppack
best_of T_PIGZ_EXTRACT fresh_pigz_dir extract_pigz
floor_best
FLOOR_BEST=$(calc "$FLOOR_BEST" 4)
if [[ $FLOOR_BYTES != "$PAYLOAD_BYTES" ]]; then
    echo "run.sh: the floor inflated $FLOOR_BYTES bytes, the payload has $PAYLOAD_BYTES" >&2
    exit 1
fi

log "peak memory of setuppack extract"
rm -rf "$SMALL_XDIR" && mkdir "$SMALL_XDIR" && sync
RSS_SMALL=$(peak_rss_kib "$SETUPPACK" extract "$SMALL_SETUP" -C "$SMALL_XDIR")
fresh_extract_dir
RSS_BIG=$(peak_rss_kib "$SETUPPACK" extract "$SETUP" -C "$XDIR")
RSS_DIFF=$((RSS_BIG > RSS_SMALL ? RSS_BIG - RSS_SMALL : RSS_SMALL - RSS_BIG))

# Leave the payloads and setups for a second look, not the extracted copies.
rm -rf "$XDIR" "$PDIR" "$SMALL_XDIR" "$OUT/time.txt"

# ---------------------------------------------------------------- report
R_PACK=$(calc "$T_PIGZ_PACK / $T_PACK")
R_SIZE=$(calc "$ARCHIVE_BYTES / $GZ_BYTES" 4)
R_EXTRACT=$(calc "$T_PIGZ_EXTRACT / $T_EXTRACT")
R_FLOOR=$(calc "$T_EXTRACT / $FLOOR_BEST")
R_ZLIB_TIME=$(calc "$T_PACK_ZLIB / $T_PACK")
R_ZLIB_SIZE=$(calc "$ARCHIVE_ZLIB_BYTES / $ARCHIVE_BYTES" 4)
rate() { calc "$PAYLOAD_BYTES / 1048576 / $1" 0; }

echo
echo "setuppack benchmark, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, $(uname -m)"
echo "payload: ${SIZE_MIB} MiB in ${#FILES[@]} files (1/2 text, 1/3 random, 1/6 zeros)," \
    "$FLOOR_ENTRIES chunks, $FLOOR_COMPRESSED compressed"
echo "$("$SETUPPACK" --version) | zlib build: $("$SETUPPACK_ZLIB" --version)"
echo "pigz: $(pigz --version 2>&1)"
echo "times: best of 3 wall-clock runs after a warm-up, page cache warm"
echo
row() { printf '%-34s %14s %14s %9s %9s  %s\n' "$@"; }
row "measure" "setuppack" "reference" "ratio" "target" "result"
row "----------------------------------" "--------------" "--------------" "---------" "---------" "------"
row "pack -j$JOBS time (s) vs pigz -6 -p$JOBS" "$T_PACK" "$T_PIGZ_PACK" "$R_PACK" ">= 1.5" \
    "$(meets "$R_PACK" '>=' 1.5)"
row "pack size (MiB) vs pigz .gz" "$(mib "$ARCHIVE_BYTES")" "$(mib "$GZ_BYTES")" "$R_SIZE" \
    "<= 1.01" "$(meets "$R_SIZE" '<=' 1.01)"
row "extract time (s) vs pigz -d" "$T_EXTRACT" "$T_PIGZ_EXTRACT" "$R_EXTRACT" ">= 1.2" \
    "$(meets "$R_EXTRACT" '>=' 1.2)"
row "extract time (s) vs inflate floor" "$T_EXTRACT" "$FLOOR_BEST" "$R_FLOOR" "<= 1.5" \
    "$(meets "$R_FLOOR" '<=' 1.5)"
row "extract peak RSS (KiB) ${SIZE_MIB} vs ${SMALL_MIB} MiB" "$RSS_BIG" "$RSS_SMALL" \
    "$RSS_DIFF" "<= 1024" "$(meets "$RSS_DIFF" '<=' 1024)"
echo
echo "ratios: pack and extract = reference time / setuppack time; size = setuppack / pigz;"
echo "        floor = setuppack time / floor time; RSS = difference in KiB"
echo
echo "libdeflate against zlib's compress2 in setuppack (level 6, -j$JOBS):"
row "measure" "libdeflate" "zlib" "zlib/ldf" "" ""
row "pack time (s)" "$T_PACK" "$T_PACK_ZLIB" "$R_ZLIB_TIME" "" ""
row "archive size (bytes)" "$ARCHIVE_BYTES" "$ARCHIVE_ZLIB_BYTES" "$R_ZLIB_SIZE" "" ""
echo
echo "throughput (MiB/s of payload): pack $(rate "$T_PACK"), pack zlib $(rate "$T_PACK_ZLIB")," \
    "pigz $(rate "$T_PIGZ_PACK"); extract $(rate "$T_EXTRACT"), pigz -d $(rate "$T_PIGZ_EXTRACT")," \
    "floor $(rate "$FLOOR_BEST")"
