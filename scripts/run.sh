#!/bin/sh
# Sets up the machine, builds, and opens the shipped sample: in the viewer
# when a display is there, otherwise drawn into a PNG file whose path it
# prints.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh build
sample=samples/bracket.igs
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec build/bin/dravelin "$sample"
fi
picture=build/bracket.png
QT_QPA_PLATFORM=offscreen build/bin/dvhost draw "$sample" "$picture" >/dev/null
echo "No display: $sample is drawn into $(pwd)/$picture"
