#!/bin/sh
# Writes the fuzz seeds kept in the repository: small files written by the
# peer programs (Open CASCADE, ezdxf, gerbv, GDAL, tovrmlx3d), not by our
# writers, so that the fuzzers start from what other programs make. The
# files the shared data folder holds are read from there and never copied
# in; a peer's re-writing of one (gerbv's export, tovrmlx3d's) is the
# peer's file. Run it again when a peer or the shapes here change, and
# commit what changed.
# Usage: peer-seeds.sh [DATA_DIR]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$here/../../..
data=${1:-$root/../shared/data}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Open CASCADE: STEP and IGES.
step=$root/readers/partcourier/fuzz/seeds
iges=$root/readers/neutralis/fuzz/seeds
mkdir -p "$step" "$iges" "$work/occt"
c++ -std=c++17 -O1 -w -I/usr/include/opencascade "$here/occt-seeds.cpp" -o "$work/occt-seeds" \
    -lTKXDESTEP -lTKSTEP -lTKSTEPAttr -lTKSTEP209 -lTKSTEPBase -lTKIGES -lTKXCAF -lTKLCAF \
    -lTKCAF -lTKCDF -lTKVCAF -lTKXSBase -lTKBO -lTKPrim -lTKTopAlgo -lTKGeomAlgo -lTKBRep \
    -lTKGeomBase -lTKG3d -lTKG2d -lTKMath -lTKernel
