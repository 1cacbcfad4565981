#!/usr/bin/env bash
# Runs the archive fuzzer for a bounded time on a copy of the seed corpus;
# fails on any finding, which is kept in ARTIFACTS_DIR.
# Usage: run-fuzzer.sh FUZZER SECONDS CORPUS_DIR ARTIFACTS_DIR
set -euo pipefail
fuzzer=$1 seconds=$2 seeds=$3 artifacts=$4
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp "$seeds"/* "$corpus"/
mkdir -p "$artifacts"
"$fuzzer" -max_total_time="$seconds" -max_len=140000 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" 2>&1 | tail -n 12
