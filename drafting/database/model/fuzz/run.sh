#!/bin/sh
# Runs the libFuzzer build of the model files' reader (from a build folder
# configured with clang and -DDV_FUZZ=ON) for a fixed time, seeded with the
# sample drawing as MDB and MDW files that the seed writer of the same
# build makes. Leaks inside libgsf on damaged compound files are not held
# against it (lsan-compound.supp).
# Usage: run.sh BUILD_DIR [SECONDS]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
LSAN_OPTIONS=suppressions=$here/../../../../tools/testkit/fuzz/lsan-compound.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}
export LSAN_OPTIONS
exec "$here/../../../../tools/testkit/fuzz/run-with-written-seeds.sh" pnmodel_fuzz "$1" "${2:-60}"
