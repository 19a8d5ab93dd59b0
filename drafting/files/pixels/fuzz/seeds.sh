#!/bin/sh
# Writes the seeds of the raster bridge's fuzz target into FOLDER: a small
# picture of every kind and variant the readers take, made by ImageMagick.
# Usage: seeds.sh FOLDER
set -eu
out=$1
mkdir -p "$out"
src="$out/source.png"
convert -size 19x11 gradient:#ff2000-#0030ff -fill '#20e040' -draw 'rectangle 2,2 8,6' \
    -depth 8 "$src"
m() { name=$1; shift; convert "$src" "$@" "$name"; }
m BMP3:"$out/b1.bmp" -monochrome
m BMP3:"$out/b4.bmp" -colors 16 -type palette
m BMP3:"$out/rle8.bmp" -colors 100 -type palette -compress RLE
m BMP:"$out/b16.bmp" -define bmp:subtype=RGB565
m BMP3:"$out/b24.bmp" -type truecolor
m GIF87:"$out/old.gif"
m GIF:"$out/clear.gif" -transparent '#20e040' -interlace GIF
m "$out/base.jpg" -quality 80
m "$out/prog.jpg" -interlace JPEG
m "$out/lzw.tif" -compress LZW
m "$out/tiles.tif" -define tiff:tile-geometry=16x16 -compress Zip
m "$out/g4.tif" -monochrome -compress Group4
m PCX:"$out/rgb.pcx" -type truecolor
m PCX:"$out/pal.pcx" -colors 100 -type palette
m TGA:"$out/map.tga" -colors 50 -type palette
m TGA:"$out/rle.tga" -type truecolor -compress RLE
rm "$src"
