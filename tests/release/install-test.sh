#!/usr/bin/env bash
# Installs the native build tree as a user would and checks that the installed
# setuppack finds the installed launcher, also once the install is moved.
#   install  `cmake --install` into a prefix, and with DESTDIR
#   deb      `cpack -G DEB`: the package's file list, and the packer it holds
# Usage: install-test.sh install|deb BUILD_DIR LAUNCHER_EXE
set -euo pipefail
kind=$1 build=$2 launcher=$3
. "$(dirname "$0")/../../scripts/lib.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/setuppack-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "install-test: $*" >&2; exit 1; }

# A small payload: a real package (wixl), whose name, version and maker the
# installed packer reads for the branding, and a text file.
empty_package "$work/product.msi" "Release Test Product" 3.4.5 "Release Tests"
printf 'Read me.\r\n' >"$work/readme.txt"

# check_install BIN_DIR LAUNCHER: the packer in BIN_DIR names LAUNCHER and
# packs onto it without --stub; the setup starts with the launcher's bytes.
check_install() {
    local bin=$1 expected=$2 version out
    version=$("$bin/setuppack" --version)
    grep -qxF "launcher: $expected" <<<"$version" || fail "--version: $version (expected $expected)"
    cmp "$expected" "$launcher" || fail "$expected is not the launcher that was built"
    rm -f "$work/setup.exe"
    out=$("$bin/setuppack" build -o "$work/setup.exe" "$work/product.msi" "$work/readme.txt")
    [[ $out == "$work/setup.exe: $(stat -c %s "$work/setup.exe") bytes, 2 files"$'\n''branded "Release Test Product" version 3.4.5, company "Release Tests" (name, version and company from product.msi), title line "Release Test Product 3.4"' ]] ||
        fail "build said: $out"
    "$bin/setuppack" verify "$work/setup.exe" >/dev/null
    # Unbranded, the setup starts with the launcher's bytes.
    rm -f "$work/setup.exe"
    "$bin/setuppack" build -o "$work/setup.exe" --no-brand "$work/product.msi" >/dev/null
    cmp -n "$(stat -c %s "$launcher")" "$launcher" "$work/setup.exe" ||
        fail "the setup does not start with the launcher"
}

# installed_files PREFIX: what an install puts below PREFIX, sorted. The
# lintian override comes with the libdeflate build only.
installed_files() {
    {
        printf '%s\n' "$1/bin/setuppack" "$1/share/setuppack/launcher.exe" \
            "$1/share/man/man1/setuppack.1.gz" "$1/share/doc/setuppack/copyright" \
            "$1/share/doc/setuppack/changelog.gz"
        if "$build/tools/setuppack/setuppack" --version | grep -q '(libdeflate '; then
            echo "$1/share/lintian/overrides/setuppack"
        fi
    } | sort
}

case $kind in
install)
    cmake --install "$build" --prefix "$work/prefix" >/dev/null
    [ -x "$work/prefix/bin/setuppack" ] || fail "no bin/setuppack"
    check_install "$work/prefix/bin" "$work/prefix/share/setuppack/launcher.exe"
    # The whole install moved elsewhere still finds its launcher.
    mv "$work/prefix" "$work/moved"
    check_install "$work/moved/bin" "$work/moved/share/setuppack/launcher.exe"
    # Without the launcher it says so, and build asks for --stub.
    rm "$work/moved/share/setuppack/launcher.exe"
    "$work/moved/bin/setuppack" --version | grep -q '^launcher: no launcher found (looked for ' ||
        fail "--version without a launcher"
    status=0
    "$work/moved/bin/setuppack" build -o "$work/setup.exe" "$work/product.msi" 2>"$work/err" ||
        status=$?
    [ "$status" -eq 1 ] && grep -q 'give --stub' "$work/err" || fail "build without a launcher"
    # A staged install (DESTDIR) lays out the same files below the stage.
    DESTDIR=$work/stage cmake --install "$build" --prefix /opt/setuppack >/dev/null
    (cd "$work/stage" && find . -type f | sort) >"$work/staged"
    installed_files ./opt/setuppack | diff - "$work/staged" || fail "DESTDIR install"
    ;;
deb)
    (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >/dev/null)
    deb=$(ls "$work"/deb/setuppack_*.deb)
    dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort >"$work/listed"
    installed_files ./usr | diff - "$work/listed" || fail "$deb holds other files"
    dpkg-deb -f "$deb" Package Version Architecture Depends
    # shlibdeps found the package reader's library.
    dpkg-deb -f "$deb" Depends | grep -q 'libmsi0' || fail "$deb does not depend on libmsi0"
    # The packer the package holds, unpacked anywhere, finds its launcher.
    dpkg-deb -x "$deb" "$work/root"
    check_install "$work/root/usr/bin" "$work/root/usr/share/setuppack/launcher.exe"
    ;;
*) fail "unknown kind $kind" ;;
esac
echo "install-test $kind: ok"
