#!/bin/sh
# Holds the reader's loads against Open CASCADE's reading of the same files:
#   occt-compare.sh DVHOST OCCT-PEER FILE-OR-FOLDER...
# Every .igs and .iges file named (or inside a folder named) is loaded by
# dvhost and read by occt-peer. The load must give result 0, and the box of
# the model must equal the peer's box (with its edges' own curves, as
# trimmed faces are boxed by their edge curves) within 1e-6 of the peer's
# diagonal, plus half a unit of the sixth digit dvhost prints. The one
# exception: a B-rep part some of whose faces lie on the analytic surfaces
# of types 192 (cylinder) and 196 (sphere), which the reader does not read;
# its load must name the type of each face it leaves out, and what it shows
# must lie inside the peer's box.
# A model whose top-level entities are all of types the reader does not
# build yet (it names them) holds nothing to compare: it is listed as
# waiting, with the types. Prints one line per file; exits non-zero when a
# file fails, 77 without the peer.
set -u
LC_ALL=C
export LC_ALL
dvhost=$1
peer=$2
shift 2

[ -x "$peer" ] || {
    echo "occt-peer is not built: nothing compared"
    [ "${DV_REQUIRE_PEERS:-}" = 1 ] && exit 1
    exit 77
}

files=""
for arg in "$@"; do
    if [ -d "$arg" ]; then
        for f in "$arg"/*.igs "$arg"/*.iges; do
            [ -f "$f" ] && files="$files
$f"
        done
    else
        files="$files
$arg"
    fi
done

failed=0
printf '%-36s %-8s %-9s %s\n' file result entities verdict
old_ifs=$IFS
IFS='
'
for path in $files; do
    [ -n "$path" ] || continue
    name=$(basename "$path")
    out=$("$dvhost" load "$path" 2>&1)
    load=$(printf '%s\n' "$out" | grep '^result=' | tail -n 1)
    unread=$(printf '%s\n' "$out" | sed -n 's/.*does not build were left out: //p' | tail -n 1)
    result=$(printf '%s\n' "$load" | sed -n 's/^result=\([-0-9]*\).*/\1/p')
    entities=$(printf '%s\n' "$load" | sed -n 's/.* entities=\([0-9]*\).*/\1/p')
    ours=$(printf '%s\n' "$load" | sed -n 's/.* box=//p' | sed 's/ faces=.*//')
    theirs=$("$peer" --edge-box "$path" 2>/dev/null | head -n 1 | sed -n 's/.* box=//p')
    # Faces left out for a surface of another type than 192 or 196 lose the
    # exception.
    unreadfaces=$(printf '%s\n' "$out" | grep -c 'is of type [0-9]*, which this reader does not read: the face is left out')
    exempt=$(printf '%s\n' "$out" | grep -c 'is of type 19[26], which this reader does not read: the face is left out')
    [ "$unreadfaces" = "$exempt" ] || exempt=0
    verdict=""
    if [ "$result" != 0 ]; then
        verdict="FAIL: the load gives result ${result:-none}"
    elif [ "${entities:-0}" = 0 ] && [ -n "$unread" ]; then
        verdict="waiting: top-level entities of types $unread"
    elif [ -z "$theirs" ] || [ "$theirs" = void ]; then
        verdict="FAIL: the peer reads no box (ours $ours)"
    else
        verdict=$(echo "$ours $theirs $exempt" | awk '
        # Half a unit of the last of six significant digits of v.
        function digit(v) { if (v < 0) v = -v; return v > 0 ? 0.5 * 10 ^ (int(log(v) / log(10) + 1e-9) - 5) : 0 }
        {
            d = 0
            for (k = 1; k <= 3; ++k) d += ($(k + 9) - $(k + 6)) ^ 2
            d = sqrt(d); worst = 0; fail = 0
            for (k = 1; k <= 6; ++k) {
                e = $k - $(k + 6); if (e < 0) e = -e
                if (e > 1e-6 * d + digit($(k + 6))) fail = 1
                if (e > worst) worst = e
            }
            inside = 1
            for (k = 1; k <= 3; ++k) if ($k < $(k + 6) - 1e-6 * d - digit($(k + 6)) || $(k + 3) > $(k + 9) + 1e-6 * d + digit($(k + 9))) inside = 0
            if (!fail) printf "box agrees (%.3g of the diagonal)", (d > 0 ? worst / d : 0)
            else if ($13 > 0 && inside) printf "partial: %d faces on types 192 and 196 left out, inside the peer'"'"'s box", $13
            else printf "FAIL: box %s %s %s %s %s %s, the peer %s %s %s %s %s %s", $1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12
        }')
    fi
    printf '%-36s %-8s %-9s %s\n' "$name" "${result:-?}" "${entities:-?}" "$verdict"
    case $verdict in FAIL*) failed=1 ;; esac
done
IFS=$old_ifs
exit $failed
