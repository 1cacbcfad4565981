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
quiet cmake -S . -B build/mingw -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
    -DCMAKE_BUILD_TYPE=MinSizeRel
quiet ninja -C build/mingw

echo "== fuzzer (clang, libFuzzer)"
CC=clang CXX=clang++ quiet cmake -S . -B build/fuzz -G Ninja -DSETUP_FUZZ=ON -DSETUP_TESTS=OFF
quiet ninja -C build/fuzz archive_fuzzer

echo "== native build (AddressSanitizer, UBSan)"
quiet cmake -S . -B build/native -G Ninja -DSETUP_SANITIZE=ON \
    -DSETUP_MINGW_DIR="$PWD/build/mingw" -DSETUP_FUZZER="$PWD/build/fuzz/tests/fuzz/archive_fuzzer" \
    -DSETUP_FUZZ_SECONDS="${FUZZ_SECONDS:-60}"
quiet ninja -C build/native

echo "== tests"
# One virtual display for every Win32 suite that opens windows.
if [ -z "${DISPLAY:-}" ]; then
    for n in $(seq 90 120); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
    done
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
    export DISPLAY=":$n"
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
fi
ctest --test-dir build/native --output-on-failure -j "$(nproc)"
