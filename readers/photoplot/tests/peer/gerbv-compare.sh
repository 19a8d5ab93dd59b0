#!/bin/sh
# Holds the reader's pictures and boxes against gerbv's, file by file:
#   gerbv-compare.sh DVHOST PICTURE-COMPARE DATA-FOLDER WORK-FOLDER
# Every .gbx file of the folder, and the files written below, are drawn at
# 600 dpi by gerbv (PNG export without a border) and by dvhost, through GDI
# and through OpenGL; the drawn pixels of gerbv's picture and of each of
# ours (those not of each picture's fixed background), aligned by the top
# left of their boxes and not resampled, must lie within a pixel of each
# other: at least 99% of each picture's drawn pixels have one of the
# other's among the nine about them ("near", "nearGL"); and the box of the
# document must equal the box of gerbv's drawn pixels within one pixel: one
# bar for every file and both back ends. Within a pixel, because gerbv's bitmaps put strokes and pads on
# whole pixels (widths rounded, ends and centres moved onto the pixel grid,
# small rectangle pads up to a pixel and a half narrower), even with
# smoothing, while the reader draws them at their true size. Beside it are
# printed two intersections over union: iou1, counting a pixel beside the
# other picture's as shared, and iou, of the pixels themselves. Files
# gerbv does not draw are listed and not compared; files the reader draws
# otherwise by a rule it keeps are listed with that rule. Prints one line per
# file and exits non-zero when a file misses the bar. Exit 77 without gerbv.
set -u
LC_ALL=C
export LC_ALL
dvhost=$1
compare=$2
data=$3
work=$4/gerbv-compare-$$
dpi=600
# The fixed backgrounds: gerbv's black, dvhost's default dark blue.
background=000066

command -v gerbv >/dev/null 2>&1 || {
    echo "gerbv is not installed: nothing compared"
    [ "${DV_REQUIRE_PEERS:-}" = 1 ] && exit 1
    exit 77
}
rm -rf "$work" && mkdir -p "$work" || exit 1

# The files the reader draws otherwise on purpose, by the rule named: their
# pictures are not held to the bar, their boxes are, within one pixel, unless
# the rule is a parameter the reader gives no effect, which moves the
# picture's extent too ("extent"); "fails" for a file whose load must fail.
#   name kind rule
known() {
    case $1 in
    test-image-justify-1.gbx) echo "extent IJ (image justify) has no effect" ;;
    test-image-rotation-1.gbx) echo "shape IR (image rotation) has no effect" ;;
    test-include-file-1.gbx) echo "fails IF (include file) has no effect: the file draws nothing of its own" ;;
    test-layer-axis-select-1.gbx) echo "extent AS (axis select) swaps no axes" ;;
    test-layer-knockout-1.gbx) echo "shape KO (knockout) has no effect" ;;
    test-layer-knockout-2.gbx) echo "extent KO (knockout) has no effect" ;;
    test-layer-rotation-1.gbx) echo "extent RO (layer rotation) is no parameter of the reader" ;;
    test-layer-scale-factor-1.gbx) echo "extent SF (scale factor) has no effect" ;;
    test-aperture-obround-1.gbx | test-aperture-rectangle-1.gbx)
        echo "shape an obround or rectangle strokes the outline it sweeps (gerbv: an obround as a round pen of its width, an arc of a rectangle as a square-ended pen of its width)" ;;
    hairline-outline.gbx)
        echo "shape the picture holds the whole of the outline's right and bottom hairlines, half a pixel past the box (gerbv's picture without a border ends before them)" ;;
    test-circular-interpolation-1.gbx)
        echo "shape a single-quadrant arc whose end is off its start's circle keeps the start's radius (gerbv: an ellipse of the two radii)" ;;
    *) echo "" ;;
    esac
}

