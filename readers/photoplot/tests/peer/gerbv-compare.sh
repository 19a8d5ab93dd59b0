#!/bin/sh
# Holds the reader's pictures and boxes against gerbv's, file by file:
#   gerbv-compare.sh DVHOST PICTURE-COMPARE DATA-FOLDER WORK-FOLDER
# Every .gbx file of the folder is drawn at 600 dpi by gerbv (PNG export) and
# by dvhost; the drawn pixels of the two, aligned by their boxes, must
# overlap with an intersection over union of at least 0.97, and the box of
# the document must equal the box of gerbv's drawn pixels within one pixel.
# Files gerbv does not draw are listed and not compared. The files the
# reader draws otherwise (parameters it gives no effect, arcs and strokes it
# draws by its own rules, shapes too small or thin for the drawing layer's
# whole pixels) are listed with the reason and their figures, and held to a
# floor of their own; a file that draws nothing without what the reader
# gives no effect must fail its load instead. Prints one line per file and exits non-zero when a
# file misses its bound. Exit 77 without gerbv.
set -u
LC_ALL=C
export LC_ALL
dvhost=$1
compare=$2
data=$3
work=$4/gerbv-compare-$$
dpi=600

command -v gerbv >/dev/null 2>&1 || {
    echo "gerbv is not installed: nothing compared"
    [ "${DV_REQUIRE_PEERS:-}" = 1 ] && exit 1
    exit 77
}
rm -rf "$work" && mkdir -p "$work" || exit 1

# The files the reader does not draw as gerbv does, with the reason, the
# least overlap they keep (a little under what they reach, so that a change
# for the worse shows) and whether their box still equals gerbv's; a floor of
# "fails" for a file whose load must fail:
#   name floor box reason
known() {
    case $1 in
    test-image-justify-1.gbx) echo "0.00 no IJ (image justify) has no effect; gerbv's picture leaves its page" ;;
    test-image-polarity-1.gbx) echo "0.03 no IP (image polarity) has no effect" ;;
    test-image-rotation-1.gbx) echo "0.19 yes IR (image rotation) has no effect" ;;
    test-include-file-1.gbx) echo "fails no IF (include file) has no effect: the file draws nothing of its own" ;;
    test-layer-axis-select-1.gbx) echo "0.00 no AS (axis select) swaps no axes" ;;
    test-layer-knockout-1.gbx) echo "0.42 yes KO (knockout) has no effect" ;;
    test-layer-knockout-2.gbx) echo "0.00 no KO (knockout) has no effect" ;;
    test-layer-rotation-1.gbx) echo "0.00 no RO (layer rotation) is no parameter of the reader" ;;
    test-layer-scale-factor-1.gbx) echo "0.16 no SF (scale factor) has no effect" ;;
    test-aperture-circle-1.gbx) echo "0.82 no arcs whose end is off the start's circle: the reader takes the mean radius, gerbv the start's" ;;
    test-circular-interpolation-1.gbx) echo "0.83 no arcs whose end is off the start's circle: the reader takes the mean radius, gerbv the start's" ;;
    test-aperture-obround-1.gbx) echo "0.83 no mean-radius arcs; strokes of an obround aperture are round pens of its width" ;;
    test-aperture-rectangle-1.gbx) echo "0.73 no mean-radius arcs; strokes of a rectangle aperture are square pens of its width" ;;
    test-aperture-polygon-flash-1.gbx) echo "0.72 yes gerbv turns rectangular holes with their polygon; small shapes at whole pixels" ;;
    test-aperture-circle-flash-1.gbx | test-aperture-obround-flash-1.gbx)
        echo "0.93 yes round pads of 15 to 50 pixels: the drawing layer draws circles at whole pixels" ;;
    test-aperture-circle-full.gbx | test-circular-interpolation-zero-error.gbx | test-circular-interpolation-mq-ccw.gbx)
        echo "0.78 yes arcs 3 to 6 pixels wide, drawn by the drawing layer at whole pixels" ;;
    test-merge-a.gbx | test-merge-b.gbx) echo "0.85 yes strokes 2 to 7 pixels wide and clear pads, at whole pixels" ;;
    *) echo "" ;;
    esac
}

