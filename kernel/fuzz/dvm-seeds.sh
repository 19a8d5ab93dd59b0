#!/bin/sh
# Writes the seeds of the .dvm target (fuzz/dvm): the peers' files kept as
# the readers' seeds, opened and saved as .dvm by dvhost, each cut to its
# one document's body (the part the entity loader reads): meshes of faces,
# groups and polylines as the viewer writes them.
# Usage: dvm-seeds.sh BUILD_DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$here/../..
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$here/dvm"
for f in readers/partcourier/fuzz/seeds/occt-block-ap203.step \
    readers/brepscan/fuzz/seeds/ezdxf-two-v22300.sat \
    readers/neutralis/fuzz/seeds/occt-freeform-faces.igs \
    readers/cellplan/fuzz/seeds/gdal-shapes-3d.dgn \
    vrml/scene/fuzz/seeds/tovrmlx3d-indexed_line_set.wrl; do
    name=$(basename "$f")
    "$1/bin/dvhost" save "$root/$f" "$work/$name.dvm" 2>/dev/null
    # The frame: a 64-byte header, "SOM", the count, "SOF", the name and
    # the origin (164 bytes) before the body, "EOM" after it.
    size=$(wc -c <"$work/$name.dvm")
    tail -c +165 "$work/$name.dvm" | head -c $((size - 168)) >"$here/dvm/${name%.*}.body"
done
