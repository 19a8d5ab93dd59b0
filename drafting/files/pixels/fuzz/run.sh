#!/bin/sh
# Runs the libFuzzer build of the raster bridge's readers (from a build
# folder configured with clang and -DDV_FUZZ=ON) for a fixed time, seeded
# with the pictures its seed writer (fuzz/seeds.sh, copied into the build's
# fuzz folder) makes with ImageMagick.
# Usage: run.sh BUILD_DIR [SECONDS]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
exec "$here/../../../../tools/testkit/fuzz/run-with-written-seeds.sh" pnpixels_fuzz "$1" "${2:-60}"
