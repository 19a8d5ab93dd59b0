#!/bin/sh
# Closed solids exported as STL are closed meshes of the solid's volume:
#   closed-stl.sh DVHOST OCCT-PEER OUTDIR FILE...
# Each file is loaded and written as text STL by dvhost (the shaded meshes,
# as the view exports them). admesh, checking exact edges only, must find no
# facet with an edge that no other facet shares, and the volume it measures
# must lie within 1% of Open CASCADE's volume of the file's solids (of its
# faces sewn into closed shells, where it has no solid). Where the file's
# faces do not close (Open CASCADE's sewing leaves free edges and there is
# no solid), the mesh is open along those edges only: every side of it that
# one facet alone uses lies within half a percent of the model's size of
# them. Prints one line per file; exits non-zero when a file fails, 77
# without a peer.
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
    free=$(printf '%s\n' "$peered" | sed -n 's/^sewn=free=\([0-9]*\) .*/\1/p')
    case ${theirs:-0}:${free:-0} in 0:0 | 0.0:0)
        # Faces without a solid (IGES): the volume of the faces sewn, when
        # they close.
        theirs=$(printf '%s\n' "$peered" | sed -n 's/^sewn=free=0 volume=//p') ;;
    0:* | 0.0:*)
        printf '%s\n' "$peered" >"$out/$name.peer"
        verdict=$(awk -v free="$free" '
            function seg(px, py, pz, i,   dx, dy, dz, l, t, qx, qy, qz) {
                dx = X[i + 1] - X[i]; dy = Y[i + 1] - Y[i]; dz = Z[i + 1] - Z[i]
                l = dx * dx + dy * dy + dz * dz
                t = l > 0 ? ((px - X[i]) * dx + (py - Y[i]) * dy + (pz - Z[i]) * dz) / l : 0
                if (t < 0) t = 0
                if (t > 1) t = 1
                qx = X[i] + t * dx - px; qy = Y[i] + t * dy - py; qz = Z[i] + t * dz - pz
                return sqrt(qx * qx + qy * qy + qz * qz)
            }
            function near(px, py, pz,   i) {
                for (i = 1; i < n; i++)
                    if (!(i in last) && seg(px, py, pz, i) <= bar) return 1
                return 0
            }
            FNR == NR && /^entities=/ {
                split(substr($0, index($0, "box=") + 4), b, " ")
                bar = 0.005 * sqrt((b[4] - b[1]) ^ 2 + (b[5] - b[2]) ^ 2 + (b[6] - b[3]) ^ 2)
            }
            FNR == NR && /^free-edge=/ {
                sub(/^free-edge=/, "")
                for (k = 1; k <= NF; k += 3) { n++; X[n] = $k; Y[n] = $(k + 1); Z[n] = $(k + 2) }
                last[n] = 1
                next
            }
            FNR == NR { next }
            $1 == "vertex" { v[++c] = $2 " " $3 " " $4 }
            $1 == "endloop" && c == 3 {
                if (v[1] != v[2] && v[2] != v[3] && v[3] != v[1])
                    for (k = 1; k <= 3; k++) {
                        a = v[k]; e = v[k % 3 + 1]
                        key = a < e ? a "|" e : e "|" a
                        uses[key]++
                    }
                c = 0
            }
            $1 == "endloop" { c = 0 }
            END {
                open = 0; off = 0
                for (key in uses) {
                    if (uses[key] != 1) continue
                    open++
                    split(key, ends, "|"); split(ends[1], p, " "); split(ends[2], q, " ")
                    if (!near(p[1], p[2], p[3]) || !near(q[1], q[2], q[3]) ||
                        !near((p[1] + q[1]) / 2, (p[2] + q[2]) / 2, (p[3] + q[3]) / 2)) off++
                }
                if (n == 0) print "FAIL: the peer gave no free edge"
                else if (off > 0) printf "FAIL: %d of the %d open sides lie off the peer'"'"'s %d free edges", off, open, free
                else printf "open where the file is: %d sides, all on the peer'"'"'s %d free edges", open, free
            }' "$out/$name.peer" "$stl")
        echo "$name: $verdict"
        case $verdict in FAIL*) failed=1 ;; esac
        continue ;;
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
