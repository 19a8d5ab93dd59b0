#!/bin/sh
# Each model written as IGES by `dvhost save` reads back through our own
# IGES reader with the same face count and the same box (within 1e-6 of its
# diagonal), and, given the peer, through Open CASCADE with the same box
# (its edges' own curves in it, as occt-peer --edge-box gives it): a face
# the reader takes on the wrong side of its loop reads back as another
# shape there. Usage: roundtrip-test.sh DVHOST WORK_DIR [--peer OCCT-PEER] FILE...
set -eu
dvhost=$1
work=$2
shift 2
peer=""
if [ "${1:-}" = --peer ]; then
    peer=$2
    shift 2
    if [ ! -x "$peer" ]; then
        echo "occt-peer is not built: the written files are read by our reader alone"
        [ "${DV_REQUIRE_PEERS:-}" = 1 ] && exit 1
        peer=""
    fi
fi
mkdir -p "$work"
status=0
# Whether two boxes (result=.. box=X0 Y0 Z0 X1 Y1 Z1 faces=N lines) agree
# within 1e-6 of the first one's diagonal and 5e-6 of each coordinate; with
# faces, the face counts agree too.
agree() {
    # The numbers are read the one way whatever the user's locale.
    printf '%s\n%s\n' "$1" "$2" | LC_ALL=C awk -v faces="$3" '
        { for (i = 1; i <= NF; i++) { split($i, kv, "="); if (kv[1] == "box") b = i }
          for (k = 0; k < 6; k++) v[NR, k] = $(b + k) + 0
          if (b) { split($(b), kv, "="); v[NR, 0] = kv[2] + 0 }
          split($1, r, "="); res[NR] = r[2]; split($NF, fc, "="); n[NR] = fc[2] }
        END {
          if (!b) exit 1
          d = 0; for (k = 0; k < 3; k++) d += (v[1, k + 3] - v[1, k]) ^ 2; d = sqrt(d)
          if (faces && (res[1] != 0 || res[2] != 0 || n[1] != n[2] || n[1] == 0)) exit 1
          for (k = 0; k < 6; k++) { e = v[1, k] - v[2, k]; if (e < 0) e = -e; if (e > 1e-6 * d + 5e-6 * (v[1, k] < 0 ? -v[1, k] : v[1, k])) exit 1 }
        }'
}
for f in "$@"; do
    out=$work/roundtrip-$(basename "$f").igs
    before=$("$dvhost" load "$f" 2>/dev/null)
    "$dvhost" save "$f" "$out" >/dev/null 2>&1
    after=$("$dvhost" load "$out" 2>/dev/null)
    echo "$(basename "$f"): $before"
    echo "  written: $after"
    if ! agree "$before" "$after" 1; then
        echo "  differs" >&2
        status=1
    fi
    if [ -n "$peer" ]; then
        theirs=$("$peer" --edge-box "$out" 2>/dev/null | head -n 1)
        echo "  Open CASCADE: $theirs"
        if ! agree "$before" "$theirs" ""; then
            echo "  Open CASCADE reads it otherwise" >&2
            status=1
        fi
    fi
done
exit $status