failed=0
printf '%-42s %-6s %-9s %-9s %-9s %s\n' file result ours gerbv iou verdict
for path in "$data"/*.gbx; do
    name=$(basename "$path")
    gerbv -x png -D $dpi -o "$work/$name.gerbv.png" "$path" >/dev/null 2>&1
    load=$("$dvhost" load "$path" 2>/dev/null)
    result=$(echo "$load" | sed -n 's/^result=\([0-9-]*\).*/\1/p')
    # The document box in pixels at the scale of the pictures.
    ours=$(echo "$load" | awk -v dpi=$dpi '{
        for (i = 1; i <= NF; ++i) if ($i ~ /^box=/) { sub("box=", "", $i); x0 = $i; y0 = $(i + 1); x1 = $(i + 3); y1 = $(i + 4) }
        x0 += 0; x1 += 0; y0 += 0; y1 += 0; if (x0 > x1) print "empty"; else printf "%.1fx%.1f", (x1 - x0) * dpi / 25.4, (y1 - y0) * dpi / 25.4 }')
    gsize=$("$compare" "$work/$name.gerbv.png" "$work/$name.gerbv.png" 2>/dev/null |
        sed -n 's/.*ink=[0-9]*,[0-9]*,\([0-9]*\),\([0-9]*\)\/.*/\1x\2/p')
    if [ -z "$gsize" ] || [ "$gsize" = "0x0" ] || [ "$gsize" = "1x1" ]; then
        printf '%-42s %-6s %-9s %-9s %-9s %s\n' "$name" "${result:-?}" "$ours" - - "not drawn by gerbv"
        continue
    fi
    "$dvhost" draw "$path" "$work/$name.ours.png" --gdi --dpi $dpi >/dev/null 2>"$work/$name.err"
    line=$("$compare" "$work/$name.gerbv.png" "$work/$name.ours.png" 2>/dev/null)
    iou=$(echo "$line" | sed -n 's/.*iou=\([0-9.]*\).*/\1/p')
    [ -n "$iou" ] || iou=0
    boxok=$(echo "$ours $gsize" | awk '{ split($1, a, "x"); split($2, b, "x");
        d1 = a[1] - b[1]; d2 = a[2] - b[2]; if (d1 < 0) d1 = -d1; if (d2 < 0) d2 = -d2;
        print (d1 <= 1 && d2 <= 1) ? "yes" : "no" }')
    iouok=$(echo "$iou" | awk '{ print ($1 >= 0.97) ? "yes" : "no" }')
    entry=$(known "$name")
    if [ "${entry%% *}" = fails ]; then
        if [ "$result" = 0 ]; then
            verdict="FAIL: loads, though it draws nothing (${entry#* * })"
            failed=1
        else
            verdict="differs: result $result: ${entry#* * }"
        fi
    elif [ "$result" != 0 ]; then
        verdict="FAIL: result $result"
        failed=1
    elif [ -n "$entry" ]; then
        floor=${entry%% *}
        rest=${entry#* }
        keepsbox=${rest%% *}
        why=${rest#* }
        verdict="differs: $why"
        if [ "$(echo "$iou $floor" | awk '{ print ($1 >= $2) ? "yes" : "no" }')" != yes ]; then
            verdict="FAIL: iou below its $floor ($why)"
            failed=1
        elif [ "$keepsbox" = yes ] && [ "$boxok" != yes ]; then
            verdict="FAIL: box off by more than a pixel ($why)"
            failed=1
        fi
    elif [ "$iouok" = yes ] && [ "$boxok" = yes ]; then
        verdict="ok"
    else
        verdict="FAIL:"
        [ "$iouok" = yes ] || verdict="$verdict iou below 0.97"
        [ "$boxok" = yes ] || verdict="$verdict box off by more than a pixel"
        failed=1
    fi
    printf '%-42s %-6s %-9s %-9s %-9s %s\n' "$name" "$result" "$ours" "$gsize" "$iou" "$verdict"
done
[ $failed -eq 0 ] && rm -rf "$work"
exit $failed
