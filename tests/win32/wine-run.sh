#!/usr/bin/env bash
# Runs a Win32 program under Wine in the test run's private prefix, made on
# first use. With a Windows version (win98, win10, ...), the prefix reports
# that version to the program and goes back to its default afterwards.
# Windows need an X display: without DISPLAY the program gets a virtual one.
# Usage: wine-run.sh PREFIX VERSION|- PROGRAM [ARGS...]
set -euo pipefail
prefix=$(realpath -m "$1") version=$2
shift 2
export WINEPREFIX=$prefix WINEDEBUG=-all
bash "$(dirname "$0")/../../scripts/wine-prefix.sh"
if [ "$version" != - ]; then
    wine reg add 'HKCU\Software\Wine' /v Version /d "$version" /f >/dev/null 2>&1
    trap 'wine reg delete "HKCU\\Software\\Wine" /v Version /f >/dev/null 2>&1 || true' EXIT
fi
status=0
if [ -n "${DISPLAY:-}" ]; then
    wine "$@" || status=$?
    # Whatever the suite started and left running ends with it, so the next
    # suite or scenario begins with a session of its own.
    wineserver -k 2>/dev/null || true
else
    # The prefix's processes must not outlive this display: the next run
    # would find them tied to a display that is gone.
    xvfb-run -a -s "-screen 0 1024x768x24" \
        sh -c 'status=0; wine "$@" || status=$?; wineserver -w; exit $status' sh "$@" ||
        status=$?
fi
exit $status
