#!/usr/bin/env bash
# Follows README's "First steps" as a newcomer would, in a fresh copy of the
# sources: the build dependencies it names must be what a build needs (each
# installed here), its build block runs as written (the launcher's tree, the
# packer's tree, the Debian package), the packer is installed with
# `cmake --install` as it says, and its packing lines run as written: a setup
# of a package and a readme, and the one-line setup of a product of one's own,
# alone and with a prerequisite, which must say what README says they say.
# Usage: first-steps.sh SOURCE_DIR
set -euo pipefail
source=$(realpath "$1")
. "$(dirname "$0")/../../scripts/lib.sh"
fail() { echo "first-steps: $*" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/setuppack-first-steps.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The fenced blocks of the section, one file each: block.1, block.2, ...
awk -v out="$work/block" '
    /^## / { inside = ($0 ~ /^## First steps/) }
    inside && /^```/ { if (fenced) { fenced = 0 } else { fenced = 1; ++n }; next }
    inside && fenced { print > (out "." n) }' "$source/README.md"
block_with() { # FIRST_WORDS: the block whose first line starts so
    local file
    for file in "$work"/block.*; do
        if [[ $(head -n 1 "$file") == "$1"* ]]; then
            echo "$file"
            return
        fi
    done
    fail "README's First steps hold no block starting with '$1'"
}

# The build dependencies: each package named is installed here, so the build
# below proves the list whole.
for package in $(sed 's/\\$//' "$(block_with 'apt-get update')"); do
    case $package in
    apt-get | update | install | -*) continue ;;
    esac
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        fail "$package, a build dependency README names, is not installed"
done

# A fresh copy of the sources, as a clone gives them.
mkdir "$work/src"
git -C "$source" ls-files -z | (cd "$source" && xargs -0 tar -cf -) | tar -C "$work/src" -xf -
(cd "$work/src" && bash -euo pipefail "$(block_with 'cmake -S . -B build/windows')") \
    >"$work/build.log" 2>&1 || { tail -n 30 "$work/build.log"; fail "the build block failed"; }
ls "$work"/src/build/release/setuppack_*_amd64.deb >/dev/null 2>&1 ||
    fail "the build block made no Debian package"
cmake --install "$work/src/build/release" --prefix "$work/prefix" >/dev/null
export PATH="$work/prefix/bin:$PATH"

# The packing lines, in a folder with a product's package and a readme.
mkdir "$work/job"
cp "$source/samples/readme.txt" "$work/job/"
(cd "$work/job" && cp "$source/samples/product.wxs" . && wixl -o product.msi product.wxs)
empty_package "$work/job/quillmark.msi" "Quillmark Notes" 2.3.1 "Quillmark Ltd."
(cd "$work/job" && bash -euo pipefail "$(block_with 'setuppack --version')") >"$work/first.out" ||
    fail "the first packing lines failed: $(cat "$work/first.out")"
grep -qx "launcher: $work/prefix/share/setuppack/launcher.exe" "$work/first.out" ||
    fail "setuppack --version does not name the installed launcher: $(cat "$work/first.out")"
rm "$work/job/setup.exe"

# The one-line setup of one's own product says what README shows, but for
# the size.
own=$(block_with 'setuppack build -o setup.exe quillmark.msi')
(cd "$work/job" && bash -euo pipefail "$own") >"$work/own.out" || fail "the one-line build failed"
sed -n 's/^# //p' "$own" | sed 's/[0-9]* bytes/N bytes/' >"$work/own.expected"
sed 's/[0-9]* bytes/N bytes/' "$work/own.out" | diff "$work/own.expected" - ||
    fail "the one-line build does not say what README shows"
setuppack verify "$work/job/setup.exe" >/dev/null || fail "the one-line setup does not verify"

# The same with a prerequisite, a program (any Windows program will do for
# the packing: the launcher itself).
cp "$work/prefix/share/setuppack/launcher.exe" "$work/job/vc_redist.x86.exe"
rm "$work/job/setup.exe"
chained=$(block_with 'setuppack build -o setup.exe --prereq')
(cd "$work/job" && bash -euo pipefail "$chained") >"$work/chained.out" ||
    fail "the build with a prerequisite failed"
sed -n 's/^# //p' "$chained" | sed 's/[0-9]* bytes/N bytes/' >"$work/chained.expected"
sed 's/[0-9]* bytes/N bytes/' "$work/chained.out" | diff "$work/chained.expected" - ||
    fail "the build with a prerequisite does not say what README shows"
setuppack verify "$work/job/setup.exe" >/dev/null || fail "the setup with a prerequisite does not verify"
echo "first-steps: ok"
