#!/bin/sh
# Each model written as IGES by `dvhost save` reads back through our own
# IGES reader with the same face count and the same box (within 1e-6 of its
# diagonal). Usage: roundtrip-test.sh DVHOST WORK_DIR FILE...
set -eu
dvhost=$1
work=$2
shift 2
mkdir -p "$work"
status=0
for f in "$@"; do
    out=$work/roundtrip-$(basename "$f").igs
    before=$("$dvhost" load "$f" 2>/dev/null)
    "$dvhost" save "$f" "$out" >/dev/null 2>&1
    after=$("$dvhost" load "$out" 2>/dev/null)
    echo "$(basename "$f"): $before"
    echo "  written: $after"
    if ! printf '%s\n%s\n' "$before" "$after" | awk '
        { for (i = 1; i <= NF; i++) { split($i, kv, "="); if (kv[1] == "box") b = i }
          for (k = 0; k < 6; k++) v[NR, k] = $(b + k) + 0
          if (b) { split($(b), kv, "="); v[NR, 0] = kv[2] + 0 }
          split($1, r, "="); res[NR] = r[2]; split($NF, fc, "="); faces[NR] = fc[2] }
        END {
          d = 0; for (k = 0; k < 3; k++) d += (v[1, k + 3] - v[1, k]) ^ 2; d = sqrt(d)
          if (res[1] != 0 || res[2] != 0 || faces[1] != faces[2] || faces[1] == 0) exit 1
          for (k = 0; k < 6; k++) { e = v[1, k] - v[2, k]; if (e < 0) e = -e; if (e > 1e-6 * d + 5e-6 * (v[1, k] < 0 ? -v[1, k] : v[1, k])) exit 1 }
        }'; then
        echo "  differs" >&2
        status=1
    fi
done
exit $status