# Files written here, one for each fault the reader once had: full circles
# by I and J alone, inches without MO, a negative image, a thermal macro
# clearing only itself over a pad, a layer opening with a star and a
# comment (no extension: known by its content), a region of 5,000 teeth,
# rounded-rectangle pads of a macro of variables (as Mentor boards have
# them), a board outline of a zero-width aperture, a region of two
# contours that overlap and a ring, strokes of a rectangle, and moire
# targets, turned and repeated (cross hairs within the rings: gerbv's
# picture ends at the rings).
written="$work/written"
mkdir -p "$written"
printf '%%FSLAX24Y24*%%\n%%MOIN*%%\n%%ADD10C,0.02*%%\nD10*\nG75*\nX5000Y0D02*\nG02I-5000J0D01*\nG36*\nX15000Y0D02*\nG03I-3000J0D01*\nG37*\nM02*\n' >"$written/full-circle.gbx"
printf '%%FSLAX24Y24*%%\n%%ADD10C,0.05*%%\nD10*\nX0Y0D02*\nX10000Y5000D01*\nX10000Y0D03*\nM02*\n' >"$written/no-mode.gbx"
printf '%%FSLAX24Y24*%%\n%%MOIN*%%\n%%IPNEG*%%\n%%ADD10C,0.05*%%\n%%ADD11R,0.3X0.2*%%\nD10*\nX0Y0D02*\nX10000Y0D01*\nX10000Y6000D01*\nD11*\nX5000Y3000D03*\nM02*\n' >"$written/negative.gbx"
printf '%%FSLAX24Y24*%%\n%%MOIN*%%\n%%AMTHERM*\n1,1,$1,0,0*\n21,0,$1,$2,0,0,45*\n21,0,$2,$1,0,0,45*%%\n%%ADD10C,0.4*%%\n%%ADD11THERM,0.3X0.06*%%\nD10*\nX0Y0D03*\nD11*\nX0Y0D03*\nX6000Y0D03*\nM02*\n' >"$written/thermal-over-pad.gbx"
printf '*  G04 layer written by a board program*\nG04 second comment*\n%%FSLAX24Y24*%%\n%%MOIN*%%\n%%ADD10C,0.05*%%\nD10*\nX0Y0D02*\nX8000Y4000D01*\nM02*\n' >"$written/star-comment-layer"
awk 'BEGIN { print "%FSLAX24Y24*%"; print "%MOIN*%"; print "G36*"; print "X0Y0D02*";
    for (i = 0; i < 2500; ++i) { x = i * 100; printf "X%dY-1000D01*\nX%dY-1000D01*\nX%dY0D01*\nX%dY0D01*\n", x, x + 50, x + 50, x + 100 }
    print "X250000Y2000D01*";
    for (i = 0; i < 2500; ++i) { x = 250000 - i * 100; printf "X%dY3000D01*\nX%dY3000D01*\nX%dY2000D01*\nX%dY2000D01*\n", x, x - 50, x - 50, x - 100 }
    print "X0Y0D01*"; print "G37*"; print "M02*" }' >"$written/comb-5000.gbx"
printf '%%FSLAX24Y24*%%\n%%MOIN*%%\n%%AMRNDREC*\n0 Rounded rectangle: width, height, corner radius*\n$4=$1/2-$3*\n$5=$2/2-$3*\n$6=2x$3*\n$7=$1-$6*\n$8=$2-$6*\n21,1,$1,$8,0,0,0*\n21,1,$7,$2,0,0,0*\n1,1,$6,$4,$5*\n1,1,$6,0-$4,$5*\n1,1,$6,0-$4,0-$5*\n1,1,$6,$4,0-$5*%%\n%%ADD10RNDREC,0.0800X0.0500X0.0150*%%\n%%ADD11RNDREC,0.0300X0.0600X0.0060*%%\nD10*\nX0Y0D03*\nX1500Y0D03*\nD11*\nX3000Y0D03*\nX3600Y0D03*\nM02*\n' >"$written/rounded-rectangle-macro.gbx"
printf '%%FSLAX24Y24*%%\n%%MOIN*%%\n%%ADD10C,0.0000*%%\n%%ADD11C,0.01*%%\nD10*\nX0Y0D02*\nX10000Y0D01*\nX10000Y5000D01*\nX0Y5000D01*\nX0Y0D01*\nD11*\nX2000Y2000D02*\nX8000Y3000D01*\nM02*\n' >"$written/hairline-outline.gbx"
printf '%%FSLAX24Y24*%%\n%%MOIN*%%\nG01*\nG36*\nX0Y0D02*\nX10000D01*\nY10000D01*\nX0D01*\nY0D01*\nX5000Y5000D02*\nX15000D01*\nY15000D01*\nX5000D01*\nY5000D01*\nX30000Y0D02*\nX40000D01*\nY10000D01*\nX30000D01*\nY0D01*\nX32000Y2000D02*\nX32000Y8000D01*\nX38000Y8000D01*\nX38000Y2000D01*\nX32000Y2000D01*\nG37*\nM02*\n' >"$written/region-overlapping-contours.gbx"
printf '%%FSLAX24Y24*%%\n%%MOIN*%%\n%%ADD10R,0.05X0.02*%%\nD10*\nX0Y0D02*\nX10000Y0D01*\nX10000Y6000D01*\nX2000Y1000D01*\nM02*\n' >"$written/rectangle-strokes.gbx"
printf '%%FSLAX24Y24*%%\n%%MOIN*%%\n%%AMMOIRE*\n6,0,0,0.5,0.03,0.03,3,0.01,0.45,0*%%\n%%AMTURNED*\n6,0,0,0.5,0.03,0.03,3,0.01,0.45,30*%%\n%%ADD10MOIRE*%%\n%%ADD11TURNED*%%\nD10*\nX0Y0D03*\n%%SRX2Y1I0.8J0*%%\nD11*\nX0Y6000D03*\n%%SR*%%\nM02*\n' >"$written/moire.gbx"

