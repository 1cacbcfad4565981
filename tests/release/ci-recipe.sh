#!/usr/bin/env bash
# Runs the CI recipe of docs/ci.md as it stands there: its `sh` blocks, in
# order, in a fresh working folder, with the Debian package built from the
# native tree. The runner's preparation (`sh prepare`, as root with apt-get)
# is not run: the package is unpacked instead and put on PATH, and every
# other package the preparation names must be installed here. The secrets
# come from the recipe's own dry-run block (`sh dry-run`).
# Usage: ci-recipe.sh DOC BUILD_DIR SAMPLES_DIR
set -euo pipefail
doc=$(realpath "$1") build=$(realpath "$2") samples=$(realpath "$3")
fail() { echo "ci-recipe: $*" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/setuppack-ci.XXXXXX")
trap 'rm -rf "$work"' EXIT

# block INFO: the lines of every fenced block whose info string is INFO.
block() {
    awk -v info="$1" '
        /^```/ { if (inside) { inside = 0; next } inside = 1; wanted = (substr($0, 4) == info); next }
        inside && wanted { print }' "$doc"
}
block 'sh prepare' >"$work/prepare.sh"
block 'sh dry-run' >"$work/dry-run.sh"
block sh >"$work/steps.sh"
for part in prepare dry-run steps; do
    [ -s "$work/$part.sh" ] || fail "docs/ci.md has no $part block"
done

# The preparation installs the package and what the steps call.
install_line=$(grep -E '^apt-get install ' "$work/prepare.sh") || fail "no apt-get install in the preparation"
grep -q ' \./setuppack_\*_amd64\.deb ' <<<"$install_line " || fail "the preparation does not install the package"
for package in $install_line; do
    case $package in
    apt-get | install | -* | ./*) continue ;;
    esac
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        fail "$package, which the preparation installs, is not installed here (scripts/setup.sh)"
done
for command in $(grep -oE '^[a-z]+' "$work/steps.sh" | sort -u); do
    case $command in
    setuppack | mv) continue ;;
    esac
    grep -qw "$command" <<<"$install_line" || fail "the steps call $command, which the preparation does not install"
done

# The package, as the preparation would install it.
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >/dev/null)
deb=$(ls "$work"/deb/setuppack_*_amd64.deb) || fail "cpack made no setuppack_*_amd64.deb"
dpkg-deb -x "$deb" "$work/root"
export PATH="$work/root/usr/bin:$PATH"

# The job's working folder: the product's files.
mkdir "$work/job"
cp "$samples/product.wxs" "$samples/readme.txt" "$work/job/"
cd "$work/job"
# The throwaway certificate first; its exports hold for the steps.
cat "$work/dry-run.sh" "$work/steps.sh" >"$work/job.sh"
bash -euo pipefail -x "$work/job.sh" >"$work/job.log" 2>&1 || { cat "$work/job.log"; fail "the job failed"; }

# What the job leaves: a signed, sealed setup of the two files.
grep -q '^Succeeded' "$work/job.log" || fail "osslsigncode did not say it verified the signature"
osslsigncode extract-signature -in setup.exe -out "$work/signature" >/dev/null 2>&1 ||
    fail "setup.exe carries no signature"
setuppack list setup.exe | grep -qE '^2 files, .*, sealed$' || fail "setup.exe does not hold the two files, sealed"
echo "ci-recipe: $(grep -c . "$work/steps.sh") lines of steps ran; setup.exe signed and sealed"
