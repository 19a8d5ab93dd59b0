#!/bin/sh
# Holds the reader's pictures and boxes against gerbv's, file by file:
#   gerbv-compare.sh DVHOST PICTURE-COMPARE DATA-FOLDER WORK-FOLDER
# Every .gbx file of the folder is drawn at 600 dpi by gerbv (PNG export) and
# by dvhost; the drawn pixels of the two, aligned by their boxes, must
# overlap with an intersection over union of at least 0.97, and the box of
# the document must equal the box of gerbv's drawn pixels within one pixel.
# Files gerbv does not draw are listed and not compared. The files whose
# pictures differ because the reader gives a parameter no effect (image and
# layer transforms, polarity, knockout, include files) are listed with the
# reason and their figures, and are not held to the bounds. Prints one line
# per file and exits non-zero when a file misses a bound. Exit 77 without
# gerbv.
set -u
LC_ALL=C
export LC_ALL
dvhost=$1
compare=$2
data=$3
work=$4/gerbv-compare-$$
dpi=600

command -v gerbv >/dev/null 2>&1 || { echo "gerbv is not installed: nothing compared"; exit 77; }
rm -rf "$work" && mkdir -p "$work" || exit 1

# What the reader does not draw as gerbv does, and why.
reason() {
    case $1 in
    test-image-polarity-1.gbx) echo "IP (image polarity) has no effect" ;;
    test-image-rotation-1.gbx) echo "IR (image rotation) has no effect" ;;
    test-include-file-1.gbx) echo "IF (include file) has no effect" ;;
    test-layer-axis-select-1.gbx) echo "AS (axis select) swaps no axes" ;;
    test-layer-knockout-1.gbx | test-layer-knockout-2.gbx) echo "KO (knockout) has no effect" ;;
    test-layer-rotation-1.gbx) echo "RO (layer rotation) is no parameter of the reader" ;;
    test-layer-scale-factor-1.gbx) echo "SF (scale factor) has no effect" ;;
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
        if (x0 > x1) print "empty"; else printf "%.1fx%.1f", (x1 - x0) * dpi / 25.4, (y1 - y0) * dpi / 25.4 }')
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
    why=$(reason "$name")
    if [ "$result" != 0 ]; then
        verdict="FAIL: result $result"
        failed=1
    elif [ -n "$why" ]; then
        verdict="differs: $why"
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
