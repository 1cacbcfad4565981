#!/usr/bin/env bash
# Fails when the launcher grows past its size budgets: the whole executable,
# and its image without the resource section (code, data, imports).
# Usage: launcher-size.sh LAUNCHER.EXE WHOLE_BUDGET CODE_BUDGET
set -euo pipefail
exe=$1 whole_budget=$2 code_budget=$3
read -r whole resources < <(python3 - "$exe" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
pe = struct.unpack_from("<I", data, 0x3C)[0]
sections = struct.unpack_from("<H", data, pe + 6)[0]
table = pe + 24 + struct.unpack_from("<H", data, pe + 20)[0]
resources = 0
for i in range(sections):
    entry = table + 40 * i
    if data[entry:entry + 8].rstrip(b"\0") == b".rsrc":
        resources = struct.unpack_from("<I", data, entry + 16)[0]  # SizeOfRawData
print(len(data), resources)
PY
)
code=$((whole - resources))
echo "launcher: $whole bytes whole (budget $whole_budget), $code without resources (budget $code_budget)"
status=0
[ "$whole" -le "$whole_budget" ] || { echo "the launcher is larger than its budget"; status=1; }
[ "$code" -le "$code_budget" ] || { echo "the launcher's code and data are larger than their budget"; status=1; }
exit $status