"$work/occt-seeds" "$work/occt" >"$work/occt.log"
cp "$work"/occt/*.step "$step/"
cp "$work"/occt/*.igs "$iges/"

# ezdxf's ACIS builder: SAT text of several versions, bodies of planar
# faces (convex, concave, with many sides, two in one file).
sat=$root/readers/brepscan/fuzz/seeds
mkdir -p "$sat"
/usr/bin/python3 - "$sat" <<'END'
import sys
from ezdxf.acis import api
from ezdxf.render import forms
from ezdxf.math import Matrix44

out = sys.argv[1]
l_shape = forms.extrude([(0, 0), (30, 0), (30, 10), (10, 10), (10, 25), (0, 25)],
                        [(0, 0, 0), (0, 0, 8)], close=True, caps=True)
cone = forms.cone(count=12, radius=6, apex=(0, 0, 15))
gear = forms.extrude(forms.gear(count=8, top_width=2, bottom_width=3, height=2, outside_radius=10),
                     [(0, 0, 0), (0, 0, 4)], close=True, caps=True)
moved = forms.cube()
moved.transform(Matrix44.translate(40, 0, 0))
bodies = {
    "ezdxf-lshape-v20800.sat": ([l_shape], 20800),
    "ezdxf-cone-v21800.sat": ([cone], 21800),
    "ezdxf-gear-v700.sat": ([gear], 700),
    "ezdxf-two-v22300.sat": ([forms.cube(), moved], 22300),
}
for name, (meshes, version) in bodies.items():
    lines = api.export_sat([api.body_from_mesh(m) for m in meshes], version=version)
    with open(f"{out}/{name}", "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
END

# gerbv: shared Gerber and drill files exported again as RS-274X. The
# export writes gerbv's reading of a file and drops what it has applied:
# step and repeat and a negative image polarity are gone (the fuzzer's
# dictionary gives them back).
gerber=$root/readers/photoplot/fuzz/seeds
mkdir -p "$gerber"
for f in test-aperture-macro-line21-rotation.gbx test-circular-interpolation-1.gbx \
    test-layer-knockout-1.gbx test-image-polarity-1.gbx test-aperture-polygon-flash-1.gbx \
    test-layer-step-and_repeat-1.gbx test-polygon-fill-1.gbx test-drill-repeat-1.exc; do
    gerbv -x rs274x -o "$gerber/gerbv-${f%.*}.gbx" "$data/gerber/$f" 2>>"$work/gerbv.log"
done

# GDAL: design files of line strings, shapes, points and texts, 2D and 3D.
dgn=$root/readers/cellplan/fuzz/seeds
mkdir -p "$dgn"
cat >"$work/shapes.csv" <<'END'
WKT,OGR_STYLE
"LINESTRING (0 0,100 0,100 50,20 80)","PEN(c:#FF0000,w:2px)"
"POLYGON ((10 10,60 10,60 40,10 40,10 10))","BRUSH(fc:#00FF00);PEN(c:#0000FF)"
"POINT (30 30)","LABEL(t:""Part 7"",s:3g,a:30,c:#000000)"
"LINESTRING (0 100,10 110,20 100,30 110,40 100,50 110,60 100)","PEN(c:#00FFFF)"
END
cat >"$work/shapes3d.csv" <<'END'
WKT,OGR_STYLE
"LINESTRING Z (0 0 0,100 0 5,100 50 10,20 80 0)","PEN(c:#FF00FF)"
"POLYGON Z ((10 10 1,60 10 2,60 40 3,10 40 1,10 10 1))","PEN(c:#808080)"
"POINT Z (30 30 4)","LABEL(t:""3D note"",s:2g,c:#FF0000)"
END
rm -f "$dgn"/gdal-*.dgn
# A design file has no fields: the OGR_STYLE column styles the elements,
# and GDAL's complaint that it cannot be a field goes to a log.
ogr2ogr -q -f DGN "$dgn/gdal-shapes-2d.dgn" "$work/shapes.csv" -oo GEOM_POSSIBLE_NAMES=WKT \
    2>>"$work/gdal.log"
ogr2ogr -q -f DGN -dsco 3D=YES "$dgn/gdal-shapes-3d.dgn" "$work/shapes3d.csv" \
    -oo GEOM_POSSIBLE_NAMES=WKT 2>>"$work/gdal.log"

# tovrmlx3d: VRML97 worlds of the shared folder written again in its own
# classic encoding (its node order, defaults and number forms).
vrml=$root/vrml/scene/fuzz/seeds
mkdir -p "$vrml"
for name in cones extrusion_concave_cap indexed_line_set points normals backface_culling \
    kings_head smoothing_independent_of_faces_order-min; do
    tovrmlx3d "$data/vrml/vrml_2/$name.wrl" --encoding classic >"$vrml/tovrmlx3d-$name.wrl"
done
# assimp: a shared STL model written again as OBJ and as 3D Studio.
tri=$root/readers/trisport/fuzz/seeds
mkdir -p "$tri"
for format in obj 3ds; do
    assimp export "$data/stl/shape.stl" "$work/shape.$format" "-f$format" >"$work/assimp.log"
    cp "$work/shape.$format" "$tri/assimp-shape-$format.$format"
done
# LibreOffice and poppler's cairo: PDF files of text, of a web page and of
# a picture for the PDF readers; the pictures for the image reader (PNG,
# JPEG, TIFF of three pages and of each codec) drawn by cairo from them and
# joined or packed again by libtiff's tools.
pdf=$root/readers/pagefilter/fuzz/seeds
web=$root/readers/weblet/fuzz/seeds
pict=$root/readers/pictport/fuzz/seeds
mkdir -p "$pdf" "$web" "$pict" "$work/office"
printf 'A page of text\n\nwith a second paragraph.\n' >"$work/office/text.txt"
printf '<html><head><title>Seed</title></head><body><h1>Seed</h1><p>Two lines<br>of text.</p><table border=1><tr><td>a</td><td>b</td></tr></table></body></html>\n' \
    >"$work/office/web.html"
soffice --headless --convert-to pdf --outdir "$work/office" "$work/office/text.txt" \
    >"$work/office.log" 2>&1
soffice --headless --convert-to pdf:writer_web_pdf_Export --outdir "$work/office" \
    "$work/office/web.html" >>"$work/office.log" 2>&1
cp "$work/office/text.pdf" "$pdf/libreoffice-text.pdf"
pdftocairo -pdf "$work/office/text.pdf" "$pdf/cairo-text.pdf"
pdftocairo -png -singlefile -scale-to 48 "$work/office/text.pdf" "$pict/cairo-text"
pdftocairo -jpeg -singlefile -scale-to 48 "$work/office/text.pdf" "$pict/cairo-text"
pdftocairo -tiff -singlefile -scale-to 40 "$work/office/text.pdf" "$work/office/colour"
pdftocairo -tiff -singlefile -scale-to 24 -gray "$work/office/text.pdf" "$work/office/gray"
pdftocairo -tiff -singlefile -scale-to 24 -mono "$work/office/text.pdf" "$work/office/mono"
tiffcp "$work/office/colour.tif" "$work/office/gray.tif" "$work/office/mono.tif" \
    "$pict/tiffcp-three-pages.tif"
tiffcp -c lzw "$work/office/colour.tif" "$pict/tiffcp-lzw.tif"
tiffcp -c zip "$work/office/gray.tif" "$pict/tiffcp-zip.tif"
tiffcp -c packbits "$work/office/mono.tif" "$pict/tiffcp-packbits.tif"
cp "$pict/cairo-text.png" "$work/office/picture.png"
soffice --headless --convert-to pdf --outdir "$work/office" "$work/office/picture.png" \
    >>"$work/office.log" 2>&1
cp "$work/office/web.pdf" "$web/libreoffice-web-page.pdf"
cp "$work/office/picture.pdf" "$web/libreoffice-picture.pdf"
echo "peer-seeds.sh: seeds written"
