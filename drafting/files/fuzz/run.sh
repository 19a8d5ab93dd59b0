#!/bin/sh
# Runs the libFuzzer build of the model files' reader (from a build folder
# configured with clang and -DDV_FUZZ=ON) for a fixed time, seeded with the
# models its seed writer of the same build makes.
# Usage: run.sh BUILD_DIR [SECONDS]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
exec "$here/../../../tools/testkit/fuzz/run-with-written-seeds.sh" pnfiling_fuzz "$1" "${2:-60}"