failed=0
printf '%-42s %-6s %-9s %-9s %-7s %-7s %-7s %-7s %s\n' file result ours gerbv near nearGL iou1 iou verdict
for path in "$data"/*.gbx "$written"/*; do
    name=$(basename "$path")
    gerbv -x png -D $dpi -B 0 -o "$work/$name.gerbv.png" "$path" >/dev/null 2>&1
    load=$("$dvhost" load "$path" 2>/dev/null)
    result=$(echo "$load" | sed -n 's/^result=\([0-9-]*\).*/\1/p')
    # The document box in pixels at the scale of the pictures.
    ours=$(echo "$load" | awk -v dpi=$dpi '{
        for (i = 1; i <= NF; ++i) if ($i ~ /^box=/) { sub("box=", "", $i); x0 = $i; y0 = $(i + 1); x1 = $(i + 3); y1 = $(i + 4) }
        x0 += 0; x1 += 0; y0 += 0; y1 += 0; if (x0 > x1) print "empty"; else printf "%.1fx%.1f", (x1 - x0) * dpi / 25.4, (y1 - y0) * dpi / 25.4 }')
    gsize=$("$compare" "$work/$name.gerbv.png" "$work/$name.gerbv.png" 2>/dev/null |
        sed -n 's/.*ink=[0-9]*,[0-9]*,\([0-9]*\),\([0-9]*\)\/.*/\1x\2/p')
    if [ -z "$gsize" ] || [ "$gsize" = "0x0" ] || [ "$gsize" = "1x1" ]; then
        printf '%-42s %-6s %-9s %-9s %-7s %-7s %-7s %-7s %s\n' "$name" "${result:-?}" "$ours" - - - - - "not drawn by gerbv"
        continue
    fi
    "$dvhost" draw "$path" "$work/$name.ours.png" --gdi --dpi $dpi >/dev/null 2>"$work/$name.err"
    line=$("$compare" "$work/$name.gerbv.png" "$work/$name.ours.png" 000000 $background 2>/dev/null)
    iou=$(echo "$line" | sed -n 's/.*iou1=\([0-9.]*\).*/\1/p')
    strict=$(echo "$line" | sed -n 's/.* iou=\([0-9.]*\).*/\1/p')
    near=$(echo "$line" | sed -n 's/.* near=\([0-9.]*\).*/\1/p')
    [ -n "$near" ] || near=0
    # The OpenGL back end (without the axes icon) is held to the same bar.
    "$dvhost" draw "$path" "$work/$name.gl.png" --gl --no-axes --dpi $dpi >/dev/null 2>>"$work/$name.err"
    neargl=$("$compare" "$work/$name.gerbv.png" "$work/$name.gl.png" 000000 $background 2>/dev/null |
        sed -n 's/.* near=\([0-9.]*\).*/\1/p')
    [ -n "$neargl" ] || neargl=0
    [ -n "$iou" ] || iou=0
    [ -n "$strict" ] || strict=0
    boxok=$(echo "$ours $gsize" | awk '{ split($1, a, "x"); split($2, b, "x");
        d1 = a[1] - b[1]; d2 = a[2] - b[2]; if (d1 < 0) d1 = -d1; if (d2 < 0) d2 = -d2;
        print (d1 <= 1 && d2 <= 1) ? "yes" : "no" }')
    nearok=$(echo "$near $neargl" | awk '{ print ($1 >= 0.99 && $2 >= 0.99) ? "yes" : "no" }')
    entry=$(known "$name")
    kind=${entry%% *}
    why=${entry#* }
    if [ "$kind" = fails ]; then
        if [ "$result" = 0 ]; then
            verdict="FAIL: loads, though it draws nothing ($why)"
            failed=1
        else
            verdict="differs: result $result: $why"
        fi
    elif [ "$result" != 0 ]; then
        verdict="FAIL: result $result"
        failed=1
    elif [ -n "$entry" ]; then
        verdict="differs: $why"
        if [ "$kind" = shape ] && [ "$boxok" != yes ]; then
            verdict="FAIL: box off by more than a pixel ($why)"
            failed=1
        fi
    elif [ "$nearok" = yes ] && [ "$boxok" = yes ]; then
        verdict="ok"
    else
        verdict="FAIL:"
        [ "$nearok" = yes ] || verdict="$verdict less than 99% of the ink within a pixel (GDI or OpenGL)"
        [ "$boxok" = yes ] || verdict="$verdict box off by more than a pixel"
        failed=1
    fi
    printf '%-42s %-6s %-9s %-9s %-7s %-7s %-7s %-7s %s\n' "$name" "$result" "$ours" "$gsize" "$near" "$neargl" "$iou" "$strict" "$verdict"
done
[ $failed -eq 0 ] && rm -rf "$work"
exit $failed
