#!/usr/bin/env bash
# The manual page renders without a warning and describes what the program
# says it does: its version, every command and option that `setuppack --help`
# and `setuppack build --help` name, and the exit codes.
# Usage: manpage-test.sh SETUPPACK MANPAGE
set -euo pipefail
setuppack=$1 page=$2
fail() { echo "manpage-test: $*" >&2; exit 1; }

warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l -Tutf8 "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man warns: $warnings"
text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page" 2>/dev/null | sed 's/\xe2\x80\x90/-/g')

# The page's header names the version that the program reports.
version=$("$setuppack" --version | sed -n '1s/^setuppack \([^ ]*\).*/\1/p')
grep -q "^\.TH SETUPPACK 1 .* \"setuppack $version\"" "$page" ||
    fail "the page's .TH line does not name setuppack $version"

help=$("$setuppack" --help; "$setuppack" build --help)
words=$(grep -oE '(^|[ [,|])--?[A-Za-z][A-Za-z-]*' <<<"$help" | sed -E 's/^[ [,|]//' | sort -u)
[ "$(wc -l <<<"$words")" -ge 10 ] || fail "too few options found in --help: $words"
for command in build list verify extract; do
    grep -q "setuppack $command" <<<"$help" || fail "--help lost $command"
    grep -qE "setuppack $command" <<<"$text" || fail "the page does not show setuppack $command"
done
missing=0
while read -r word; do
    grep -qE -- "(^|[^A-Za-z-])$word([^A-Za-z-]|\$)" <<<"$text" || { echo "not in the page: $word" >&2; missing=1; }
done <<<"$words"
[ "$missing" -eq 0 ] || fail "options of --help missing from $page"
for code in 0 1 2; do
    grep -qE "^ +$code +[A-Z]" <<<"$text" || fail "exit status $code not described"
done
grep -q '^EXAMPLES' <<<"$text" || fail "no EXAMPLES section"
echo "manpage-test: $(wc -l <<<"$words") options of --help, all in the page"
