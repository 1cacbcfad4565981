#!/usr/bin/env bash
# Every setup carries the launcher, so the launcher may hold only code whose
# licence asks nothing of whoever ships a setup: ours and zlib's. This links
# the launcher once more, as the MinGW tree does, with a link map, checks that
# the image is the one built, and fails naming any object of a library it
# does not know to ask nothing. Known to ask nothing (docs/licences.md):
#   - zlib (libz.a)
#   - import stubs of the system DLLs (the names of the functions called)
#   - libmingw32.a's gccmain.o (mingw-w64-crt/crt/: public domain)
#   - libgcc.a's _ctors.o (GCC Runtime Library Exception)
# Usage: launcher-runtime.sh MINGW_BUILD_DIR
set -euo pipefail
mingw=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/launcher-runtime.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "launcher-runtime: $*" >&2; exit 1; }

link=$(ninja -C "$mingw" -t commands launcher | tail -n 1)
[[ $link == *" -o app/launcher.exe "* ]] || fail "no link command for app/launcher.exe: $link"
# The same link into the work folder, with a map and no import library.
link=${link/ -o app\/launcher.exe / -o $work\/launcher.exe -Wl,-Map=$work\/launcher.map }
link=$(sed -E 's/ -Wl,--out-implib,[^ ]+//' <<<"$link")
(cd "$mingw" && eval "$link") || fail "the link failed"
cmp -s "$work/launcher.exe" "$mingw/app/launcher.exe" ||
    fail "the link gives another image than app/launcher.exe (is the tree built?)"

# Objects on the command line: the launcher's own, from the build tree.
awk '/^LOAD /{ print $2 }' "$work/launcher.map" | grep -v '\.a$' >"$work/loaded"
while read -r object; do
    [[ $object != /* ]] || fail "the link loads $object, not from the build tree"
done <"$work/loaded"

# Archive members the link took, as "archive(member)".
awk '/^Archive member included/ { on = 1; next }
     /^(Discarded input sections|Allocating common symbols|Memory Configuration)/ { on = 0 }
     on && /^[^ ].*\.a\(/ { print $1 }' "$work/launcher.map" | sort -u >"$work/members"
[ -s "$work/members" ] || fail "the link map lists no archive members"
unknown=0
while read -r member; do
    archive=${member%%(*} object=${member#*(}
    object=${object%)}
    case $archive in
    /*) ;;
    *) continue ;; # the launcher's own libraries, in the build tree
    esac
    name=$(basename "$archive" .a)
    if [ "$name" = libz ]; then
        continue
    elif [[ $object =~ ^${name}(h|t|s[0-9]+|_defh|_deft|_defs[0-9]+)\.o$ ]]; then
        continue # an import stub of a system DLL
    elif [ "$name/$object" = libmingw32/lib32_libmingw32_a-gccmain.o ] ||
        [ "$name/$object" = libgcc/_ctors.o ]; then
        continue
    fi
    echo "launcher-runtime: the launcher links $member" >&2
    unknown=1
done <"$work/members"
[ "$unknown" -eq 0 ] || fail "objects of unknown licence in the launcher (see docs/licences.md)"
echo "launcher-runtime: $(wc -l <"$work/members") archive members, all of known licence"
