#!/bin/sh
# Closed solids exported as STL are closed meshes of the solid's volume:
#   closed-stl.sh DVHOST OCCT-PEER OUTDIR FILE...
# Each file is loaded and written as text STL by dvhost (the shaded meshes,
# as the view exports them). admesh, checking exact edges only, must find no
# facet with an edge that no other facet shares, and the volume it measures
# must lie within 1% of Open CASCADE's volume of the file's solids (of its
# faces sewn into closed shells, where it has no solid). Prints
# one line per file; exits non-zero when a file fails, 77 without a peer.
set -u
LC_ALL=C
export LC_ALL
dvhost=$1
peer=$2
out=$3
shift 3

missing=""
[ -x "$peer" ] || missing="occt-peer"
command -v admesh >/dev/null 2>&1 || missing="$missing admesh"
if [ -n "$missing" ]; then
    echo "missing:$missing: nothing compared"
    [ "${DV_REQUIRE_PEERS:-}" = 1 ] && exit 1
    exit 77
fi
mkdir -p "$out" || exit 1

failed=0
for path in "$@"; do
    name=$(basename "$path")
    stl="$out/$name.stl"
    rm -f "$stl"
    if ! "$dvhost" save "$path" "$stl" >/dev/null 2>&1 || [ ! -s "$stl" ]; then
        echo "$name: FAIL: dvhost wrote no STL"
        failed=1
        continue
    fi
    report=$(admesh --exact "$stl" 2>&1)
    open=$(printf '%s\n' "$report" | sed -n 's/^Total disconnected facets *: *\([0-9]*\).*/\1/p')
    ours=$(printf '%s\n' "$report" | sed -n 's/.*Volume *: *\([-0-9.eE+]*\).*/\1/p')
    peered=$("$peer" "$path" 2>/dev/null)
    theirs=$(printf '%s\n' "$peered" | sed -n 's/^mass=.* volume=//p')
    # Faces without a solid (IGES): the volume of the faces sewn, when
    # they close.
    case ${theirs:-0} in 0 | 0.0)
        theirs=$(printf '%s\n' "$peered" | sed -n 's/^sewn=free=0 volume=//p') ;;
    esac
    verdict=$(echo "${open:-x} ${ours:-x} ${theirs:-x}" | awk '{
        if ($1 == "x" || $2 == "x" || $3 == "x") { print "FAIL: no reading (admesh " $1 " " $2 ", peer " $3 ")"; exit }
        off = $3 > 0 ? ($2 - $3) / $3 : 1; if (off < 0) off = -off
        if ($1 != 0) printf "FAIL: %d facets with a disconnected edge", $1
        else if (off > 0.01) printf "FAIL: volume %s, the peer %s", $2, $3
        else printf "closed, volume %s (the peer %s, %.3g%% off)", $2, $3, 100 * off
    }')
    echo "$name: $verdict"
    case $verdict in FAIL*) failed=1 ;; esac
done
exit $failed
