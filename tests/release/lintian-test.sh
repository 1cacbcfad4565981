#!/usr/bin/env bash
# Builds the Debian package from the native build tree (`cpack -G DEB`) and
# checks it with lintian, Debian's package checker: no error and no warning
# (overrides, each with its reason, are in packaging/deb/lintian-overrides).
# Usage: lintian-test.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
command -v lintian >/dev/null || { echo "lintian-test: lintian is missing (scripts/setup.sh)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/setuppack-lintian.XXXXXX")
trap 'rm -rf "$work"' EXIT
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >/dev/null)
deb=$(ls "$work"/deb/setuppack_*.deb)

status=0
lintian --fail-on error,warning --display-info --pedantic "$deb" >"$work/tags" 2>&1 || status=$?
grep -v '^running with root privileges' "$work/tags" || true
[ "$status" -eq 0 ] || { echo "lintian-test: lintian found errors or warnings in $(basename "$deb")" >&2; exit 1; }
echo "lintian-test: $(basename "$deb"): no errors, no warnings"
