#!/usr/bin/env bash
# Makes the Wine prefix $WINEPREFIX on first use, and has Wine draw Arial,
# which the launcher's dialog asks for and Wine does not ship, with its
# metric twin Liberation Sans (Debian's fonts-liberation): text then wraps
# where it wraps on Windows. Quick when the prefix is already made.
set -euo pipefail
: "${WINEPREFIX:?}"
export WINEDEBUG=-all
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1
fi
if ! grep -q '^\[Software\\\\Wine\\\\Fonts\\\\Replacements\]' "$WINEPREFIX/user.reg" 2>/dev/null; then
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /d 'Liberation Sans' /f \
        >/dev/null 2>&1
    wineserver -w
fi
