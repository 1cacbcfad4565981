#!/usr/bin/env bash
# Runs every test on a fresh machine: installs what is missing, builds the
# Windows cross build, the fuzzer (clang) and the native build with
# AddressSanitizer and UBSan, then one CTest run over the native suite, the
# Win32 programs under Wine and a bounded fuzzing run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

. scripts/lib.sh

echo "== Windows cross build (MinGW-w64 i686)"
# SETUP_TESTS given, not left to the cache: a tree configured once without
# tests would otherwise stay so.
quiet cmake -S . -B build/mingw -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
    -DCMAKE_BUILD_TYPE=MinSizeRel -DSETUP_TESTS=ON
quiet ninja -C build/mingw

echo "== fuzzer (clang, libFuzzer)"
CC=clang CXX=clang++ quiet cmake -S . -B build/fuzz -G Ninja -DSETUP_FUZZ=ON -DSETUP_TESTS=OFF
quiet ninja -C build/fuzz archive_fuzzer

echo "== native build (AddressSanitizer, UBSan)"
quiet cmake -S . -B build/native -G Ninja -DSETUP_SANITIZE=ON -DSETUP_TESTS=ON \
    -DSETUP_MINGW_DIR="$PWD/build/mingw" -DSETUP_FUZZER="$PWD/build/fuzz/tests/fuzz/archive_fuzzer" \
    -DSETUP_FUZZ_SECONDS="${FUZZ_SECONDS:-60}"
quiet ninja -C build/native

echo "== tests"
# One virtual display for every Win32 suite that opens windows.
start_virtual_display
trap '[ -z "$XVFB_PID" ] || kill "$XVFB_PID" 2>/dev/null || true' EXIT
ctest --test-dir build/native --output-on-failure -j "$(nproc)"
