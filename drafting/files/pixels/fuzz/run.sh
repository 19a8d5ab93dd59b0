#!/bin/sh
# Runs the libFuzzer build of the raster bridge's readers (from a build
# folder configured with clang and -DDV_FUZZ=ON) for a fixed time, seeded
# with the pictures seeds.sh makes.
# Usage: run.sh BUILD_DIR [SECONDS]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
seeds=$(mktemp -d)
trap 'rm -rf "$seeds"' EXIT
"$here/seeds.sh" "$seeds"
set -- "$1" "${2:-60}"
for f in "$seeds"/*; do
    set -- "$@" --whole "$f"
done
"$here/../../../../tools/testkit/fuzz/run-fuzzer.sh" pnpixels_fuzz "$@" --max-len 65536 --
